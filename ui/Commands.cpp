/*
 * Carries out the window's commands against CalculatorState and tells the Frontend what to show.
 * Most commands run their body under a CommandGuard, directly or through RunCommand, so one
 * arriving while another waits on a modal question does nothing. Fixed tables give the captions
 * and colours of the mode, display, angle and function-list labels. A setting a command changes is
 * written back at once through StoreSetting. Exit runs through ExitWithoutGuard, whose ExitFlow
 * and QuietFlag state SaveAtSignal shares: a signal during the exit dialog is deferred, and the
 * dialog's answer is then taken as Ok.
 */
#include "ui/Commands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/CommandGuard.h"
#include "ui/CommandRun.h"
#include "engine/Engine.h"
#include "engine/Messages.h"
#include "engine/NameHints.h"
#include "engine/ReadOut.h"
#include "engine/Text.h"
#include "storage/DataFiles.h"
#include "storage/SettingsRecord.h"
#include "ui/ControlTable.h"
#include "ui/InputBox.h"
#include "ui/Layout.h"

namespace orvel {

namespace {

// Colours keep red in the lowest byte, as kRed's 0x000000FF shows.
constexpr Colour kRed = 0x000000FF;
constexpr Colour kBlack = 0x00000000;
constexpr Colour kWhite = 0x00FFFFFF;


// --- Looks ---------------------------------------------------------------------

struct CalcModeLook {
  // One row per calculation mode: the mode label's caption and back colour, the frame's border and
  // fill, and the captions of the read and save buttons.
  CalcMode mode;
  std::u32string_view caption;  // Lbl2
  Colour labelBack;             // Lbl2
  Colour border, fill;          // Shape1
  std::u32string_view readCaption, saveCaption;  // Cmd7(0), Cmd7(1)
};
// Only Definition changes the read and save buttons to function captions; the other two modes
// share the formula captions.
constexpr std::array<CalcModeLook, 3> kCalcModeLooks{{
    {CalcMode::Normal, U"入力式記録", 0x00008000, 0x00000040, 0x0080FF80, U"式読込(&L&ﾘ)", U"式記録(&S&ﾄ)"},
    {CalcMode::SameFunction, U"同関数計算", 0x00800080, 0x00400040, 0x00FFC0C0, U"式読込(&L&ﾘ)", U"式記録(&S&ﾄ)"},
    {CalcMode::Definition, U"関数作成", 0x000000C0, 0x000000C0, 0x008080FF, U"関数読込(&L&ﾘ)", U"関数記録(&S&ﾄ)"},
}};

struct DisplayModeLabel {
  DisplayMode mode;
  std::u32string_view caption;
  Colour colour;
};
// A hand-set "0" shows the label of Separated; any other character of no
// mode leaves the label as it is.
constexpr std::array<DisplayModeLabel, 8> kDisplayModeLabels{{
    {DisplayMode::Octal, U"8進", kRed},
    {DisplayMode::Decimal, U"10進", kBlack},
    {DisplayMode::Separated, U"10進(,)", kBlack},
    {DisplayMode::Hexadecimal, U"16進", kRed},
    {DisplayMode::Exponent, U"指数", kRed},
    {DisplayMode::Time, U"時間", kRed},
    {DisplayMode::Date, U"日付", kRed},
    {NumberedDisplayMode(0), U"10進(,)", kBlack},
}};

// A Look's three parts are caption, fore colour and back colour, as Shape1's border and fill show.
// Radians show in red and degrees in black, and the blanks around 角度 are part of the caption.
constexpr Look kRadiansLook{U"ラジアン", kRed, std::nullopt};
constexpr Look kDegreesLook{U" 角度 ", kBlack, std::nullopt};

constexpr Look kBuiltinFunctionsLook{U"組込み関数", kWhite, 0x00008000};
constexpr Look kUserFunctionsLook{U"ユ｜ザ関数", kWhite, 0x000000C0};
constexpr Colour kFunctionGroupBack = 0x00004000;
// Groups run from 0 to 9. StepFunctionGroup wraps within them, and group 0 is the full list of
// entries that end in "*".
constexpr int kFunctionGroups = 10;


// --- Steps shared by the commands -------------------------------------------

// The text is copied first: submitting writes the box, and with it the mirror
// a caller's text may point into. A calculation that made a new variable out
// of a name written like a call leaves a hint beside the box: the formula
// language takes it for a variable of value 0 without a word.
void Submit(CalculatorState& state, Frontend& frontend, std::u32string text) {
  // Variables are numbered from 1, so firstNew is the number the first variable made by this
  // calculation gets; CallHints looks only from there on.
  const int firstNew = state.NumericVariables.Count() + 1;
  if (DispatchInput(state, frontend, text) != InputOutcome::Calculated) return;
  // The hint lines are joined by newlines into one text, so a single ShowHint carries all of them.
  std::u32string hint;
  for (const std::u32string& line : CallHints(state, firstNew)) {
    if (!hint.empty()) hint += U"\n";
    hint += line;
  }
  if (!hint.empty()) frontend.ShowHint(hint);
}

// Writes the key's value from the state's settings; a refusal to write the
// settings file is shown once.
void StoreSetting(CalculatorState& state, Frontend& frontend, const SettingsFile& settings, Setting key) {
  WriteSetting(settings, state.Settings, key, frontend);
}

// After the digit count changed: its label, the last calculation shown again
// with the new places, KETA written.
void ApplyDigitCount(CalculatorState& state, Frontend& frontend, const SettingsFile& settings) {
  frontend.ShowLook(Control::Lbl6, {DigitCountCaption(state.Settings.DigitCount)});
  std::u32string expression = state.LastExpression;
  FormatResult(state, frontend, expression, state.LastResult);
  StoreSetting(state, frontend, settings, Setting::DigitCount);
}

void ToggleAngleMode(CalculatorState& state, Frontend& frontend, const SettingsFile& settings,
                     std::u32string_view boxText) {
  // Any mode other than Radians counts as degrees here, so the toggle always lands on one of the
  // two. Each setter also submits the box text again, as Enter would.
  if (state.Settings.AngleMode == AngleMode::Radians) SetDegrees(state, frontend, boxText);
  else SetRadians(state, frontend, boxText);
  StoreSetting(state, frontend, settings, Setting::AngleMode);
}

void RefillList2(CalculatorState& state, Frontend& frontend) {
  // In definition mode List2 holds the user functions; in the other modes it holds the history.
  if (state.CalcMode == CalcMode::Definition) ShowUserFunctions(state, frontend, Panel::List2);
  else ShowHistory(state, frontend);
}

// The name in a variable row: the part before its last "=", the whole row
// when it has none or only one at its very start.
std::u32string_view VariableNameOfRow(std::u32string_view row) {
  // "a=5" gives "a", "s=a=b" gives "s=a", and "=x" or "x" stays whole.
  size_t equals = row.rfind(U'=');
  if (equals == std::u32string_view::npos || equals == 0) return row;
  return row.substr(0, equals);
}

bool ExitWithoutGuard(CalculatorState& state, Frontend& frontend, const SettingsFile& settings) {
  LeaveTopmostForDialog(state, frontend);
  // underWay is set before the dialog opens, so a signal that arrives meanwhile makes SaveAtSignal
  // defer instead of saving.
  state.ExitFlow.underWay = true;
  SaveAndExitAnswer answer = frontend.AskSaveAndExit(ReadSaveAndExitChecks(settings));
  // A signal while the dialog was open ends the program with the boxes as
  // the user left them.
  if (state.ExitFlow.endRequested) answer.button = SaveAndExitAnswer::Button::Ok;
  // A failed save keeps the window open, so that nothing is lost.
  const bool saved = answer.button == SaveAndExitAnswer::Button::Ok && SaveAndExitOk(state, frontend, settings, answer.checks);
  // Cancelled marks a No, a closed dialog or a failed save, and it is read again below.
  if (!saved) SaveAndExitCancel(state);
  state.ExitFlow.underWay = false;
  RestoreTopmostAfterDialog(state, frontend);
  // When a signal asked for the end, the program ends even if the save failed; saved records
  // whether the set was written.
  if (state.ExitFlow.endRequested) {
    state.ExitFlow.saved = saved;
    state.QuietFlag = QuietFlag::Off;
    return true;
  }
  // Off here means the save went through, because SaveTicked leaves the flag Off. Cancelled resets
  // the flag and keeps the window, so the function returns false.
  if (state.QuietFlag == QuietFlag::Off) return true;
  state.QuietFlag = QuietFlag::Off;
  return false;
}

// The ticked families saved as one set, and the ticks and the voice stored
// for the next time.
bool SaveTicked(CalculatorState& state, Frontend& frontend, const SettingsFile& settings, const SaveChecks& checks,
                bool mayAsk) {
  // The families are saved with QuietFlag On. The flag is set Off afterwards whether or not every
  // file was written.
  state.QuietFlag = QuietFlag::On;
  const bool allWritten = SaveFamiliesTogether(state, frontend, checks, mayAsk);
  state.QuietFlag = QuietFlag::Off;
  // The ticks and the voice mode are stored even when a file failed to write; allWritten is
  // returned only after that.
  state.Settings.WriteChecks = checks;
  for (Setting key : kWriteCheckKeys) StoreSetting(state, frontend, settings, key);
  StoreSetting(state, frontend, settings, Setting::VoiceMode);
  return allWritten;
}

// The mode label steps from normal calculation to the same function, to
// function definition and back.
CalcMode NextCalcMode(CalcMode mode) {
  // Any value outside the first two steps, Definition included, goes back to Normal.
  switch (mode) {
    case CalcMode::Normal: return CalcMode::SameFunction;
    case CalcMode::SameFunction: return CalcMode::Definition;
    default: return CalcMode::Normal;
  }
}

}  // namespace

// --- The input box -------------------------------------------------------------

void ShowDeleteButtons(Frontend& frontend, Panel panel, bool visible) {
  // List2 gets Cmd2_1 and Cmd2_2; any other panel gets List4's buttons, Cmd4_1 and Cmd4_2.
  const bool history = panel == Panel::List2;
  frontend.SetVisible(history ? Control::Cmd2_1 : Control::Cmd4_1, visible);
  frontend.SetVisible(history ? Control::Cmd2_2 : Control::Cmd4_2, visible);
}

void HideDeleteButtons(Frontend& frontend) {
  ShowDeleteButtons(frontend, Panel::List2, false);
  ShowDeleteButtons(frontend, Panel::List4, false);
}

bool RefuseOverlongText(Frontend& frontend, std::u32string_view text) {
  // Text exactly kInputTextLimit characters long still passes; one character more shows the
  // message and returns true.
  if (text.size() <= kInputTextLimit) return false;
  frontend.ShowMessage(kTooLongMessage);
  return true;
}

bool HandleInputKey(CalculatorState& state, Frontend& frontend, int keyCode, std::u32string_view boxText) {
  // Any key in the box hides both panels' delete buttons, even a key handled nowhere here.
  HideDeleteButtons(frontend);
  if (keyCode == kEnterKey) {
    Submit(state, frontend, std::u32string(boxText));
    return true;
  }
  if (keyCode == kEscapeKey) {
    // The dispatch that follows Esc receives the emptied box and does nothing.
    PressEscape(state, frontend);
    return true;
  }
  // Only Enter and Escape return true, the two keys handled here.
  return false;
}

bool InputKeyPress(CalculatorState& state, Frontend& frontend, int keyCode, std::u32string_view boxText) {
  CommandGuard guard(state);
  // While the guard refuses, Enter and Escape still return true, the same answer as when they run,
  // though nothing is done.
  if (!guard) return keyCode == kEnterKey || keyCode == kEscapeKey;
  return HandleInputKey(state, frontend, keyCode, boxText);
}

void InputChanged(CalculatorState& state, std::u32string_view text) {
  CommandGuard guard(state);
  if (!guard) return;
  state.InputMirror.assign(text);
  // The cursor goes to the end of the text, capped at INT16_MAX because InputCursor is int16_t.
  state.InputCursor = static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX));
}

