// The layout of the main window: the design geometry recorded once, and the
// rectangles of every control for an outer window size, as a pure function.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/Modes.h"
#include "engine/WindowControls.h"

namespace orvel {

// A rectangle in pixels, relative to the control's container.
struct PixelRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// Every control's design rectangle in pixels (twips divided by the twips per
// pixel, rounded), recorded when the window is loaded; a resize always
// starts from these.
struct DesignGeometry {
  std::array<PixelRect, kControlCount> rects{};
};
DesignGeometry RecordDesignGeometry(double twipsPerPixel);

// What the keyboard setting gives the window: its outer height in twips,
// whether the keyboard frame Frm2 shows, and the height the resize measures
// the extra height from (0: no vertical adjustment).
struct KeyboardModeLook {
  int windowHeight;
  bool keyboardShown;
  int heightBase;
};
KeyboardModeLook KeyboardModeLookOf(KeyboardMode keyboardMode);

// Every control's rectangle for the outer size in twips. Half of the extra
// height goes to the history band and half to the function band; the extra
// width widens the input box and the history list and moves the buttons at
// their right, and is shared between the function and variable lists. A
// height that would go below zero is held at zero; half pixels of the shared
// width are rounded to the even pixel, as the window takes whole pixels.
std::array<PixelRect, kControlCount> Resize(const DesignGeometry& design, KeyboardMode keyboardMode,
                                            int outerWidth, int outerHeight, double twipsPerPixel);

// A twip measure in pixels, rounded: the one conversion the window uses.
int TwipsToPixels(double twips, double twipsPerPixel = 15);

}  // namespace orvel
