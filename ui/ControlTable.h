// The controls of the main window and of the save-and-exit dialog as data:
// name, kind, design rectangle in twips, caption, colours, font and
// visibility. The window builds every widget from these tables and names it
// after its control; nothing about a control is written twice.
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

struct FontSpec {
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

struct ControlSpec {
  std::string_view name;  // as the designs name it: "Txt1", "Cmd1(3)", "KEY(54)"
  ControlKind kind;
  std::optional<Control> container;  // Frm1 or Frm2; none: the window itself
  TwipRect rect;
  std::u32string_view caption;
  std::u32string_view alternateCaption = {};     // the other caption a command gives it, if any
  std::optional<Colour> foreground = std::nullopt;  // text; for Shape1 the border
  std::optional<Colour> background = std::nullopt;  // for Shape1 the fill
  FontSpec font{kGothic, 0, false};
  bool visible = true;
  bool border = false;       // labels: single border
  bool centred = false;      // labels: centred text
  bool wordWrap = false;     // labels: wrapping text
  bool multiSelect = false;  // lists: several rows selected by clicking
  int borderWidth = 0;       // Shape1: pixels, drawn inside
  ControlCommand command = ControlCommand::None;  // what a click runs
  int argument = 0;                               // its index or step
};

// The main window `ORVEL`.
struct WindowSpec {
  std::u32string_view caption;  // shown from the window's load on
  int clientWidth, clientHeight;
  int left, top;
  Colour background;
  int outerDesignWidth;  // the outer width at which nothing stretches
};
extern const WindowSpec kMainWindow;

// Indexed by Control.
extern const std::array<ControlSpec, kControlCount> kControls;
inline const ControlSpec& SpecOf(Control control) { return kControls[static_cast<size_t>(control)]; }

// The save-and-exit dialog Form1: its window, then its controls in the order
// Chk1(1), Chk1(2), Chk1(3), Cmd1 (OK, the default button), Cmd2 (Cancel).
struct DialogSpec {
  std::u32string_view caption;
  int outerWidth, outerHeight;
  Colour background;
};
extern const DialogSpec kSaveAndExitDialog;
enum class SaveAndExitControl : uint8_t { Chk1_1, Chk1_2, Chk1_3, Ok, Cancel };
extern const std::array<ControlSpec, 5> kSaveAndExitControls;

}  // namespace orvel