void MoveInsertionPoint(CalculatorState& state, int position) {
  CommandGuard guard(state);
  if (!guard) return;
  // The position is clamped to 0 and the mirror's size, then to INT16_MAX: -3 gives 0, and 50 on a
  // 10-character mirror gives 10.
  const size_t at = std::min<size_t>(static_cast<size_t>(std::max(position, 0)), state.InputMirror.size());
  state.InputCursor = static_cast<int16_t>(std::min<size_t>(at, INT16_MAX));
}

bool RecallHistory(CalculatorState& state, Frontend& frontend, HistoryRecall& recall, int step,
                   std::u32string_view boxText) {
  CommandGuard guard(state);
  if (!guard) return false;
  const bool functions = state.CalcMode == CalcMode::Definition;
  const int count = functions ? state.UserFunctions.Count() : state.History.Count();
  // An empty list returns false, as does a refused guard. recall.back counts steps back from the
  // newest line, with 0 the draft being typed.
  if (count == 0) return false;
  // The step is subtracted, so -1 goes to an older line. With 4 lines, back 4 and step -1 stays at
  // 4 and returns true without touching the box. Back 1 and step 1 give 0, which brings the draft
  // back.
  const int wanted = std::clamp(recall.back - step, 0, count);
  if (wanted == recall.back) return true;
  // The draft is saved only when leaving position 0, so the text typed before the first recall
  // survives every later step.
  if (recall.back == 0) recall.draft = boxText;
  recall.back = wanted;
  const int back = wanted;
  if (back == 0) {
    ShowInputText(state, frontend, recall.draft);
    return true;
  }
  std::u32string_view line = functions ? std::u32string_view(state.UserFunctions[count - back + 1])
                                       : std::u32string_view(state.History[count - back + 1]);
  // A history line is the formula, " ＝ " and its result: the formula comes back.
  if (!functions) {
    size_t result = line.rfind(U" ＝ ");
    // rfind takes the last " ＝ ", so a formula may hold one. A line that starts with the separator
    // stays whole.
    if (result != std::u32string_view::npos && result > 0) line = line.substr(0, result);
  }
  ShowInputText(state, frontend, line);
  return true;
}

