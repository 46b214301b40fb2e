// The request path under arbitrary input: each line is submitted as Enter in
// the input box would submit it, in the mode and settings the first byte picks.
#include <cstddef>
#include <cstdint>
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
    orvel::DispatchInput(*state, frontend, orvel::FromUtf8(line));
  }
  return 0;
}
