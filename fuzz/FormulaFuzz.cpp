// The request path under arbitrary input: each line is submitted as Enter in
// the input box would submit it, in the mode and settings the first byte picks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Text.h"
#include "storage/FunctionCatalogue.h"

namespace {

class NullFrontend : public orvel::Frontend {
 public:
  void ShowMessage(std::u32string_view) override {}
  void SetInputText(std::u32string_view) override {}
};

const orvel::FunctionCatalogue& Catalogue() {
  static const auto catalogue = [] {
    auto c = std::make_unique<orvel::FunctionCatalogue>();
    NullFrontend frontend;
    orvel::LoadFunctionCatalogue(*c, frontend, orvel::FindDataFile("ORVEL.CSV"));
    return c;
  }();
  return *catalogue;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto state = std::make_unique<orvel::CalculatorState>();
  state->Catalogue = Catalogue();
  NullFrontend frontend;
  uint8_t settings = data[0];
  state->AngleMode = (settings & 1) ? U"DEG" : U"RAD";
  state->DisplayMode = static_cast<char32_t>(U'1' + (settings >> 1) % 8);
  state->DigitCount = static_cast<int16_t>((settings >> 4) % 16);
  state->ResultWidth = (settings & 0x80) ? U'2' : U'1';
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    // A line beginning with a tab is a definition, with a vertical tab a
    // same-function input.
    state->CalcMode = 1;
    if (!line.empty() && line[0] == '\t') state->CalcMode = 3;
    if (!line.empty() && line[0] == '\v') state->CalcMode = 2;
    orvel::DispatchInput(*state, frontend, orvel::FromUtf8(line));
  }
  return 0;
}