// --- Display settings ------------------------------------------------------------

std::u32string DigitCountCaption(int digitCount) {
  // The caption is the count between a full-width point and 桁.
  std::u32string caption = U"．";
  caption += SignedNumberText(digitCount);
  caption += U"桁";
  return caption;
}

std::u32string_view WidthButtonCaption(const CalculatorState& state) {
  return state.Settings.ResultWidth == ResultWidth::Full ? U"全(&[&ﾟ)" : U"半(&[&ﾟ)";
}

void ShowDisplayModeLabel(const CalculatorState& state, Frontend& frontend) {
  for (const DisplayModeLabel& label : kDisplayModeLabels) {
    if (label.mode == state.Settings.DisplayMode) {
      frontend.ShowLook(Control::Lbl5, {label.caption, label.colour, std::nullopt});
      return;
    }
  }
}

void PressDisplayButton(CalculatorState& state, Frontend& frontend, const SettingsFile& settings, int index,
                        std::u32string_view boxText) {
  // Index 0 is the width button, and 1 to 7 choose the display mode NumberedDisplayMode(index).
  // Any other index is dropped before the guard.
  if (index < 0 || index > 7) return;
  RunCommand(state, frontend, ControlCommand::DisplayButton, [&] {
    if (index == 0) {
      ResultWidth& width = state.Settings.ResultWidth;
      width = width == ResultWidth::Full ? ResultWidth::Half : ResultWidth::Full;
      frontend.ShowLook(Control::Cmd1_0, {WidthButtonCaption(state)});
    } else {
      state.Settings.DisplayMode = NumberedDisplayMode(index);
    }
    // The box is submitted again so the result shows in the new mode or width. Both settings are
    // stored, whichever one changed.
    Submit(state, frontend, std::u32string(boxText));
    ShowDisplayModeLabel(state, frontend);
    StoreSetting(state, frontend, settings, Setting::DisplayMode);
    StoreSetting(state, frontend, settings, Setting::ResultWidth);
  });
}

