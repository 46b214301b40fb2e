#include "ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "ui/ControlTable.h"

namespace orvel {

namespace {

struct KeyboardModeRow {
  KeyboardMode mode;
  KeyboardModeLook look;
};
// On and Off are the outer heights at which the design client area shows
// everything, or everything but the keyboard; Min leaves the button bar and
// the input box, and measures extra height as Off does.
constexpr KeyboardModeRow kKeyboardModes[] = {
    {KeyboardMode::On, {5715, true, 5715}},
    {KeyboardMode::Off, {4190, false, 4190}},
    {KeyboardMode::Min, {1710, false, 4190}},
};
constexpr KeyboardModeLook kOtherKeyboardMode{5715, true, 0};

// Nearest whole number, a half to the even neighbour, within 16 bits.
int RoundToEven16(double value) {
  return static_cast<int>(std::clamp(std::nearbyint(value), -32768.0, 32767.0));
}

PixelRect& At(std::array<PixelRect, kControlCount>& rects, Control control) {
  return rects[static_cast<size_t>(control)];
}
const PixelRect& At(const std::array<PixelRect, kControlCount>& rects, Control control) {
  return rects[static_cast<size_t>(control)];
}

constexpr Control kDisplayButtons[] = {Control::Cmd1_0, Control::Cmd1_1, Control::Cmd1_2, Control::Cmd1_3,
                                       Control::Cmd1_4, Control::Cmd1_5, Control::Cmd1_6, Control::Cmd1_7};
constexpr Control kFileButtons[] = {Control::Cmd7_0, Control::Cmd7_1, Control::Cmd7_2, Control::Cmd7_3};

}  // namespace

int TwipsToPixels(double twips, double twipsPerPixel) { return RoundToEven16(twips / twipsPerPixel); }

DesignGeometry RecordDesignGeometry(double twipsPerPixel) {
  DesignGeometry design;
  for (size_t i = 0; i < kControlCount; ++i) {
    const TwipRect& t = kControls[i].rect;
    design.rects[i] = {TwipsToPixels(t.left, twipsPerPixel), TwipsToPixels(t.top, twipsPerPixel),
                       TwipsToPixels(t.width, twipsPerPixel), TwipsToPixels(t.height, twipsPerPixel)};
  }
  return design;
}

KeyboardModeLook KeyboardModeLookOf(KeyboardMode keyboardMode) {
  for (const KeyboardModeRow& row : kKeyboardModes)
    if (row.mode == keyboardMode) return row.look;
  return kOtherKeyboardMode;
}

std::array<PixelRect, kControlCount> Resize(const DesignGeometry& design, KeyboardMode keyboardMode,
                                            int outerWidth, int outerHeight, double twipsPerPixel) {
  const auto& d = design.rects;
  std::array<PixelRect, kControlCount> r = d;

  // Vertical: half of the extra height to the history band, half to the
  // function band.
  const int base = KeyboardModeLookOf(keyboardMode).heightBase;
  int b = 0;
  if (base > 0 && outerHeight > base / 2.0) b = RoundToEven16((outerHeight - base) / twipsPerPixel / 2);
  for (Control list : {Control::List2, Control::List3, Control::List4})
    At(r, list).height = std::max(0, At(d, list).height + b);
  At(r, Control::Frm2).top = At(d, Control::Frm2).top + 2 * b;
  const int buttonRowTop = At(d, Control::Cmd18).top + b;
  At(r, Control::Cmd14).top = buttonRowTop;
  At(r, Control::Cmd18).top = buttonRowTop;
  for (Control button : kFileButtons) At(r, button).top = buttonRowTop;
  At(r, Control::Lbl3).top = At(d, Control::Lbl3).top + b;
  for (Control control : {Control::Lbl4, Control::List3, Control::List4, Control::Cmd4_1, Control::Cmd4_2})
    At(r, control).top = At(d, Control::List3).top + b;
  for (Control control : {Control::CmD11, Control::Cmd13}) At(r, control).top = At(d, Control::CmD11).top + b;

  // Horizontal: the extra width widens the input box and the history list
  // and moves the buttons at their right; half of it each to the function
  // and the variable list.
  constexpr double kWidthThreshold = 0.3;
  const int designWidth = kMainWindow.outerDesignWidth;
  int e = 0;
  if (outerWidth > designWidth * kWidthThreshold) e = RoundToEven16((outerWidth - designWidth) / twipsPerPixel);
  for (Control control : {Control::Txt1, Control::Shape1, Control::List2})
    At(r, control).width = std::max(0, At(d, control).width + e);
  for (Control control : kDisplayButtons) At(r, control).left = At(d, control).left + e;
  for (Control control : {Control::Cmd2_1, Control::Cmd2_2, Control::Lbl5, Control::Lbl6, Control::Cmd15_1,
                          Control::Cmd15_2, Control::Cmd4_1, Control::Cmd4_2})
    At(r, control).left = At(d, control).left + e;

  const double f = e / 2.0;
  auto shifted = [f](int design) { return RoundToEven16(design + f); };
  At(r, Control::List3).width = std::max(0, shifted(At(d, Control::List3).width));
  At(r, Control::List4).left = shifted(At(d, Control::List4).left);
  At(r, Control::List4).width = std::max(0, shifted(At(d, Control::List4).width));
  for (Control button : kFileButtons) At(r, button).left = shifted(At(d, button).left);
  for (Control control : {Control::Lbl4, Control::Cmd13}) At(r, control).left = shifted(At(d, control).left);
  return r;
}

}  // namespace orvel
