// The modes and flags of the calculator, by name. The texts that stand for
// them in the settings file are turned into these in one place
// (storage/SettingsRecord.h). DisplayMode keeps the character of its
// setting, so it also holds a character that none of its names covers (a
// hand-edited setting), which the rules treat in their own way.
#pragma once

#include <cstdint>

namespace orvel {

// What a submitted input does.
enum class CalcMode : int16_t {
  Normal = 1,        // "入力式記録": calculate and record
  SameFunction = 2,  // "同関数計算": the input becomes the argument of the last function head
  Definition = 3,    // "関数作成": the input defines a user function
};

// How a result is written (DISFORM). Characters other than '1'..'7' are
// written as Separated.
enum class DisplayMode : char32_t {
  Octal = U'1',
  Decimal = U'2',
  Separated = U'3',  // decimal with thousands separators
  Hexadecimal = U'4',
  Exponent = U'5',
  Time = U'6',
  Date = U'7',
};

// What a data-file operation works on. Expressions and SameFunction are the
// CalcMode values in which the read and save buttons work on the expression
// file; Functions is the definition mode's kind.
enum class DataKind : int16_t {
  None = 0,
  Expressions = 1,
  SameFunctionExpressions = 2,
  Functions = 3,
  Variables = 5,
};

enum class DataVerb { Read, Write };

// Data-file operations without dialogs, questions or open-failure messages.
enum class QuietFlag : int16_t {
  Off = 0,
  On = 1,         // while start-up reads and the save-and-exit dialog writes
  Cancelled = 9,  // the save-and-exit dialog was cancelled: the window stays
};

// The voice read-out (SOUND_SW).
enum class VoiceMode : uint8_t {
  Words,   // "ON1": the integer part in words, then the decimals one by one
  Digits,  // "ON2": every character on its own
  Off,     // "OFF" and any other setting that does not begin with "ON"
  OtherOn, // a setting that begins with "ON" but is neither: read digit by
           // digit, shown black, written back as "ON1" by the voice button
};

// The display mode numbered 1 to 7, as the display buttons and the terminal's
// option count them ('1' octal .. '7' date); 0 is the character '0', which
// shows as Separated.
constexpr DisplayMode NumberedDisplayMode(int number) { return static_cast<DisplayMode>(U'0' + number); }

// The angle unit of the trigonometric functions (DEGRAD).
enum class AngleMode : uint8_t {
  Radians,  // "RAD", and every setting that is not "DEG"
  Degrees,  // "DEG"
};

// How much of the main window shows (MOUSEKEY); the first two characters of
// the setting decide.
enum class KeyboardMode : uint8_t {
  On,     // "ON": the on-screen keyboard shown
  Off,    // "OF...": the keyboard hidden
  Min,    // "MI...": the button bar and the input box alone
  Other,  // any other setting: shown as On without its vertical layout;
          // the keyboard button makes it On
};

// Whether the main window stays above all others (WINPOSITION).
enum class WindowPosition : uint8_t {
  Top,   // "TOP"
  Free,  // "FRE", and every setting that is not "TOP"
};

// Results in half-width or full-width characters (SIZE).
enum class ResultWidth : uint8_t {
  Half,  // "1", and every setting that is not "2"
  Full,  // "2"
};

// The data-file kind the read and save buttons work on in a calculation
// mode: the expression file in normal and same-function calculation, the
// function file in definition mode.
constexpr DataKind DataKindOfMode(CalcMode mode) {
  switch (mode) {
    case CalcMode::Normal: return DataKind::Expressions;
    case CalcMode::SameFunction: return DataKind::SameFunctionExpressions;
    case CalcMode::Definition: return DataKind::Functions;
  }
  return DataKind::None;
}

}  // namespace orvel