void PressDigitButton(CalculatorState& state, Frontend& frontend, const SettingsFile& settings, int index) {
  if (index != 1 && index != 2) return;
  RunCommand(state, frontend, ControlCommand::DigitButton, [&] {
    // Index 1 adds a place and 2 removes one, wrapping within 0 to 15: 15+1 gives 0, and 0-1 gives
    // 15.
    int count = state.Settings.DigitCount + (index == 1 ? 1 : -1);
    if (count < 0) count = 15;
    if (count > 15) count = 0;
    state.Settings.DigitCount = static_cast<int16_t>(count);
    ApplyDigitCount(state, frontend, settings);
    ReadOutResult(state, frontend, state.ResultText);
  });
}

void ClickDigitLabel(CalculatorState& state, Frontend& frontend, const SettingsFile& settings) {
  RunCommand(state, frontend, ControlCommand::DigitLabel, [&] {
    // The label only counts down, and 0 wraps to 15.
    int count = state.Settings.DigitCount - 1;
    if (count < 0) count = 15;
    state.Settings.DigitCount = static_cast<int16_t>(count);
    ApplyDigitCount(state, frontend, settings);
    ReadOutResult(state, frontend, state.ResultText);
  });
}

// --- Mode and option commands -------------------------------------------------

void ShowCalcModeLook(CalculatorState& state, Frontend& frontend) {
  // A mode without a row of its own shows as normal calculation.
  const CalcModeLook* found = &kCalcModeLooks.front();
  // The last matching row wins; each of the three modes has exactly one row.
  for (const CalcModeLook& row : kCalcModeLooks)
    if (row.mode == state.CalcMode) found = &row;
  const CalcModeLook& look = *found;
  frontend.ShowLook(Control::Lbl2, {look.caption, std::nullopt, look.labelBack});
  frontend.ShowLook(Control::Shape1, {std::nullopt, look.border, look.fill});
  frontend.ShowLook(Control::Cmd7_0, {look.readCaption});
  frontend.ShowLook(Control::Cmd7_1, {look.saveCaption});
}

