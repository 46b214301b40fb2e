// The request path under arbitrary input: each line is submitted as Enter in
// the input box would submit it, in the mode and settings the first byte picks.
// What a calculation shows must hold up: its value is finite, and its result
// text, typed in again as a formula, gives the value it shows (within the
// places shown). A difference stops the run with both sides printed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Text.h"
#include "storage/FunctionCatalogue.h"

namespace {

class NullFrontend : public orvel::NullFrontend {
 public:
  void ShowMessage(std::u32string_view) override {}
  void SetInputText(std::u32string_view) override {}
};

// One state for the whole run, with the shipped catalogue, brought back to a
// fresh start before each input: building a new one (and copying the
// catalogue) per input would cost more than the calculations themselves.
orvel::CalculatorState& FreshState() {
  static orvel::CalculatorState* const state = [] {
    auto* s = new orvel::CalculatorState();
    NullFrontend frontend;
    orvel::LoadFunctionCatalogue(s->Catalogue, frontend, orvel::FindDataFile("ORVEL.CSV"));
    return s;
  }();
  NullFrontend frontend;
  state->History.Clear();
  state->UserFunctions.Clear();
  state->StringVariables.Clear();
  orvel::ResetNumericVariables(*state, frontend);
  state->SameFunctionHead.clear();
  state->LastExpression.clear();
  state->ResultText.clear();
  state->LastResult = 0;
  state->Statistics = {};
  state->Random = {};
  return *state;
}

[[noreturn]] void Fail(const char* what, std::u32string_view line, std::u32string_view shown, double value,
                       double again) {
  std::fprintf(stderr, "%s\n  line: %s\n  shown: %s\n  expected: %.17g\n  read back: %.17g\n", what,
               orvel::ToUtf8(line).c_str(), orvel::ToUtf8(shown).c_str(), value, again);
  std::abort();
}

// What the result text of `value` reads back as, typed in again, and how
// far the reading may lie from it: half a unit of the last place shown, and
// half a unit of the 15th significant digit (a result shows no more digits
// than that). An octal or hexadecimal text shows the 32-bit pattern of the
// nearest whole number, and a literal of 16 bits or fewer reads as a 16-bit
// number, so 36,494 shows as "&o107216" and reads back as -29,042: that is
// the reading expected. False where the text is not meant to read back: a
// date (it shows yyyymmdd), a time of a million hours or more, an exponent
// form rounded up past the largest double.
bool ReadBack(orvel::DisplayMode mode, int places, double value, double& expected, double& tolerance) {
  using orvel::DisplayMode;
  const double magnitude = std::fabs(value);
  const double lastPlace = 0.5 * std::pow(10.0, -places);
  const double digits = magnitude * 6e-15;
  expected = value;
  switch (mode) {
    case DisplayMode::Octal:
    case DisplayMode::Hexadecimal:
      if (value >= -2147483648.0 && value <= 2147483647.0) {
        const auto pattern = static_cast<uint32_t>(static_cast<int32_t>(std::nearbyint(value)));
        expected = pattern <= 0xFFFF ? static_cast<int16_t>(pattern) : static_cast<int32_t>(pattern);
        tolerance = 0;
        return true;
      }
      break;  // shown with separators
    case DisplayMode::Exponent:
      tolerance = lastPlace * magnitude * 1.000001 + digits;
      return magnitude < 1e307;
    case DisplayMode::Time:
      tolerance = (lastPlace + 1e-5) / 3600 + digits;
      return magnitude < 1e6;
    case DisplayMode::Date: return false;
    default: break;
  }
  tolerance = lastPlace * 1.000001 + digits;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  orvel::CalculatorState* state = &FreshState();
  NullFrontend frontend;
  uint8_t settings = data[0];
  state->Settings.AngleMode = (settings & 1) ? orvel::AngleMode::Degrees : orvel::AngleMode::Radians;
  state->Settings.DisplayMode = static_cast<orvel::DisplayMode>(U'1' + (settings >> 1) % 8);
  state->Settings.DigitCount = static_cast<int16_t>((settings >> 4) % 16);
  state->Settings.ResultWidth = (settings & 0x80) ? orvel::ResultWidth::Full : orvel::ResultWidth::Half;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    // A line beginning with a tab is a definition, with a vertical tab a
    // same-function input.
    state->CalcMode = orvel::CalcMode::Normal;
    if (!line.empty() && line[0] == '\t') state->CalcMode = orvel::CalcMode::Definition;
    if (!line.empty() && line[0] == '\v') state->CalcMode = orvel::CalcMode::SameFunction;
    const std::u32string text = orvel::FromUtf8(line);
    if (orvel::DispatchInput(*state, frontend, text) != orvel::InputOutcome::Calculated) continue;

    const double value = state->LastResult;
    if (!std::isfinite(value)) Fail("a calculation gave no finite value", text, state->ResultText, value, value);
    double expected = 0, tolerance = 0;
    if (!ReadBack(state->Settings.DisplayMode, state->Settings.DigitCount, value, expected, tolerance)) continue;
    // The result text as the user sees it, typed in again.
    const std::u32string shown = state->ResultText;
    state->CalcMode = orvel::CalcMode::Normal;
    if (orvel::DispatchInput(*state, frontend, shown) != orvel::InputOutcome::Calculated)
      Fail("a result text does not calculate", text, shown, value, 0);
    if (!(std::fabs(state->LastResult - expected) <= tolerance))
      Fail("a result text reads back as another value", text, shown, expected, state->LastResult);
  }
  return 0;
}
