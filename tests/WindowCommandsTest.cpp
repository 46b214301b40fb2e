/*
 * Checks the window commands, which link the frontend's buttons, labels, panels and input box to
 * the calculator state. Each test drives the core through the command functions with a
 * RecordingFrontend. It then checks what was shown (captions, colours, panel rows, visibility and
 * box text) and what was written to a settings file in a fresh temporary folder. A reentering
 * frontend checks that commands arriving while a message is up are ignored until the running
 * command has finished.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingFrontend.h"
#include "TempFolder.h"
#include "engine/Engine.h"
#include "ui/Commands.h"
#include "ui/Keyboard.h"

using namespace orvel;
using orvel::testing::Calculator;
using orvel::testing::LoadTestCatalogue;
using orvel::testing::TempFolderTest;
using Rows = std::vector<std::u32string>;

namespace {

// A calculator whose settings file lies in a fresh folder.
class WindowCommandsTest : public TempFolderTest {
 protected:
  // Passes the folder name prefix to TempFolderTest, which creates folder_ in its SetUp.
  WindowCommandsTest() : TempFolderTest("orvel-window") {}

  // Reads a key from the test's settings file, giving "(none)" when the key is absent. The default
  // section is PARAMATER.
  std::u32string Setting(std::u32string_view key, std::u32string_view section = U"PARAMATER") const {
    return settings_.Read(section, key, U"(none)", 8);
  }
  // Sends the Enter key with this box text, which calculates it as a user's Enter would.
  void Enter(std::u32string_view text) { InputKeyPress(state(), fe(), kEnterKey, text); }
  CalculatorState& state() { return calc_.state; }
  orvel::testing::RecordingFrontend& fe() { return calc_.frontend; }

  Calculator calc_;
  // Starts on a placeholder path; SetUp replaces it with a file in folder_ once that folder
  // exists.
  SettingsFile settings_{std::filesystem::temp_directory_path() / "unused.ini"};

  void SetUp() override {
    TempFolderTest::SetUp();
    // Must follow the base SetUp, which is what creates folder_.
    settings_ = SettingsFile(folder_ / "ORVEL.INI");
  }
};

}  // namespace

TEST_F(WindowCommandsTest, InputBoxKeys) {
  // Enter calculates the box and writes "formula ＝ result" back into it. InputMirror copies that
  // text with the cursor at its end, and the four delete buttons are hidden.
  EXPECT_TRUE(InputKeyPress(state(), fe(), kEnterKey, U"X=2*3"));
  EXPECT_EQ(fe().input, U"X=2*3 ＝ 6.");
  EXPECT_EQ(state().InputMirror, fe().input);
  EXPECT_EQ(state().InputCursor, static_cast<int16_t>(fe().input.size()));
  for (Control c : {Control::Cmd2_1, Control::Cmd2_2, Control::Cmd4_1, Control::Cmd4_2})
    EXPECT_EQ(fe().VisibleOf(c), false);

  // Any other key passes, but still hides the delete buttons.
  ClickPanel(state(), fe(), Panel::List2);
  EXPECT_EQ(fe().VisibleOf(Control::Cmd2_1), true);
  // A key other than Enter or Escape returns false but still hides the delete buttons shown by the
  // panel click.
  EXPECT_FALSE(InputKeyPress(state(), fe(), 'A', U"X=2*3 ＝ 6."));
  EXPECT_EQ(fe().VisibleOf(Control::Cmd2_1), false);

  // Escape empties the box and resets the token count and the assignment target.
  state().TokenCount = 3;
  state().AssignTarget = 3;
  EXPECT_TRUE(InputKeyPress(state(), fe(), kEscapeKey, U"1+"));
  EXPECT_EQ(fe().input, U"");
  EXPECT_EQ(state().TokenCount, 0);
  EXPECT_EQ(state().AssignTarget, 0);
  // The single history line comes from the first Enter; Escape adds none.
  EXPECT_EQ(state().History.Count(), 1);

  // InputChanged only updates the mirror and places the cursor after the last character.
  InputChanged(state(), U"SIN(");
  EXPECT_EQ(state().InputMirror, U"SIN(");
  EXPECT_EQ(state().InputCursor, 4);
}

TEST_F(WindowCommandsTest, DisplayButtons) {
  struct Case {
    int index;
    char32_t mode;
    std::u32string_view label;
    Colour colour;
    std::u32string_view box;
  };
  // Each button sets the mode character, label and label colour, and writes DISFORM. It
  // recalculates the formula before " ＝ ", so 1200/3 appears as 400 in every form, and SIZE stays
  // 1.
  const Case cases[] = {
      {1, U'1', U"8進", 0x0000FF, U"1200/3 ＝ &o620"},   {2, U'2', U"10進", 0, U"1200/3 ＝ 400."},
      {3, U'3', U"10進(,)", 0, U"1200/3 ＝ 400."},       {4, U'4', U"16進", 0x0000FF, U"1200/3 ＝ &h190"},
      {5, U'5', U"指数", 0x0000FF, U"1200/3 ＝ 4.E+2"},  {6, U'6', U"時間", 0x0000FF, U"1200/3 ＝ 400:00:00."},
      {7, U'7', U"日付", 0x0000FF, U"1200/3 ＝ 19010203."},
  };
  for (const Case& c : cases) {
    // The stale result 99 after " ＝ " is replaced by the recalculated formula.
    PressDisplayButton(state(), fe(), settings_, c.index, U"1200/3 ＝ 99");
    EXPECT_EQ(state().Settings.DisplayMode, static_cast<DisplayMode>(c.mode));
    EXPECT_EQ(fe().LookOf(Control::Lbl5).caption, c.label);
    EXPECT_EQ(fe().LookOf(Control::Lbl5).foreground, c.colour);
    EXPECT_EQ(fe().input, c.box);
    EXPECT_EQ(Setting(U"DISFORM"), std::u32string(1, c.mode));
    EXPECT_EQ(Setting(U"SIZE"), U"1");
  }
  // Button 0 switches the result width between half and full and writes SIZE as 1 or 2. DISFORM
  // keeps the value the last button wrote.
  PressDisplayButton(state(), fe(), settings_, 0, U"2*6");
  EXPECT_EQ(state().Settings.ResultWidth, ResultWidth::Full);
  EXPECT_EQ(fe().LookOf(Control::Cmd1_0).caption, U"全(&[&ﾟ)");
  EXPECT_EQ(Setting(U"SIZE"), U"2");
  EXPECT_EQ(Setting(U"DISFORM"), U"7");
  PressDisplayButton(state(), fe(), settings_, 0, U"");
  EXPECT_EQ(fe().LookOf(Control::Cmd1_0).caption, U"半(&[&ﾟ)");

  // An empty box changes mode, label and setting, and calculates nothing.
  int recorded = state().History.Count();
  PressDisplayButton(state(), fe(), settings_, 4, U"");
  EXPECT_EQ(state().History.Count(), recorded);
  EXPECT_EQ(Setting(U"DISFORM"), U"4");
}

TEST_F(WindowCommandsTest, DisplayModeLabelForOddSettings) {
  // The character '0' is outside the buttons' range yet still gets the decimal-with-separators
  // label.
  state().Settings.DisplayMode = static_cast<DisplayMode>(U'0');
  ShowDisplayModeLabel(state(), fe());
  EXPECT_EQ(fe().LookOf(Control::Lbl5).caption, U"10進(,)");
  // Forgets earlier looks, so a colour left untouched reads as empty.
  fe().looks = {};
  state().Settings.DisplayMode = static_cast<DisplayMode>(U'9');
  ShowDisplayModeLabel(state(), fe());
  EXPECT_FALSE(fe().LookOf(Control::Lbl5).foreground);  // left as it was
}

TEST_F(WindowCommandsTest, DigitCountWrapsAndShowsTheLastCalculationAgain) {
  // Before any calculation the box shows " ＝ " and 0 in the current form.
  PressDigitButton(state(), fe(), settings_, 1);  // 15 -> 0
  EXPECT_EQ(state().Settings.DigitCount, 0);
  EXPECT_EQ(fe().input, U" ＝ 0");
  EXPECT_EQ(fe().LookOf(Control::Lbl6).caption, U"． 0桁");
  EXPECT_EQ(Setting(U"KETA"), U"0");

  Enter(U"1/8");
  // Button 2 steps down and wraps from 0 to 15, and the last calculation is shown again with
  // fifteen digits.
  PressDigitButton(state(), fe(), settings_, 2);  // 0 -> 15
  EXPECT_EQ(state().Settings.DigitCount, 15);
  EXPECT_EQ(fe().input, U"1/8 ＝ 0.125");
  // Thirteen more steps down take 15 to 2, so 0.125 is shown rounded to 0.13.
  for (int i = 0; i < 13; ++i) PressDigitButton(state(), fe(), settings_, 2);
  EXPECT_EQ(fe().input, U"1/8 ＝ 0.13");
  EXPECT_EQ(fe().LookOf(Control::Lbl6).caption, U"． 2桁");

  state().Settings.DigitCount = 0;
  int focused = fe().inputFocused;
  // The label also wraps 0 to 15 and writes KETA, but does not focus the input box.
  ClickDigitLabel(state(), fe(), settings_);
  EXPECT_EQ(state().Settings.DigitCount, 15);
  EXPECT_EQ(fe().inputFocused, focused);  // the label takes no focus step
  EXPECT_EQ(Setting(U"KETA"), U"15");
}

TEST_F(WindowCommandsTest, CalcModeStepsThroughThreeLooks) {
  state().UserFunctions.Append(U"F(X)=X");
  Enter(U"1+1");
  struct Look3 {
    CalcMode mode;
    std::u32string_view caption;
    Colour back, border, fill;
    std::u32string_view read;
    Rows list2;
  };
  // Each step goes Normal, SameFunction, Definition, then back to Normal, setting the mode
  // caption, colours and read button caption. List2 shows the user functions in Definition mode
  // and the history otherwise, and the box is emptied.
  const Look3 looks[] = {
      {CalcMode::SameFunction, U"同関数計算", 0x00800080, 0x00400040, 0x00FFC0C0, U"式読込(&L&ﾘ)", {U"1+1 ＝ 2."}},
      {CalcMode::Definition, U"関数作成", 0x000000C0, 0x000000C0, 0x008080FF, U"関数読込(&L&ﾘ)", {U"F(X)=X"}},
      {CalcMode::Normal, U"入力式記録", 0x00008000, 0x00000040, 0x0080FF80, U"式読込(&L&ﾘ)", {U"1+1 ＝ 2."}},
  };
  for (const Look3& l : looks) {
    // Clicking List4 first shows its delete button, so the step can be seen hiding it.
    ClickPanel(state(), fe(), Panel::List4);
    StepCalcMode(state(), fe());
    EXPECT_EQ(state().CalcMode, l.mode);
    EXPECT_EQ(fe().LookOf(Control::Lbl2).caption, l.caption);
    EXPECT_EQ(fe().LookOf(Control::Lbl2).background, l.back);
    EXPECT_EQ(fe().LookOf(Control::Shape1).foreground, l.border);
    EXPECT_EQ(fe().LookOf(Control::Shape1).background, l.fill);
    EXPECT_EQ(fe().LookOf(Control::Cmd7_0).caption, l.read);
    EXPECT_EQ(fe().RowsOf(Panel::List2), l.list2);
    EXPECT_EQ(fe().input, U"");
    EXPECT_EQ(fe().VisibleOf(Control::Cmd4_1), false);
  }
}

TEST_F(WindowCommandsTest, AngleToggleRecalculatesTheBox) {
  LoadTestCatalogue(state());
  // The label switches to degrees, writes DEG and recalculates the box, so SIN(30) becomes 0.5.
  ClickAngleLabel(state(), fe(), settings_, U"SIN(30)");
  EXPECT_EQ(state().Settings.AngleMode, AngleMode::Degrees);
  EXPECT_EQ(fe().LookOf(Control::Lbl1).caption, U" 角度 ");
  EXPECT_EQ(fe().LookOf(Control::Lbl1).foreground, 0u);
  EXPECT_EQ(fe().input, U"SIN(30) ＝ 0.5");
  EXPECT_EQ(Setting(U"DEGRAD"), U"DEG");

  PressAngleButton(state(), fe(), settings_, U"");
  EXPECT_EQ(state().Settings.AngleMode, AngleMode::Radians);
  EXPECT_EQ(fe().LookOf(Control::Lbl1).caption, U"ラジアン");
  EXPECT_EQ(fe().LookOf(Control::Lbl1).foreground, 0x0000FFu);
  EXPECT_EQ(Setting(U"DEGRAD"), U"RAD");
}

TEST_F(WindowCommandsTest, KeyboardModeSteps) {
  struct Step {
    KeyboardMode from, to;
    std::u32string_view written;
    int height;
    bool keyboard;
  };
  // Off, Min and On each step to the next mode with its window height and keyboard frame
  // visibility. An unknown mode goes to On.
  const Step steps[] = {{KeyboardMode::On, KeyboardMode::Off, U"OFF", 4190, false},
                        {KeyboardMode::Off, KeyboardMode::Min, U"MIN", 1710, false},
                        {KeyboardMode::Min, KeyboardMode::On, U"ON", 5715, true},
                        {KeyboardMode::Other, KeyboardMode::On, U"ON", 5715, true}};
  for (const Step& s : steps) {
    state().Settings.KeyboardMode = s.from;
    StepKeyboardMode(state(), fe(), settings_);
    EXPECT_EQ(state().Settings.KeyboardMode, s.to);
    EXPECT_EQ(fe().windowHeights.back(), s.height);
    EXPECT_EQ(fe().VisibleOf(Control::Frm2), s.keyboard);
    EXPECT_EQ(Setting(U"MOUSEKEY"), s.written);
  }
}

TEST_F(WindowCommandsTest, TopmostSwitch) {
  // Starting from TOP, each switch writes FRE or TOP and hands the new topmost state to the
  // frontend.
  SwitchWindowPosition(state(), fe(), settings_);
  EXPECT_EQ(state().Settings.WindowPosition, WindowPosition::Free);
  EXPECT_EQ(Setting(U"WINPOSITION"), U"FRE");
  SwitchWindowPosition(state(), fe(), settings_);
  EXPECT_EQ(Setting(U"WINPOSITION"), U"TOP");
  EXPECT_EQ(fe().topmost, (std::vector<bool>{false, true}));
}

TEST_F(WindowCommandsTest, Clipboard) {
  // Before any calculation only the result part, "＝ ", is copied.
  CopyToClipboard(state(), fe(), U"box");
  EXPECT_EQ(fe().clipboard, U"＝ ");
  // Pasting calculates the text and records it in the history; the copy then joins the formula to
  // "＝ " and the result.
  PasteFromClipboard(state(), fe(), U"1+2");
  EXPECT_EQ(state().History[1], U"1+2 ＝ 3.");
  CopyToClipboard(state(), fe(), U"box");
  EXPECT_EQ(fe().clipboard, U"1+2＝ 3.");
  PasteFromClipboard(state(), fe(), U"$A=x");  // a string statement: the box is copied
  CopyToClipboard(state(), fe(), U"box");
  EXPECT_EQ(fe().clipboard, U"box");
  Enter(U"2");
  // In Definition mode the text given is copied as it is.
  state().CalcMode = CalcMode::Definition;
  CopyToClipboard(state(), fe(), U"F(X)=X");
  EXPECT_EQ(fe().clipboard, U"F(X)=X");
}

TEST_F(WindowCommandsTest, EraseLeavesTheDeleteButtons) {
  ClickPanel(state(), fe(), Panel::List2);
  state().TokenCount = 2;
  InputChanged(state(), U"1+");
  // Erasing clears the box, the mirror and the token count but keeps the delete buttons and
  // records nothing.
  EraseInput(state(), fe());
  EXPECT_EQ(fe().input, U"");
  EXPECT_EQ(state().InputMirror, U"");
  EXPECT_EQ(state().TokenCount, 0);
  EXPECT_EQ(fe().VisibleOf(Control::Cmd2_1), true);
  EXPECT_EQ(state().History.Count(), 0);
}

// While a command runs, a modal question lets the event loop deliver other
// clicks: they must not enter the core.
class ReenteringFrontend : public orvel::testing::RecordingFrontend {
 public:
  // Runs while the command's message is shown and tries a key, a mode step, an Enter, an input
  // change and an exit. The test expects none of them to change the state.
  void ShowMessage(std::u32string_view text) override {
    RecordingFrontend::ShowMessage(text);
    PressKey(*state, *this, 1);
    StepCalcMode(*state, *this);
    InputKeyPress(*state, *this, kEnterKey, U"9*9");
    InputChanged(*state, U"typed meanwhile");
    exitAnswered = ExitMainWindow(*state, *this, *settings);
  }
  // Set by the test before the command runs; the nested calls use it.
  CalculatorState* state = nullptr;
  const SettingsFile* settings = nullptr;
  // What ExitMainWindow returned while the message was shown.
  bool exitAnswered = true;
};

TEST_F(WindowCommandsTest, ACommandArrivingDuringAModalQuestionDoesNothing) {
  ReenteringFrontend frontend;
  frontend.state = &state();
  frontend.settings = &settings_;
  // The division reports a message, and the nested commands fire from inside it.
  InputKeyPress(state(), frontend, kEnterKey, U"1/0+2");  // the evaluator reports the division
  ASSERT_FALSE(frontend.messages.empty());
  EXPECT_EQ(state().CalcMode, CalcMode::Normal);
  EXPECT_EQ(state().History.Count(), 1);
  EXPECT_EQ(frontend.input.find(U"1/0+2 ＝ "), 0u);
  EXPECT_FALSE(frontend.exitAnswered);  // the window stays
  EXPECT_TRUE(frontend.saveDialogs.empty());
  // The flag is cleared once the outer command returns.
  EXPECT_FALSE(state().CommandRunning);
  // Once the command is over, the next one runs.
  StepCalcMode(state(), fe());
  EXPECT_EQ(state().CalcMode, CalcMode::SameFunction);
}

namespace {

// Loads a catalogue with groups 0, 1 and 9; its messages go to a frontend that nothing checks.
void LoadGroupedCatalogue(CalculatorState& state) {
  orvel::testing::RecordingFrontend quiet;
  LoadFunctionCatalogueText(state.Catalogue, quiet,
                            "G,0,All,\n"
                            "G,1,Trig,\n"
                            "G,9,Last,\n"
                            "*,9,ABS(x),absolute\n"
                            "*,1,COS(x),cosine\n"
                            "*,1,SIN(x),sine\n");
}

}  // namespace

TEST_F(WindowCommandsTest, FunctionPanelGroupsAndCallForms) {
  LoadGroupedCatalogue(state());
  // Group 0 lists every entry, each row ending with its group and marker.
  FillFunctionList(state(), fe(), 0);
  EXPECT_EQ(fe().RowsOf(Panel::List3),
            (Rows{U"ABS(x)   absolute   9*", U"COS(x)   cosine   1*", U"SIN(x)   sine   1*"}));

  // Stepping down from 0 wraps to the last group, 9, whose caption and background come from the
  // catalogue.
  StepFunctionGroup(state(), fe(), -1);  // 0 -> 9
  EXPECT_EQ(state().FunctionGroup, 9);
  EXPECT_EQ(fe().LookOf(Control::Lbl3).caption, U"Last");
  EXPECT_EQ(fe().LookOf(Control::Lbl3).background, 0x00004000u);
  // The row drops the group and its marker, not the blanks before them.
  EXPECT_EQ(fe().RowsOf(Panel::List3), Rows{U"ABS(x)   absolute  "});
  // Stepping up from 9 wraps to 0 and then goes on to 1.
  StepFunctionGroup(state(), fe(), +1);  // 9 -> 0
  StepFunctionGroup(state(), fe(), +1);
  EXPECT_EQ(fe().RowsOf(Panel::List3), (Rows{U"COS(x)   cosine  ", U"SIN(x)   sine  "}));

  // A call form goes up to its ")", a name without one up to its blank.
  const std::pair<std::u32string_view, std::u32string_view> calls[] = {
      {U"COS(x)   cosine", U"COS(x)"}, {U"PI   the constant", U"PI "}, {U"EN", U"EN"}};
  for (const auto& [row, call] : calls) EXPECT_EQ(FunctionCallOfRow(row), call);

  // A double-click calculates the row's call form and sets the panel's current row to -1.
  TakePanelRow(state(), fe(), Panel::List3, RowGesture::DoubleClick, U"COS(0)   cosine");
  EXPECT_EQ(fe().input, U"COS(0) ＝ 1.");
  EXPECT_EQ(fe().currentRow[static_cast<size_t>(Panel::List3)], -1);

  // While the user functions are shown the group buttons only focus.
  state().UserFunctions.Append(U"F(X)=X");
  // Switches the panel to the user functions.
  ClickFunctionLabel(state(), fe());
  EXPECT_EQ(fe().LookOf(Control::Lbl3).caption, U"ユ｜ザ関数");
  EXPECT_EQ(fe().RowsOf(Panel::List3), Rows{U"F(X)=X"});
  StepFunctionGroup(state(), fe(), +1);
  EXPECT_EQ(state().FunctionGroup, 1);
  ClickFunctionLabel(state(), fe());
  EXPECT_EQ(fe().LookOf(Control::Lbl3).caption, U"組込み関数");
  EXPECT_EQ(fe().RowsOf(Panel::List3).size(), 3u);  // the full list; the group is kept
  StepFunctionGroup(state(), fe(), +1);
  EXPECT_EQ(state().FunctionGroup, 2);
}

// The panel reads an entry's group from the last three characters of its
// text and its place in the full list from the last one, wherever the
// group and marker fields put them.
TEST_F(WindowCommandsTest, FunctionPanelReadsOddGroupAndMarkerFieldsByTheirLastCharacters) {
  orvel::testing::RecordingFrontend quiet;
  LoadFunctionCatalogueText(state().Catalogue, quiet,
                            "*ab,3,AAA(x),long marker\n"  // ends in "*ab": in neither list
                            "**,3,BBB(x),double\n"        // "3**": in both
                            "*,,CCC(x),no group\n"        // "  *": the full list alone
                            "*,3.6,DDD(x),fraction\n"     // ".6*": group 1
                            "*,12,EEE(x),twelve\n");      // "12*": no group of the panel
  FillFunctionList(state(), fe(), 0);
  EXPECT_EQ(fe().RowsOf(Panel::List3), (Rows{U"BBB(x)   double   3**", U"CCC(x)   no group   *",
                                             U"DDD(x)   fraction   3.6*", U"EEE(x)   twelve   12*"}));
  // Group 3 lists only BBB, whose text ends in "3**"; AAA's marker pushes its group out of the
  // last three characters.
  FillFunctionList(state(), fe(), 3);
  EXPECT_EQ(fe().RowsOf(Panel::List3), Rows{U"BBB(x)   double   "});
  FillFunctionList(state(), fe(), 1);
  EXPECT_EQ(fe().RowsOf(Panel::List3), Rows{U"DDD(x)   fraction   3"});
}

TEST_F(WindowCommandsTest, HistoryPanel) {
  // Entering the same formula twice keeps both lines.
  for (auto formula : {U"1+1", U"2+2", U"1+1"}) Enter(formula);
  EXPECT_EQ(fe().RowsOf(Panel::List2), (Rows{U"1+1 ＝ 2.", U"2+2 ＝ 4.", U"1+1 ＝ 2."}));  // newest first

  ClickPanel(state(), fe(), Panel::List2);
  EXPECT_EQ(fe().VisibleOf(Control::Cmd2_2), true);
  EXPECT_EQ(fe().VisibleOf(Control::Cmd4_2), false);
  // Each selected row deletes the first history line with its text.
  const Rows selected = {U"1+1 ＝ 2.", U""};
  // The first row removes one of the two 1+1 lines, the empty row matches nothing, and the delete
  // buttons are hidden afterwards.
  DeleteHistoryRows(state(), fe(), selected);
  EXPECT_EQ(fe().RowsOf(Panel::List2), (Rows{U"1+1 ＝ 2.", U"2+2 ＝ 4."}));
  EXPECT_EQ(fe().VisibleOf(Control::Cmd2_1), false);

  // Double-clicking a history row recalculates it, so it rises to the top and the current row
  // becomes 0.
  TakePanelRow(state(), fe(), Panel::List2, RowGesture::DoubleClick, U"2+2 ＝ 4.");
  EXPECT_EQ(fe().RowsOf(Panel::List2).front(), U"2+2 ＝ 4.");
  EXPECT_EQ(fe().currentRow[static_cast<size_t>(Panel::List2)], 0);

  fe().currentRow = {};
  // Enter in the panel calculates the given box text.
  PanelKeyPress(state(), fe(), Panel::List2, kEnterKey, true, U"7*7");
  EXPECT_EQ(fe().input, U"7*7 ＝ 49.");
  EXPECT_FALSE(fe().currentRow[static_cast<size_t>(Panel::List2)]);  // Enter keeps the current row
  PanelKeyPress(state(), fe(), Panel::List2, 'x', true, U"7*7");   // a letter does nothing
  // Four lines remain: the two kept, the recalculated 2+2, and 7*7. The letter added nothing.
  EXPECT_EQ(state().History.Count(), 4);
  PanelKeyPress(state(), fe(), Panel::List2, kEscapeKey, true, U"7*7");
  EXPECT_EQ(fe().currentRow[static_cast<size_t>(Panel::List2)], 0);

  // In definition mode rows are user functions.
  state().UserFunctions.Append(U"F(X)=X");
  state().UserFunctions.Append(U"G(X)=2");
  state().CalcMode = CalcMode::Definition;
  const Rows functions = {U"F(X)=1"};
  // In Definition mode a row removes the user function with the same head, so F(X)=1 removes
  // F(X)=X.
  DeleteHistoryRows(state(), fe(), functions);
  EXPECT_EQ(fe().RowsOf(Panel::List2), Rows{U"G(X)=2"});

  ClearHistoryPanel(state(), fe());  // the history, in every mode
  EXPECT_EQ(state().History.Count(), 0);
  EXPECT_TRUE(fe().RowsOf(Panel::List2).empty());
}

TEST_F(WindowCommandsTest, VariablePanel) {
  // The string statement goes to the string store, while the panel still shows the numeric view.
  Enter(U"$S=a=b");
  Enter(U"X=5");
  EXPECT_EQ(fe().RowsOf(Panel::List4), (Rows{U"X= 5", U"PI= 3.14159265358979", U"EN= 2.71828182845905"}));
  EXPECT_EQ(fe().LookOf(Control::Lbl4).caption, U"数値変数");

  // Enter on a numeric row assigns the row's value, so X becomes 7.
  TakePanelRow(state(), fe(), Panel::List4, RowGesture::Enter, U"X= 7");
  EXPECT_EQ(state().NumericVariables[3].value, 7);

  ClickPanel(state(), fe(), Panel::List2);
  // Switching to the strings hides List2's delete buttons and recolours the label.
  ClickVariableLabel(state(), fe());
  EXPECT_EQ(fe().VisibleOf(Control::Cmd2_1), false);
  EXPECT_TRUE(state().StringVariableView);
  EXPECT_EQ(fe().LookOf(Control::Lbl4).caption, U"文字変数");
  EXPECT_EQ(fe().LookOf(Control::Lbl4).background, 0x00800080u);
  EXPECT_EQ(fe().RowsOf(Panel::List4), Rows{U"$S=a=b"});

  // A string row is only copied into the box.
  int recorded = state().History.Count();
  TakePanelRow(state(), fe(), Panel::List4, RowGesture::DoubleClick, U"$S=a=b");
  EXPECT_EQ(fe().input, U"$S=a=b");
  EXPECT_EQ(state().History.Count(), recorded);

  // Its name is taken before the last "=": "$S=a" matches nothing.
  const Rows selected = {U"$S=a=b"};
  DeleteVariableRows(state(), fe(), selected);
  EXPECT_EQ(state().StringVariables.Count(), 1);

  // Clearing the string view empties the string store, leaves the numeric store alone and returns
  // to the numeric view.
  ClearVariablePanel(state(), fe());
  EXPECT_EQ(state().StringVariables.Count(), 0);
  EXPECT_EQ(state().NumericVariables.Count(), 2);
  EXPECT_FALSE(state().StringVariableView);
  EXPECT_EQ(fe().RowsOf(Panel::List4), (Rows{U"PI= 3.14159265358979", U"EN= 2.71828182845905"}));

  Enter(U"Y=1");
  const Rows numeric = {U"Y= 1", U"PI= 3.14159265358979"};
  // Y and PI are deleted by name, leaving EN.
  DeleteVariableRows(state(), fe(), numeric);
  EXPECT_EQ(fe().RowsOf(Panel::List4), Rows{U"EN= 2.71828182845905"});
}