void StepCalcMode(CalculatorState& state, Frontend& frontend) {
  RunCommand(state, frontend, ControlCommand::CalcMode, [&] {
    // Leaving a mode hides List4's delete buttons and empties the box before the next mode's look
    // and List2 contents appear.
    ShowDeleteButtons(frontend, Panel::List4, false);
    ShowInputText(state, frontend, U"");
    state.CalcMode = NextCalcMode(state.CalcMode);
    ShowCalcModeLook(state, frontend);
    RefillList2(state, frontend);
  });
}

void SetRadians(CalculatorState& state, Frontend& frontend, std::u32string_view boxText) {
  state.Settings.AngleMode = AngleMode::Radians;
  frontend.ShowLook(Control::Lbl1, kRadiansLook);
  // Setting the angle submits the box text again through the Enter path, which takes no guard of
  // its own. Here it is called under a command's guard or at load.
  HandleInputKey(state, frontend, kEnterKey, boxText);
}

void SetDegrees(CalculatorState& state, Frontend& frontend, std::u32string_view boxText) {
  state.Settings.AngleMode = AngleMode::Degrees;
  frontend.ShowLook(Control::Lbl1, kDegreesLook);
  HandleInputKey(state, frontend, kEnterKey, boxText);
}

void ClickAngleLabel(CalculatorState& state, Frontend& frontend, const SettingsFile& settings,
                     std::u32string_view boxText) {
  RunCommand(state, frontend, ControlCommand::AngleLabel, [&] {
    ToggleAngleMode(state, frontend, settings, boxText);
  });
}

void PressAngleButton(CalculatorState& state, Frontend& frontend, const SettingsFile& settings,
                      std::u32string_view boxText) {
  RunCommand(state, frontend, ControlCommand::AngleButton, [&] {
    ToggleAngleMode(state, frontend, settings, boxText);
  });
}

void ApplyKeyboardMode(const CalculatorState& state, Frontend& frontend) {
  KeyboardModeLook look = KeyboardModeLookOf(state.Settings.KeyboardMode);
  frontend.SetWindowHeight(look.windowHeight);
  frontend.SetVisible(Control::Frm2, look.keyboardShown);
}

void StepKeyboardMode(CalculatorState& state, Frontend& frontend, const SettingsFile& settings) {
  RunCommand(state, frontend, ControlCommand::KeyboardMode, [&] {
    KeyboardMode& mode = state.Settings.KeyboardMode;
    // The mode steps On, Off, Min and back to On; any value other than On or Off goes to On.
    mode = mode == KeyboardMode::On ? KeyboardMode::Off : mode == KeyboardMode::Off ? KeyboardMode::Min : KeyboardMode::On;
    ApplyKeyboardMode(state, frontend);
    StoreSetting(state, frontend, settings, Setting::KeyboardMode);
  });
}

void SwitchWindowPosition(CalculatorState& state, Frontend& frontend, const SettingsFile& settings) {
  RunCommand(state, frontend, ControlCommand::WindowPosition, [&] {
    // Any position other than Top becomes Top, and Top becomes Free.
    const bool topmost = state.Settings.WindowPosition != WindowPosition::Top;
    state.Settings.WindowPosition = topmost ? WindowPosition::Top : WindowPosition::Free;
    frontend.SetTopmost(topmost);
    StoreSetting(state, frontend, settings, Setting::WindowPosition);
  });
}

void PasteFromClipboard(CalculatorState& state, Frontend& frontend, std::u32string_view clipboardText) {
  RunCommand(state, frontend, ControlCommand::Paste, [&] {
    // Clipboard text over the limit is refused before the box changes.
    if (RefuseOverlongText(frontend, clipboardText)) {
      return;
    }
    std::u32string text(clipboardText);
    ShowInputText(state, frontend, text);
    // The pasted text fills the box and is submitted as if Enter were pressed.
    HandleInputKey(state, frontend, kEnterKey, text);
  });
}

std::u32string ClipboardTextOf(const CalculatorState& state, std::u32string_view boxText) {
  // Outside definition mode, with LastStringStatement 0, the copy is the expression, "＝ " and the
  // result. Otherwise it is the box text as it stands.
  if (state.CalcMode != CalcMode::Definition && state.LastStringStatement == 0) {
    std::u32string text = state.LastExpression;
    text += U"＝ ";
    text += state.ResultText;
    return text;
  }
  return std::u32string(boxText);
}

void CopyToClipboard(CalculatorState& state, Frontend& frontend, std::u32string_view boxText) {
  RunCommand(state, frontend, ControlCommand::Copy, [&] {
    frontend.SetClipboardText(ClipboardTextOf(state, boxText));
  });
}

void EraseInput(CalculatorState& state, Frontend& frontend) {
  RunCommand(state, frontend, ControlCommand::EraseInput, [&] {
    // Erasing takes the same path as Esc in the box.
    PressEscape(state, frontend);
  });
}

