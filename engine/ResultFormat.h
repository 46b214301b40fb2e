// The texts of a calculated value: the result text in the seven display modes
// and the general number text of the variable panel and the variable file.
#pragma once

#include <string>

#include "engine/Modes.h"

namespace orvel {

// "." and digitCount "#" when digitCount > 0, else empty.
std::u32string DecimalTail(int digitCount);

// The result text of `value` in a display mode (a character of no mode is
// treated as Separated) with digitCount places (brought into 0..15), half-width.
// Writes into `out`, which is cleared first and whose capacity is reused, so
// a caller that keeps `out` alive formats without allocating.
//
// Octal and hexadecimal values outside the 32-bit signed range, and dates
// beyond 31 December 9999, are written as Separated instead, so the text always
// shows the value that was calculated.
void BuildResultText(double value, DisplayMode displayMode, int digitCount, std::u32string& out);

// The general number text of a double: at most 15 significant digits, no zero
// before the point of a magnitude below 1, exponent form ("E+"/"E-", at least
// two digits) for magnitudes from 1E+15 on and below 1E-4, one leading blank
// when the value is not negative. (" 3.14159265358979", " .5", "-2", " 1E+20")
std::u32string GeneralNumberText(double value);

}  // namespace orvel
