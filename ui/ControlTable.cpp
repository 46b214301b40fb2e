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

constexpr FontSpec kBarType{kGothic, 8.25, false};
constexpr FontSpec kDisplayLabelType{kGothic, 11.25, true};

constexpr ControlSpec Button(std::string_view name, std::optional<Control> in, TwipRect rect,
                             std::u32string_view caption, FontSpec font = {kGothic, 0, false},
                             bool visible = true) {
  ControlSpec spec{name, ControlKind::Button, in, rect, caption};
  spec.font = font;
  spec.visible = visible;
  return spec;
}

constexpr ControlSpec Label(std::string_view name, std::optional<Control> in, TwipRect rect,
                            std::u32string_view caption, std::optional<Colour> text, Colour back) {
  ControlSpec spec{name, ControlKind::Label, in, rect, caption};
  spec.foreground = text;
  spec.background = back;
  spec.centred = true;
  return spec;
}

constexpr ControlSpec List(std::string_view name, TwipRect rect, bool multiSelect) {
  ControlSpec spec{name, ControlKind::List, std::nullopt, rect, U""};
  spec.background = kListBack;
  spec.multiSelect = multiSelect;
  return spec;
}

constexpr ControlSpec WithAlternate(ControlSpec spec, std::u32string_view alternate) {
  spec.alternateCaption = alternate;
  return spec;
}
constexpr ControlSpec Bordered(ControlSpec spec) {
  spec.border = true;
  return spec;
}
constexpr ControlSpec Wrapping(ControlSpec spec) {
  spec.centred = false;
  spec.wordWrap = true;
  return spec;
}
// Centred and wrapping: the narrow, tall mode label shows its caption one
// character a line, as the wrapping labels of the lower band do.
constexpr ControlSpec CentredWrapping(ControlSpec spec) {
  spec.wordWrap = true;
  return spec;
}
constexpr ControlSpec Runs(ControlSpec spec, ControlCommand command, int argument = 0) {
  spec.command = command;
  spec.argument = argument;
  return spec;
}
constexpr ControlSpec Typed(ControlSpec spec, FontSpec font) {
  spec.font = font;
  return spec;
}

constexpr std::optional<Control> kBar = Control::Frm1;
constexpr std::optional<Control> kWindow = std::nullopt;

constexpr ControlSpec MakeFrame(std::string_view name, TwipRect rect, Colour back, bool visible) {
  ControlSpec spec{name, ControlKind::Frame, std::nullopt, rect, U""};
  spec.background = back;
  spec.visible = visible;
  return spec;
}

constexpr ControlSpec MakeShape() {
  ControlSpec spec{"Shape1", ControlKind::Shape, std::nullopt, {0, 240, 8955, 1095}, U""};
  spec.foreground = 0x00404000;
  spec.background = 0x0080FF80;
  spec.borderWidth = 3;
  return spec;
}

constexpr ControlSpec MakeInputBox() {
  ControlSpec spec{"Txt1", ControlKind::TextBox, std::nullopt, {90, 330, 8775, 915}, U""};
  spec.foreground = kWhite;
  spec.background = 0x00400000;
  spec.font = {kMincho, 12, true};
  return spec;
}

constexpr ControlSpec MakeFunctionList() {
  ControlSpec spec = List("List3", {300, 2640, 4785, 1110}, false);
  spec.foreground = kBlack;
  return spec;
}

// The main window's caption: the program's name and its version.
constexpr std::u32string_view kProgramName = U"高級関数電卓";
constexpr auto kMainWindowCaption = [] {
  std::array<char32_t, kProgramName.size() + kVersionText.size()> caption{};
  std::copy(kVersionText.begin(), kVersionText.end(), std::copy(kProgramName.begin(), kProgramName.end(), caption.begin()));
  return caption;
}();

}  // namespace

const WindowSpec kMainWindow{{kMainWindowCaption.data(), kMainWindowCaption.size()}, 8940, 5310, 870, 1365,
                             0x00808000, 9060};