// --- The list panels -------------------------------------------------------------

namespace {

// The text of an entry's row after its name: the description, three blanks,
// the group and the marker. Its last three characters carry the group
// (" 3*", "12*"), which is how the panel tells an entry's group and whether
// it belongs to the full list.
void AssignEntryText(std::u32string& text, const CatalogueEntry& entry) {
  text.assign(entry.description);
  text += U"   ";
  text += entry.group;
  text += entry.marker;
}

}  // namespace

void FillFunctionList(CalculatorState& state, Frontend& frontend, int group) {
  // Without panels nothing is filled, and PanelRows stays as it was.
  if (!frontend.ShowsPanels()) return;
  const FunctionCatalogue& catalogue = state.Catalogue;
  // List3's row strings are reused: each is assigned in place, a new one is added only past the
  // end, and resize then drops any left over.
  auto& rows = state.PanelRows[static_cast<size_t>(Panel::List3)];
  size_t used = 0;
  auto add = [&](std::u32string_view name, std::u32string_view text) {
    if (used == rows.size()) rows.emplace_back();
    std::u32string& row = rows[used++];
    row.assign(name);
    row += U"   ";
    row += text;
  };
  std::u32string entryText;
  for (int i = 1; i <= catalogue.count; ++i) {
    AssignEntryText(entryText, catalogue.entries[static_cast<size_t>(i)]);
    std::u32string_view text = entryText;
    std::u32string_view name = catalogue.names[static_cast<size_t>(i)];
    // Group 0 takes every entry ending in "*" with its whole text. Other groups round the number
    // read from the last three characters, such as " 3*", compare it to the group, and drop those
    // characters from the row.
    if (group == 0) {
      if (text.back() == U'*') add(name, text);
    } else {
      double entryGroup = std::nearbyint(NumberValueOfText(text.substr(text.size() - 3)));
      if (entryGroup == group) add(name, text.substr(0, text.size() - 3));
    }
  }
  rows.resize(used);
  frontend.ShowRows(Panel::List3, rows);
}

void ClickPanel(CalculatorState& state, Frontend& frontend, Panel panel) {
  // Clicks on List3 do nothing. A click on List2 or List4 shows that panel's delete buttons and
  // hides the other panel's.
  if (panel == Panel::List3) return;
  RunCommand(state, frontend, FocusAfter::Stays, [&] {
    const Panel other = panel == Panel::List2 ? Panel::List4 : Panel::List2;
    ShowDeleteButtons(frontend, other, false);
    ShowDeleteButtons(frontend, panel, true);
  });
}

std::u32string_view FunctionCallOfRow(std::u32string_view row) {
  // The call ends at the first ")" or blank, which is kept: "SIN(X)   sine" gives "SIN(X)", "PI
  // pi" gives "PI ", and a row with neither is taken whole.
  size_t end = row.find_first_of(U") ");
  return end == std::u32string_view::npos ? row : row.substr(0, end + 1);
}

void TakePanelRow(CalculatorState& state, Frontend& frontend, Panel panel, RowGesture gesture,
                  std::u32string_view rowText) {
  RunCommand(state, frontend, FocusAfter::Stays, [&] {
    const bool doubleClick = gesture == RowGesture::DoubleClick;
    // An overlong row is refused before the box changes.
    if (RefuseOverlongText(frontend, rowText)) return;
    std::u32string text(panel == Panel::List3 ? FunctionCallOfRow(rowText) : rowText);
    ShowInputText(state, frontend, text);
    // The row is submitted, except from List4 while it shows string variables, where it only fills
    // the box.
    if (panel != Panel::List4 || !state.StringVariableView) Submit(state, frontend, text);
    if (panel == Panel::List3) {
      // A double click leaves List3 without a current row (-1). In List2 and List4 it goes back to
      // row 0, and their delete buttons are hidden.
      if (doubleClick) frontend.SetCurrentRow(panel, -1);
      return;
    }
    if (doubleClick) frontend.SetCurrentRow(panel, 0);
    ShowDeleteButtons(frontend, panel, false);
  });
}

void PanelKeyPress(CalculatorState& state, Frontend& frontend, Panel panel, int keyCode, bool hasRow,
                   std::u32string_view rowText) {
  // Enter takes the current row only when there is one, under TakePanelRow's own guard. Esc clears
  // the selection and focuses the box, and other keys are ignored.
  if (keyCode == kEnterKey) {
    if (hasRow) TakePanelRow(state, frontend, panel, RowGesture::Enter, rowText);
    return;
  }
  if (keyCode != kEscapeKey) return;
  RunCommand(state, frontend, FocusAfter::Input, [&] {
    if (panel == Panel::List3) {
      frontend.SetCurrentRow(panel, -1);
    } else {
      frontend.SetCurrentRow(panel, 0);
      ShowDeleteButtons(frontend, panel, false);
    }
  });
}

