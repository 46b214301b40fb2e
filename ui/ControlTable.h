// The controls of the main window and of the save-and-exit dialog as data:
// id, name, kind, design rectangle in twips, caption, colours, font,
// visibility, the command a click runs, what a screen reader is told, the
// panel a label names and where the focus goes after a click. The window
// builds every widget from these tables and names it after its control;
// nothing about a control is written twice.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/WindowControls.h"

namespace orvel {

enum class ControlKind { Frame, Button, Label, TextBox, List, Shape, CheckBox };

// A design rectangle in twips, relative to the control's container.
struct TwipRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TwipRect&) const = default;
};

struct FontRow {
  std::u32string_view name;
  double points = 0;  // 0: the window's default type
  bool bold = false;
};

inline constexpr std::u32string_view kGothic = U"ＭＳ Ｐゴシック";
inline constexpr std::u32string_view kMincho = U"ＭＳ Ｐ明朝";
// The window's default type.
inline constexpr double kDefaultPoints = 9;

// What a click on a control runs (ui/ControlCommands.h); the argument picks
// the member of a control array or the step.
enum class ControlCommand : uint8_t {
  None,
  AngleButton, AngleLabel, Exit, EraseInput, Paste, Copy, KeyboardMode, WindowPosition, Voice,
  DeleteHistoryRows, ClearHistory, DisplayButton, DigitButton, DigitLabel, CalcMode, FunctionGroup,
  DataFile, DeleteVariableRows, ClearVariables, FunctionLabel, VariableLabel, Help, Version,
};

// Where the focus goes once a control's command has run: it stays where the
// click left it, or goes back to the input box so that typing goes on.
enum class FocusAfter : uint8_t { Stays, Input };

struct ControlRow {
  uint8_t id;             // its number in its table's enum (Control, SaveAndExitControl)
  std::string_view name;  // as the designs name it: "Txt1", "Cmd1(3)", "KEY(54)"
  ControlKind kind;
  std::optional<Control> container;  // Frm1 or Frm2; none: the window itself
  TwipRect rect;
  std::u32string_view caption;
  std::u32string_view alternateCaption = {};     // the other caption a command gives it, if any
  std::optional<Colour> foreground = std::nullopt;  // text; for Shape1 the border
  std::optional<Colour> background = std::nullopt;  // for Shape1 the fill
  FontRow font{kGothic, 0, false};
  bool visible = true;
  bool border = false;       // labels: single border
  bool centred = false;      // labels: centred text
  bool wordWrap = false;     // labels: wrapping text
  bool multiSelect = false;  // lists: several rows selected by clicking
  int borderWidth = 0;       // Shape1: pixels, drawn inside
  ControlCommand command = ControlCommand::None;  // what a click runs
  int argument = 0;                               // its index or step
  FocusAfter focusAfter = FocusAfter::Stays;      // after the command has run
  // What a screen reader names the control by where its caption does not say
  // what it does (the input box, the indicator, the buttons named only by
  // an accelerator or an arrow); empty: named by its caption.
  std::u32string_view purpose = {};
  std::optional<Control> names = std::nullopt;  // labels: the panel whose name they show
  // Drawn above the controls after it in the table, whose frame would hide
  // its edge.
  bool raised = false;
};

// The main window `ORVEL`.
struct WindowRow {
  std::u32string_view caption;  // shown from the window's load on
  int clientWidth, clientHeight;
  int left, top;
  Colour background;
  int outerDesignWidth;  // the outer width at which nothing stretches
};
extern const WindowRow kMainWindow;

// Indexed by Control.
extern const std::array<ControlRow, kControlCount> kControls;
inline const ControlRow& RowOf(Control control) { return kControls[static_cast<size_t>(control)]; }

// Where the focus goes after `command`; the rows that run one command agree
// (the compiler checks it).
FocusAfter FocusAfterCommand(ControlCommand command);

// The label whose text names a panel.
Control LabelOf(Panel panel);

// The save-and-exit dialog Form1: its window, then its controls in the order
// Chk1(1), Chk1(2), Chk1(3), Cmd1 (OK, the default button), Cmd2 (Cancel).
struct DialogRow {
  std::u32string_view caption;
  int outerWidth, outerHeight;
  Colour background;
};
extern const DialogRow kSaveAndExitDialog;
enum class SaveAndExitControl : uint8_t { Chk1_1, Chk1_2, Chk1_3, Ok, Cancel };
extern const std::array<ControlRow, 5> kSaveAndExitControls;

}  // namespace orvel
