// The data-file readers under arbitrary file contents: the stores stay within
// their slots with EN and PI first, and what was read is written and read
// back unchanged.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "ScratchFile.h"
#include "storage/DataFiles.h"

namespace {

class NullFrontend : public orvel::NullFrontend {
 public:
  void ShowMessage(std::u32string_view) override {}
  void SetInputText(std::u32string_view) override {}
};

bool SameStores(const orvel::CalculatorState& a, const orvel::CalculatorState& b) {
  if (a.History.Count() != b.History.Count() || a.UserFunctions.Count() != b.UserFunctions.Count() ||
      a.NumericVariables.Count() != b.NumericVariables.Count() ||
      a.StringVariables.Count() != b.StringVariables.Count())
    return false;
  for (int i = 1; i <= a.History.Count(); ++i)
    if (a.History[i] != b.History[i]) return false;
  for (int i = 1; i <= a.UserFunctions.Count(); ++i)
    if (a.UserFunctions[i] != b.UserFunctions[i]) return false;
  for (int i = 1; i <= a.NumericVariables.Count(); ++i)
    if (a.NumericVariables[i].name != b.NumericVariables[i].name) return false;
  for (int i = 1; i <= a.StringVariables.Count(); ++i)
    if (a.StringVariables[i].name != b.StringVariables[i].name ||
        a.StringVariables[i].text != b.StringVariables[i].text)
      return false;
  return true;
}

bool Clean(const orvel::CalculatorState& state) {
  auto clean = [](std::u32string_view text) { return text.find(U'\uFFFD') == std::u32string_view::npos; };
  for (int i = 1; i <= state.History.Count(); ++i)
    if (!clean(state.History[i])) return false;
  for (int i = 1; i <= state.UserFunctions.Count(); ++i)
    if (!clean(state.UserFunctions[i])) return false;
  for (int i = 1; i <= state.NumericVariables.Count(); ++i)
    if (!clean(state.NumericVariables[i].name)) return false;
  for (int i = 1; i <= state.StringVariables.Count(); ++i)
    if (!clean(state.StringVariables[i].name) || !clean(state.StringVariables[i].text)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = orvel::fuzzing::ScratchFile("orvel-data-fuzz").string();
  static const std::u32string fileName(file.begin(), file.end());
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  NullFrontend frontend;
  auto state = std::make_unique<orvel::CalculatorState>();
  for (int kind : {orvel::kExpressionKind, orvel::kFunctionKind, orvel::kVariableKind}) {
    state->CurrentKind = static_cast<int16_t>(kind);
    orvel::ReadDataFileText(*state, frontend, bytes, U"fuzz");
  }
  if (state->NumericVariables.Count() < 2 || state->NumericVariables[1].name != U"EN" ||
      state->NumericVariables[2].name != U"PI")
    __builtin_trap();

  // Only text that CP932 holds comes back as it went.
  if (!Clean(*state)) return 0;
  auto again = std::make_unique<orvel::CalculatorState>();
  state->QuietFlag = 1;
  again->QuietFlag = 1;
  for (int kind : {orvel::kExpressionKind, orvel::kFunctionKind, orvel::kVariableKind}) {
    state->CurrentKind = again->CurrentKind = static_cast<int16_t>(kind);
    if (!orvel::WriteDataFile(*state, frontend, fileName)) __builtin_trap();
    if (!orvel::ReadDataFile(*again, frontend, fileName)) __builtin_trap();
  }
  std::filesystem::remove(file);
  if (!SameStores(*state, *again)) __builtin_trap();
  return 0;
}