void StepFunctionGroup(CalculatorState& state, Frontend& frontend, int step) {
  RunCommand(state, frontend, ControlCommand::FunctionGroup, [&] {
    // While user functions are shown, the group buttons do nothing.
    if (!state.UserFunctionView) {
      // The double modulo keeps negative steps in range: group 0 with step -1 gives (-1 % 10 + 10)
      // % 10 = 9.
      int group = ((state.FunctionGroup + step) % kFunctionGroups + kFunctionGroups) % kFunctionGroups;
      state.FunctionGroup = static_cast<int16_t>(group);
      frontend.ShowLook(Control::Lbl3, {state.Catalogue.groupNames[static_cast<size_t>(group)], std::nullopt,
                                        kFunctionGroupBack});
      FillFunctionList(state, frontend, group);
    }
  });
}

void ClickFunctionLabel(CalculatorState& state, Frontend& frontend) {
  RunCommand(state, frontend, ControlCommand::FunctionLabel, [&] {
    if (state.UserFunctionView) {
      // The group is kept, so the next group button goes on from the group
      // shown before.
      frontend.ShowLook(Control::Lbl3, kBuiltinFunctionsLook);
      FillFunctionList(state, frontend, 0);
      state.UserFunctionView = false;
    } else {
      frontend.ShowLook(Control::Lbl3, kUserFunctionsLook);
      ShowUserFunctions(state, frontend, Panel::List3);
      state.UserFunctionView = true;
    }
  });
}

void ClickVariableLabel(CalculatorState& state, Frontend& frontend) {
  RunCommand(state, frontend, ControlCommand::VariableLabel, [&] {
    ShowDeleteButtons(frontend, Panel::List2, false);
    // Each click switches List4 to the other kind of variable.
    if (state.StringVariableView) ShowNumericVariables(state, frontend);
    else ShowStringVariables(state, frontend);
  });
}

void DeleteHistoryRows(CalculatorState& state, Frontend& frontend, std::span<const std::u32string> selected) {
  RunCommand(state, frontend, ControlCommand::DeleteHistoryRows, [&] {
    // The selected rows are removed from the last to the first, and empty rows are skipped.
    for (auto row = selected.rbegin(); row != selected.rend(); ++row) {
      if (row->empty()) continue;
      if (state.CalcMode == CalcMode::Definition) RemoveUserFunction(state, *row);
      else RemoveHistoryEntry(state, *row);
    }
    RefillList2(state, frontend);
    ShowDeleteButtons(frontend, Panel::List2, false);
  });
}

void ClearHistoryPanel(CalculatorState& state, Frontend& frontend) {
  RunCommand(state, frontend, ControlCommand::ClearHistory, [&] {
    ClearHistory(state, frontend);
    ShowDeleteButtons(frontend, Panel::List2, false);
  });
}

void DeleteVariableRows(CalculatorState& state, Frontend& frontend, std::span<const std::u32string> selected) {
  RunCommand(state, frontend, ControlCommand::DeleteVariableRows, [&] {
    for (auto row = selected.rbegin(); row != selected.rend(); ++row) {
      if (row->empty()) continue;
      std::u32string_view name = VariableNameOfRow(*row);
      if (state.StringVariableView) RemoveStringVariable(state, name);
      else RemoveNumericVariable(state, name);
    }
    // List4 is filled again with the kind it shows before its delete buttons are hidden.
    if (state.StringVariableView) ShowStringVariables(state, frontend);
    else ShowNumericVariables(state, frontend);
    ShowDeleteButtons(frontend, Panel::List4, false);
  });
}

void ClearVariablePanel(CalculatorState& state, Frontend& frontend) {
  RunCommand(state, frontend, ControlCommand::ClearVariables, [&] {
    // String variables are cleared only while they are shown; numeric variables are reset every
    // time.
    if (state.StringVariableView) ClearStringVariables(state, frontend);
    ResetNumericVariables(state, frontend);
    ShowDeleteButtons(frontend, Panel::List4, false);
  });
}

// --- Files, voice, exit ------------------------------------------------------------

