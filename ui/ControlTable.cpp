/*
 * Builds the control tables of the main window and of the save-and-exit dialog at compile time,
 * and answers lookups over them. Each row starts from Button, Label, List or a Make function.
 * Wrappers then refine it: each takes the row by value, sets one or two fields and returns the
 * copy, so they compose outward. A row sits at the index of its control's enum value.
 * static_asserts enforce that order and require that all rows naming one command share one focus
 * step. FocusAfterCommand and LabelOf scan kRows directly, so they answer from the very table the
 * window is built from.
 */
#include "ui/ControlTable.h"

#include <algorithm>

#include "engine/Version.h"

namespace orvel {

namespace {

constexpr Colour kWhite = 0x00FFFFFF;
constexpr Colour kBlack = 0x00000000;
constexpr Colour kPanelLabel = 0x00008000;  // the green of Lbl2, Lbl3, Lbl4
constexpr Colour kListBack = 0x00C0FFFF;
constexpr Colour kDisplayLabelBack = 0x00C0E0FF;

// kBarType serves the bar's buttons and the small display buttons beside List2; the bold
// kDisplayLabelType is shared by Lbl5 and Lbl6.
constexpr FontRow kBarType{kGothic, 8.25, false};
constexpr FontRow kDisplayLabelType{kGothic, 11.25, true};

// A row's id is the number of its control in its table's enum.
template <typename Id>
constexpr uint8_t IdOf(Id id) {
  // A row's id is the enum's numeric value, which must also be its index in kRows or kDialogRows;
  // the static_asserts below compare the two.
  return static_cast<uint8_t>(id);
}

// It is a template because the dialog's buttons use SaveAndExitControl ids and the window's use
// Control, both narrowed by IdOf. Buttons are shown unless `visible` is false, as Cmd2(1), Cmd2(2)
// and Cmd4(1) pass.
template <typename Id>
constexpr ControlRow Button(Id id, std::string_view name, std::optional<Control> in, TwipRect rect,
                            std::u32string_view caption, FontRow font = {kGothic, 0, false}, bool visible = true) {
  ControlRow spec{IdOf(id), name, ControlKind::Button, in, rect, caption};
  spec.font = font;
  spec.visible = visible;
  return spec;
}

// Labels start centred; a std::nullopt text colour, as Lbl6 and Label1 pass, leaves the foreground
// unset.
constexpr ControlRow Label(Control id, std::string_view name, std::optional<Control> in, TwipRect rect,
                           std::u32string_view caption, std::optional<Colour> text, Colour back) {
  ControlRow spec{IdOf(id), name, ControlKind::Label, in, rect, caption};
  spec.foreground = text;
  spec.background = back;
  spec.centred = true;
  return spec;
}

// Lists have no parent, no caption and one background colour. List3 takes a single row, while
// List2 and List4 allow several, whose texts their delete buttons act on.
constexpr ControlRow List(Control id, std::string_view name, TwipRect rect, bool multiSelect) {
  ControlRow spec{IdOf(id), name, ControlKind::List, std::nullopt, rect, U""};
  spec.background = kListBack;
  spec.multiSelect = multiSelect;
  return spec;
}

constexpr ControlRow WithAlternate(ControlRow spec, std::u32string_view alternate) {
  spec.alternateCaption = alternate;
  return spec;
}
constexpr ControlRow Bordered(ControlRow spec) {
  spec.border = true;
  return spec;
}
// Wrapping both clears the centring that Label set and turns on wrapping, for Lbl3 and Lbl4.
constexpr ControlRow Wrapping(ControlRow spec) {
  spec.centred = false;
  spec.wordWrap = true;
  return spec;
}
// Centred and wrapping: the narrow, tall mode label shows its caption one
// character a line, as the wrapping labels of the lower band do.
constexpr ControlRow CentredWrapping(ControlRow spec) {
  // Only wordWrap is set, so `centred` stays true from Label; this is what sets Lbl2 apart from
  // the Wrapping labels.
  spec.wordWrap = true;
  return spec;
}
// A click runs `command`; the input box has the focus again afterwards.
constexpr ControlRow Runs(ControlRow spec, ControlCommand command, int argument = 0) {
  // Every row that runs a command gets FocusAfter::Input here, so a row that needs another focus
  // step must apply that modifier outside this call.
  spec.command = command;
  spec.argument = argument;
  spec.focusAfter = FocusAfter::Input;
  return spec;
}
// The focus stays where the click left it (the labels Lbl1 and Lbl6 step
// a setting without a focus step of their own).
constexpr ControlRow KeepsFocus(ControlRow spec) {
  // KeepsFocus must wrap Runs, as in KeepsFocus(Runs(...)) for Lbl1 and Lbl6. Placed inside Runs,
  // it would be overwritten back to Input.
  spec.focusAfter = FocusAfter::Stays;
  return spec;
}
constexpr ControlRow Purpose(ControlRow spec, std::u32string_view purpose) {
  spec.purpose = purpose;
  return spec;
}
// `names` ties a label to the list it captions; LabelOf searches the rows for it.
constexpr ControlRow Names(ControlRow spec, Control panel) {
  spec.names = panel;
  return spec;
}
constexpr ControlRow Raised(ControlRow spec) {
  spec.raised = true;
  return spec;
}
constexpr ControlRow Typed(ControlRow spec, FontRow font) {
  spec.font = font;
  return spec;
}

// kBar puts a control inside the button bar frame Frm1; kWindow, an empty parent, places it on the
// window itself.
constexpr std::optional<Control> kBar = Control::Frm1;
constexpr std::optional<Control> kWindow = std::nullopt;

constexpr ControlRow MakeFrame(Control id, std::string_view name, TwipRect rect, Colour back, bool visible) {
  ControlRow spec{IdOf(id), name, ControlKind::Frame, std::nullopt, rect, U""};
  spec.background = back;
  spec.visible = visible;
  return spec;
}

constexpr ControlRow MakeShape() {
  ControlRow spec{IdOf(Control::Shape1), "Shape1", ControlKind::Shape, std::nullopt, {0, 240, 8955, 1095}, U""};
  spec.foreground = 0x00404000;
  spec.background = 0x0080FF80;
  spec.borderWidth = 3;
  return spec;
}

constexpr ControlRow MakeInputBox() {
  ControlRow spec{IdOf(Control::Txt1), "Txt1", ControlKind::TextBox, std::nullopt, {90, 330, 8775, 915}, U""};
  spec.foreground = kWhite;
  spec.background = 0x00400000;
  spec.font = {kMincho, 12, true};
  return spec;
}

constexpr ControlRow MakeFunctionList() {
  ControlRow spec = List(Control::List3, "List3", {300, 2640, 4785, 1110}, false);
  spec.foreground = kBlack;
  return spec;
}

// The main window's caption: the program's name and its version.
constexpr std::u32string_view kProgramName = U"高級関数電卓";
// The caption is a fixed array sized for both parts. The inner copy writes the program name and
// returns the place after it, and the outer copy appends the version text there. With the
// 6-character name and a version text of, say, 5 characters, the array holds 11 characters and no
// terminator, so it is handed on as data and size.
constexpr auto kMainWindowCaption = [] {
  std::array<char32_t, kProgramName.size() + kVersionText.size()> caption{};
  std::copy(kVersionText.begin(), kVersionText.end(), std::copy(kProgramName.begin(), kProgramName.end(), caption.begin()));
  return caption;
}();

}  // namespace

const WindowRow kMainWindow{{kMainWindowCaption.data(), kMainWindowCaption.size()}, 8940, 5310, 870, 1365,
                             0x00808000, 9060};

namespace {

// In the order of Control.
constexpr std::array<ControlRow, kControlCount> kRows = {{
    Purpose(MakeFrame(Control::Frm1, "Frm1", {0, 15, 8895, 225}, 0x00808080, true), U"ボタンバー"),
    Runs(Button(Control::Cmd5, "Cmd5", kBar, {0, 0, 975, 255}, U" RAD/DEG(&R&ｽ)", kBarType), ControlCommand::AngleButton),
    KeepsFocus(Runs(WithAlternate(Bordered(Label(Control::Lbl1, "Lbl1", kBar, {960, 0, 750, 255}, U"ラジアン", 0x00000080, 0x0080FFFF)),
                  U" 角度 "), ControlCommand::AngleLabel)),
    Runs(Button(Control::Cmd12, "Cmd12", kBar, {1680, 0, 735, 255}, U" 終了(&Q&ﾀ)", kBarType), ControlCommand::Exit),
    Runs(Button(Control::Cmd8, "Cmd8", kBar, {2400, 0, 855, 255}, U" 式消去(&Z&ﾂ)", kBarType), ControlCommand::EraseInput),
    Runs(Button(Control::Cmd10_1, "Cmd10(1)", kBar, {3240, 0, 1065, 255}, U" ｸﾘｯﾌﾟから(&F&ﾊ)", kBarType), ControlCommand::Paste),
    Runs(Button(Control::Cmd10_2, "Cmd10(2)", kBar, {4290, 0, 915, 255}, U" ｸﾘｯﾌﾟヘ(&B&ｺ)", kBarType), ControlCommand::Copy),
    Purpose(Runs(Button(Control::Cmd9, "Cmd9", kBar, {5190, 0, 915, 255}, U" ﾏｳｽｷｰ(&K&ﾉ)", kBarType), ControlCommand::KeyboardMode), U"キーボード表示の切替"),
    Purpose(Runs(Button(Control::Cmd16, "Cmd16", kBar, {6090, 0, 615, 255}, U" Top(&A&ﾁ)", kBarType), ControlCommand::WindowPosition), U"いつも手前に表示の切替"),
    Purpose(Runs(Button(Control::Comd19, "Comd19", kBar, {6690, 0, 615, 255}, U"音声(&~)", kBarType), ControlCommand::Voice), U"音声読み上げの切替"),
    Purpose([] {
      // Label1, the voice indicator, undoes the centring that Label sets and has no caption or
      // text colour; ShowVoiceIndicator colours it from the voice setting at run time.
      ControlRow spec = Label(Control::Label1, "Label1", kBar, {7290, 0, 345, 285}, U"", std::nullopt, kBlack);
      spec.centred = false;
      return spec;
    }(), U"音声の状態"),
    Purpose(Runs(Button(Control::Cmd17, "Cmd17", kBar, {7620, 0, 675, 255}, U" Help(&H&ｸ)", kBarType), ControlCommand::Help), U"ヘルプ"),
    Purpose(Runs(Button(Control::Cmd6, "Cmd6", kBar, {8280, 0, 615, 255}, U" Ver(&V&ﾋ)", kBarType), ControlCommand::Version), U"版の情報"),

    Purpose(MakeShape(), U"計算式の枠"),
    Purpose(MakeInputBox(), U"計算式"),

    Names(Runs(CentredWrapping(Label(Control::Lbl2, "Lbl2", kWindow, {0, 1350, 315, 1245}, U"入力式記録", kWhite, kPanelLabel)),
         ControlCommand::CalcMode), Control::List2),
    List(Control::List2, "List2", {300, 1320, 7245, 1290}, true),
    Runs(Button(Control::Cmd2_1, "Cmd2(1)", kWindow, {5100, 1320, 1050, 225}, U" 行消除(&D&ｼ)", {kGothic, 0, false}, false),
         ControlCommand::DeleteHistoryRows),
    Runs(Button(Control::Cmd2_2, "Cmd2(2)", kWindow, {6150, 1320, 1050, 225}, U" 全消除(&C&ｿ)", {kGothic, 0, false}, false),
         ControlCommand::ClearHistory),
    Purpose(Runs(WithAlternate(Button(Control::Cmd1_0, "Cmd1(0)", kWindow, {7530, 1320, 555, 255}, U" 全(&[&ﾟ)", kBarType), U"半(&[&ﾟ)"),
         ControlCommand::DisplayButton, 0), U"結果の全角と半角の切替"),
    Typed(Bordered(Label(Control::Lbl5, "Lbl5", kWindow, {7980, 1290, 975, 315}, U"10進(,)", 0x00400040, kDisplayLabelBack)),
          kDisplayLabelType),
    Runs(Button(Control::Cmd1_2, "Cmd1(2)", kWindow, {7530, 1560, 705, 255}, U" 10進(&0&ﾜ)", kBarType), ControlCommand::DisplayButton, 2),
    Purpose(Runs(Button(Control::Cmd1_3, "Cmd1(3)", kWindow, {8220, 1530, 705, 195}, U"，(&,&ﾈ)", kBarType), ControlCommand::DisplayButton, 3), U"10進(,)"),
    Runs(Button(Control::Cmd1_1, "Cmd1(1)", kWindow, {7530, 1800, 705, 240}, U" 8進(&8&ﾕ)", kBarType), ControlCommand::DisplayButton, 1),
    Runs(Button(Control::Cmd1_5, "Cmd1(5)", kWindow, {8220, 1740, 705, 225}, U" 指数(&E&ｲ)", kBarType), ControlCommand::DisplayButton, 5),
    Runs(Button(Control::Cmd1_4, "Cmd1(4)", kWindow, {7530, 2040, 705, 270}, U" 16進(&6&ｵ)", kBarType), ControlCommand::DisplayButton, 4),
    Runs(Button(Control::Cmd1_6, "Cmd1(6)", kWindow, {8220, 1980, 705, 225}, U" 時間(&T&ｶ)", kBarType), ControlCommand::DisplayButton, 6),
    Runs(Button(Control::Cmd1_7, "Cmd1(7)", kWindow, {8220, 2220, 705, 210}, U"日付(&G&ｷ)", kBarType), ControlCommand::DisplayButton, 7),
    Purpose(Runs(Button(Control::Cmd15_1, "Cmd15(1)", kWindow, {7530, 2310, 585, 165}, U"▲(&\\&ｰ)", kBarType), ControlCommand::DigitButton, 1), U"小数点以下の桁を増やす"),
    Purpose(Runs(Button(Control::Cmd15_2, "Cmd15(2)", kWindow, {7530, 2460, 585, 195}, U"▼(&^&ﾍ)", kBarType), ControlCommand::DigitButton, 2), U"小数点以下の桁を減らす"),
    KeepsFocus(Runs(Typed(Label(Control::Lbl6, "Lbl6", kWindow, {8040, 2430, 885, 315}, U".桁", std::nullopt, kDisplayLabelBack),
          kDisplayLabelType), ControlCommand::DigitLabel)),

    Purpose(Runs(Button(Control::Cmd3, "Cmd3", kWindow, {0, 2400, 375, 240}, U"(&X&ｻ)"), ControlCommand::CalcMode), U"計算モード切替"),
    Purpose(Runs(Button(Control::Cmd18, "Cmd18", kWindow, {360, 2400, 375, 240}, U"←"), ControlCommand::FunctionGroup, -1), U"前の関数グループ"),
    Purpose(Runs(Button(Control::Cmd14, "Cmd14", kWindow, {720, 2400, 1320, 240}, U" 関数切替→(&N&ﾐ)"), ControlCommand::FunctionGroup, 1), U"次の関数グループ"),
    Runs(WithAlternate(Button(Control::Cmd7_0, "Cmd7(0)", kWindow, {2700, 2400, 1170, 240}, U"読込(&L&ﾘ)"), U"式読込(&L&ﾘ)"),
         ControlCommand::DataFile, 0),
    Runs(WithAlternate(Button(Control::Cmd7_1, "Cmd7(1)", kWindow, {3870, 2400, 1125, 240}, U"記録(&S&ﾄ)"), U"式記録(&S&ﾄ)"),
         ControlCommand::DataFile, 1),
    Runs(Button(Control::Cmd7_2, "Cmd7(2)", kWindow, {5010, 2400, 1065, 240}, U" 変数読込(&I&ﾆ)"), ControlCommand::DataFile, 2),
    Runs(Button(Control::Cmd7_3, "Cmd7(3)", kWindow, {6060, 2400, 1170, 240}, U" 変数記録(&W&ﾃ)"), ControlCommand::DataFile, 3),

    Names(Runs(Wrapping(Label(Control::Lbl3, "Lbl3", kWindow, {0, 2640, 315, 1065}, U"組込み関数", kWhite, kPanelLabel)),
         ControlCommand::FunctionLabel), Control::List3),
    MakeFunctionList(),
    Names(Runs(Wrapping(Label(Control::Lbl4, "Lbl4", kWindow, {5040, 2670, 345, 1065}, U"変数一覧", kWhite, kPanelLabel)),
         ControlCommand::VariableLabel), Control::List4),
    List(Control::List4, "List4", {5340, 2640, 3615, 1110}, true),
    Runs(Button(Control::Cmd4_1, "Cmd4(1)", kWindow, {6990, 2640, 870, 225}, U" 行消除(&D&ｼ)", {kGothic, 0, false}, false),
         ControlCommand::DeleteVariableRows),
    // Designed visible; the window's load hides it with the other three.
    Runs(Button(Control::Cmd4_2, "Cmd4(2)", kWindow, {7860, 2640, 855, 225}, U" 全消除(&C&ｿ)"), ControlCommand::ClearVariables),
    Raised(Purpose(Runs(Button(Control::CmD11, "CmD11", kWindow, {0, 3570, 375, 210}, U"(&U&ﾅ)"), ControlCommand::FunctionLabel), U"組込み関数とユーザ関数の切替")),
    Raised(Purpose(Runs(Button(Control::Cmd13, "Cmd13", kWindow, {5040, 3540, 375, 210}, U"(&M&ﾓ)"), ControlCommand::VariableLabel), U"数値変数と文字列変数の切替")),

    Purpose(MakeFrame(Control::Frm2, "Frm2", {0, 3720, 8925, 1575}, 0x00404040, false), U"キーボード"),
}};

// A row is found by its control's number, so the rows must keep the order
// of the enum; a command's focus step is one fact, so every row that runs it
// must say the same. The compiler checks both.
constexpr bool RowsFollowTheControls() {
  // This check runs during compilation. If two rows were swapped, the first index whose row
  // carries another id returns false and the build stops with the message below.
  for (size_t i = 0; i < kRows.size(); ++i)
    if (kRows[i].id != i) return false;
  return true;
}
static_assert(RowsFollowTheControls(), "control rows out of the order of Control");

constexpr bool CommandsAgreeOnFocus() {
  // Every pair of rows is compared, which costs nothing at run time. Rows with
  // ControlCommand::None count as one command too: frames, lists, Shape1, Txt1, Lbl5 and Label1
  // must share one focusAfter, and they do because none of them sets it.
  for (const ControlRow& row : kRows)
    for (const ControlRow& other : kRows)
      if (row.command == other.command && row.focusAfter != other.focusAfter) return false;
  return true;
}
static_assert(CommandsAgreeOnFocus(), "two controls run one command with different focus steps");

}  // namespace

// Copy of the checked array, so whatever the front end builds from has passed both static_asserts.
const std::array<ControlRow, kControlCount> kControls = kRows;

// Returns the focus step of the first row naming the command; the static_assert makes every other
// such row agree. A command that no row names gets Stays.
FocusAfter FocusAfterCommand(ControlCommand command) {
  for (const ControlRow& row : kRows)
    if (row.command == command) return row.focusAfter;
  return FocusAfter::Stays;
}

// Maps the panel to its list control, then finds the label whose `names` points at it: List2 gives
// Lbl2, List3 gives Lbl3 and List4 gives Lbl4. Any panel other than List2 or List3 is taken as
// List4, and with no such label the list control itself is returned.
Control LabelOf(Panel panel) {
  const auto list = panel == Panel::List2 ? Control::List2 : panel == Panel::List3 ? Control::List3 : Control::List4;
  for (const ControlRow& row : kRows)
    if (row.names == list) return static_cast<Control>(row.id);
  return list;
}

namespace {

constexpr Colour kDialogBack = 0x00C0FFC0;  // light green: red C0, green FF, blue C0

// The three boxes share their left edge, width and height; only `top` differs: 180, 540 and 900 in
// kDialogRows, each 360 below the last.
constexpr ControlRow CheckBox(SaveAndExitControl id, std::string_view name, int top, std::u32string_view caption) {
  ControlRow spec{IdOf(id), name, ControlKind::CheckBox, std::nullopt, {360, top, 3615, 300}, caption};
  spec.background = kDialogBack;
  return spec;
}

}  // namespace

const DialogRow kSaveAndExitDialog{U"ファイル記録と終了", 4425, 2220, kDialogBack};

namespace {

// The design gives the boxes one under the other and the buttons side by
// side below them; these places fit the dialog's client area.
constexpr std::array<ControlRow, 5> kDialogRows = {{
    CheckBox(SaveAndExitControl::Chk1_1, "Chk1(1)", 180, U"入力式の記録"),
    CheckBox(SaveAndExitControl::Chk1_2, "Chk1(2)", 540, U"ユーザ関数の記録"),
    CheckBox(SaveAndExitControl::Chk1_3, "Chk1(3)", 900, U"変数の記録"),
    Button(SaveAndExitControl::Ok, "Cmd1", kWindow, {480, 1320, 1455, 375}, U"ＯＫ"),
    Button(SaveAndExitControl::Cancel, "Cmd2", kWindow, {2280, 1320, 1455, 375}, U"ｷｬﾝｾﾙ"),
}};

// This is the same order check as for kRows: the SaveAndExitControl values from Chk1_1 to Cancel
// must equal their row indices 0 to 4.
constexpr bool DialogRowsFollowTheirEnum() {
  for (size_t i = 0; i < kDialogRows.size(); ++i)
    if (kDialogRows[i].id != i) return false;
  return true;
}
static_assert(DialogRowsFollowTheirEnum(), "dialog rows out of the order of SaveAndExitControl");

}  // namespace

// Copy of the checked dialog rows, exported after the order check above has passed.
const std::array<ControlRow, 5> kSaveAndExitControls = kDialogRows;

}  // namespace orvel