// In the order of Control.
const std::array<ControlSpec, kControlCount> kControls = {{
    MakeFrame("Frm1", {0, 15, 8895, 225}, 0x00808080, true),
    Runs(Button("Cmd5", kBar, {0, 0, 975, 255}, U" RAD/DEG(&R&ｽ)", kBarType), ControlCommand::AngleButton),
    Runs(WithAlternate(Bordered(Label("Lbl1", kBar, {960, 0, 750, 255}, U"ラジアン", 0x00000080, 0x0080FFFF)),
                  U" 角度 "), ControlCommand::AngleLabel),
    Runs(Button("Cmd12", kBar, {1680, 0, 735, 255}, U" 終了(&Q&ﾀ)", kBarType), ControlCommand::Exit),
    Runs(Button("Cmd8", kBar, {2400, 0, 855, 255}, U" 式消去(&Z&ﾂ)", kBarType), ControlCommand::EraseInput),
    Runs(Button("Cmd10(1)", kBar, {3240, 0, 1065, 255}, U" ｸﾘｯﾌﾟから(&F&ﾊ)", kBarType), ControlCommand::Paste),
    Runs(Button("Cmd10(2)", kBar, {4290, 0, 915, 255}, U" ｸﾘｯﾌﾟヘ(&B&ｺ)", kBarType), ControlCommand::Copy),
    Runs(Button("Cmd9", kBar, {5190, 0, 915, 255}, U" ﾏｳｽｷｰ(&K&ﾉ)", kBarType), ControlCommand::KeyboardMode),
    Runs(Button("Cmd16", kBar, {6090, 0, 615, 255}, U" Top(&A&ﾁ)", kBarType), ControlCommand::WindowPosition),
    Runs(Button("Comd19", kBar, {6690, 0, 615, 255}, U"音声(&~)", kBarType), ControlCommand::Voice),
    [] {
      ControlSpec spec = Label("Label1", kBar, {7290, 0, 345, 285}, U"", std::nullopt, kBlack);
      spec.centred = false;
      return spec;
    }(),
    Runs(Button("Cmd17", kBar, {7620, 0, 675, 255}, U" Help(&H&ｸ)", kBarType), ControlCommand::Help),
    Runs(Button("Cmd6", kBar, {8280, 0, 615, 255}, U" Ver(&V&ﾋ)", kBarType), ControlCommand::Version),

    MakeShape(),
    MakeInputBox(),

    Runs(CentredWrapping(Label("Lbl2", kWindow, {0, 1350, 315, 1245}, U"入力式記録", kWhite, kPanelLabel)),
         ControlCommand::CalcMode),
    List("List2", {300, 1320, 7245, 1290}, true),
    Runs(Button("Cmd2(1)", kWindow, {5100, 1320, 1050, 225}, U" 行消除(&D&ｼ)", {kGothic, 0, false}, false),
         ControlCommand::DeleteHistoryRows),
    Runs(Button("Cmd2(2)", kWindow, {6150, 1320, 1050, 225}, U" 全消除(&C&ｿ)", {kGothic, 0, false}, false),
         ControlCommand::ClearHistory),
    Runs(WithAlternate(Button("Cmd1(0)", kWindow, {7530, 1320, 555, 255}, U" 全(&[&ﾟ)", kBarType), U"半(&[&ﾟ)"),
         ControlCommand::DisplayButton, 0),
    Typed(Bordered(Label("Lbl5", kWindow, {7980, 1290, 975, 315}, U"10進(,)", 0x00400040, kDisplayLabelBack)),
          kDisplayLabelType),
    Runs(Button("Cmd1(2)", kWindow, {7530, 1560, 705, 255}, U" 10進(&0&ﾜ)", kBarType), ControlCommand::DisplayButton, 2),
    Runs(Button("Cmd1(3)", kWindow, {8220, 1530, 705, 195}, U"，(&,&ﾈ)", kBarType), ControlCommand::DisplayButton, 3),
    Runs(Button("Cmd1(1)", kWindow, {7530, 1800, 705, 240}, U" 8進(&8&ﾕ)", kBarType), ControlCommand::DisplayButton, 1),
    Runs(Button("Cmd1(5)", kWindow, {8220, 1740, 705, 225}, U" 指数(&E&ｲ)", kBarType), ControlCommand::DisplayButton, 5),
    Runs(Button("Cmd1(4)", kWindow, {7530, 2040, 705, 270}, U" 16進(&6&ｵ)", kBarType), ControlCommand::DisplayButton, 4),
    Runs(Button("Cmd1(6)", kWindow, {8220, 1980, 705, 225}, U" 時間(&T&ｶ)", kBarType), ControlCommand::DisplayButton, 6),
    Runs(Button("Cmd1(7)", kWindow, {8220, 2220, 705, 210}, U"日付(&G&ｷ)", kBarType), ControlCommand::DisplayButton, 7),
    Runs(Button("Cmd15(1)", kWindow, {7530, 2310, 585, 165}, U"▲(&\\&ｰ)", kBarType), ControlCommand::DigitButton, 1),
    Runs(Button("Cmd15(2)", kWindow, {7530, 2460, 585, 195}, U"▼(&^&ﾍ)", kBarType), ControlCommand::DigitButton, 2),
    Runs(Typed(Label("Lbl6", kWindow, {8040, 2430, 885, 315}, U".桁", std::nullopt, kDisplayLabelBack),
          kDisplayLabelType), ControlCommand::DigitLabel),

    Runs(Button("Cmd3", kWindow, {0, 2400, 375, 240}, U"(&X&ｻ)"), ControlCommand::CalcMode),
    Runs(Button("Cmd18", kWindow, {360, 2400, 375, 240}, U"←"), ControlCommand::FunctionGroup, -1),
    Runs(Button("Cmd14", kWindow, {720, 2400, 1320, 240}, U" 関数切替→(&N&ﾐ)"), ControlCommand::FunctionGroup, 1),
    Runs(WithAlternate(Button("Cmd7(0)", kWindow, {2700, 2400, 1170, 240}, U"読込(&L&ﾘ)"), U"式読込(&L&ﾘ)"),
         ControlCommand::DataFile, 0),
    Runs(WithAlternate(Button("Cmd7(1)", kWindow, {3870, 2400, 1125, 240}, U"記録(&S&ﾄ)"), U"式記録(&S&ﾄ)"),
         ControlCommand::DataFile, 1),
    Runs(Button("Cmd7(2)", kWindow, {5010, 2400, 1065, 240}, U" 変数読込(&I&ﾆ)"), ControlCommand::DataFile, 2),
    Runs(Button("Cmd7(3)", kWindow, {6060, 2400, 1170, 240}, U" 変数記録(&W&ﾃ)"), ControlCommand::DataFile, 3),

    Runs(Wrapping(Label("Lbl3", kWindow, {0, 2640, 315, 1065}, U"組込み関数", kWhite, kPanelLabel)),
         ControlCommand::FunctionLabel),
    MakeFunctionList(),
    Runs(Wrapping(Label("Lbl4", kWindow, {5040, 2670, 345, 1065}, U"変数一覧", kWhite, kPanelLabel)),
         ControlCommand::VariableLabel),
    List("List4", {5340, 2640, 3615, 1110}, true),
    Runs(Button("Cmd4(1)", kWindow, {6990, 2640, 870, 225}, U" 行消除(&D&ｼ)", {kGothic, 0, false}, false),
         ControlCommand::DeleteVariableRows),
    // Designed visible; the window's load hides it with the other three.
    Runs(Button("Cmd4(2)", kWindow, {7860, 2640, 855, 225}, U" 全消除(&C&ｿ)"), ControlCommand::ClearVariables),
    Runs(Button("CmD11", kWindow, {0, 3570, 375, 210}, U"(&U&ﾅ)"), ControlCommand::FunctionLabel),
    Runs(Button("Cmd13", kWindow, {5040, 3540, 375, 210}, U"(&M&ﾓ)"), ControlCommand::VariableLabel),

    MakeFrame("Frm2", {0, 3720, 8925, 1575}, 0x00404040, false),
}};

namespace {

constexpr Colour kDialogBack = 0x00C0FFC0;  // light green: red C0, green FF, blue C0

constexpr ControlSpec CheckBox(std::string_view name, int top, std::u32string_view caption) {
  ControlSpec spec{name, ControlKind::CheckBox, std::nullopt, {360, top, 3615, 300}, caption};
  spec.background = kDialogBack;
  return spec;
}

}  // namespace

const DialogSpec kSaveAndExitDialog{U"ファイル記録と終了", 4425, 2220, kDialogBack};

// The design gives the boxes one under the other and the buttons side by
// side below them; these places fit the dialog's client area.
const std::array<ControlSpec, 5> kSaveAndExitControls = {{
    CheckBox("Chk1(1)", 180, U"入力式の記録"),
    CheckBox("Chk1(2)", 540, U"ユーザ関数の記録"),
    CheckBox("Chk1(3)", 900, U"変数の記録"),
    Button("Cmd1", kWindow, {480, 1320, 1455, 375}, U"ＯＫ"),
    Button("Cmd2", kWindow, {2280, 1320, 1455, 375}, U"ｷｬﾝｾﾙ"),
}};

}  // namespace orvel