void PressDataFileButton(CalculatorState& state, Frontend& frontend, int index) {
  // Indexes 0 and 1 read and write the current mode's file, and 2 and 3 the variables; any other
  // index is dropped before the guard. After each read the affected lists are filled again.
  if (index < 0 || index > 3) return;
  RunCommand(state, frontend, ControlCommand::DataFile, [&] {
    switch (index) {
      case 0:
        DataFileOperation(state, frontend, DataVerb::Read, DataKindOfMode(state.CalcMode));
        RefillList2(state, frontend);
        break;
      case 1:
        DataFileOperation(state, frontend, DataVerb::Write, DataKindOfMode(state.CalcMode));
        break;
      case 2:
        DataFileOperation(state, frontend, DataVerb::Read, DataKind::Variables);
        ShowNumericVariables(state, frontend);
        ShowStringVariables(state, frontend);
        break;
      default:
        DataFileOperation(state, frontend, DataVerb::Write, DataKind::Variables);
        break;
    }
  });
}

void ShowVoiceIndicator(const CalculatorState& state, Frontend& frontend) {
  Colour colour = VoiceIndicatorColour(state.Settings.VoiceMode);
  frontend.ShowLook(Control::Label1, {std::nullopt, std::nullopt, colour});
}

void CycleVoiceMode(CalculatorState& state, Frontend& frontend, const SettingsFile& settings) {
  RunCommand(state, frontend, ControlCommand::Voice, [&] {
    state.Settings.VoiceMode = NextVoiceMode(state.Settings.VoiceMode);
    ShowVoiceIndicator(state, frontend);
    StoreSetting(state, frontend, settings, Setting::VoiceMode);
  });
}

SaveChecks ReadSaveAndExitChecks(const SettingsFile& settings) {
  // Read again as the dialog opens: another run may have stored its ticks.
  return ReadSettings(settings).settings.WriteChecks;
}

bool SaveAndExitOk(CalculatorState& state, Frontend& frontend, const SettingsFile& settings,
                   const SaveChecks& checks) {
  // The ticked files go where they came from, as one set under one lock of
  // their folders, so that another program's save never mixes with these.
  // A file this run could not read, or that changed on disk since, is
  // written over only on the user's word, and a No (or an end asked for
  // meanwhile) keeps the whole set as it is; the window stays open.
  return SaveTicked(state, frontend, settings, checks, !state.ExitFlow.endRequested);
}

SignalEnd SaveAtSignal(CalculatorState& state, Frontend& quiet, const SettingsFile& settings) {
  if (state.ExitFlow.underWay) {
    // The user's choices are being carried out: re-entering the save from
    // the event loop of one of its boxes would write what the stored ticks
    // say instead.
    state.ExitFlow.endRequested = true;
    return SignalEnd::Deferred;
  }
  // Outside the exit dialog, the stored ticks are saved at once with mayAsk false, so no question
  // is asked; the outcome gives Saved or Failed.
  return SaveTicked(state, quiet, settings, ReadSaveAndExitChecks(settings), false) ? SignalEnd::Saved
                                                                                    : SignalEnd::Failed;
}

// ExitWithoutGuard reads any flag other than Off as "keep the window open".
void SaveAndExitCancel(CalculatorState& state) { state.QuietFlag = QuietFlag::Cancelled; }

// Returns true when the program should end. It returns false when the guard refuses or the window
// stays.
bool ExitMainWindow(CalculatorState& state, Frontend& frontend, const SettingsFile& settings) {
  CommandGuard guard(state);
  if (!guard) return false;
  return ExitWithoutGuard(state, frontend, settings);
}

bool PressExitButton(CalculatorState& state, Frontend& frontend, const SettingsFile& settings) {
  CommandGuard guard(state);
  if (!guard) return false;
  bool ends = ExitWithoutGuard(state, frontend, settings);
  // Only the exit button puts the focus back in the box when the window stays open.
  if (!ends) frontend.FocusInput();
  return ends;
}

// --- The window's load -------------------------------------------------------------

void LoadMainWindow(CalculatorState& state, Frontend& frontend) {
  frontend.SetWindowCaption(kMainWindow.caption);
  std::u32string boxText = state.InputMirror;
  // At load, any angle mode other than Degrees shows as radians, and the setter submits the
  // mirror's current text with no guard.
  if (state.Settings.AngleMode != AngleMode::Degrees) SetRadians(state, frontend, boxText);
  else SetDegrees(state, frontend, boxText);
  // The read and save buttons start with their row's alternate caption; the display label and the
  // keyboard mode follow.
  frontend.ShowLook(Control::Cmd7_0, {RowOf(Control::Cmd7_0).alternateCaption});
  frontend.ShowLook(Control::Cmd7_1, {RowOf(Control::Cmd7_1).alternateCaption});
  ShowDisplayModeLabel(state, frontend);
  ApplyKeyboardMode(state, frontend);
}

}  // namespace orvel
