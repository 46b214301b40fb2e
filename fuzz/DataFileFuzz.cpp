// The data-file readers under arbitrary file contents: the stores stay within
// their slots with EN and PI first, and what was read is written and read
// back unchanged: the texts exactly, the values as the file's 15 digits tell
// them (the largest doubles among them, seeded), and never an infinity or a
// NaN. All in memory: the bytes a save would write are read back
// directly, so the target reaches files of thousands of lines.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ResultFormat.h"
#include "storage/DataFiles.h"

namespace {

class NullFrontend : public orvel::NullFrontend {
 public:
  void ShowMessage(std::u32string_view) override {}
  void SetInputText(std::u32string_view) override {}
};

// A carriage return never stays inside an entry (a lone one ends a line),
// so what was read comes back exactly.
bool Same(std::u32string_view read, std::u32string_view written) { return read == written; }

bool SameStores(const orvel::CalculatorState& a, const orvel::CalculatorState& b) {
  if (a.History.Count() != b.History.Count() || a.UserFunctions.Count() != b.UserFunctions.Count() ||
      a.NumericVariables.Count() != b.NumericVariables.Count() ||
      a.StringVariables.Count() != b.StringVariables.Count())
    return false;
  for (int i = 1; i <= a.History.Count(); ++i)
    if (!Same(a.History[i], b.History[i])) return false;
  for (int i = 1; i <= a.UserFunctions.Count(); ++i)
    if (!Same(a.UserFunctions[i], b.UserFunctions[i])) return false;
  for (int i = 1; i <= a.NumericVariables.Count(); ++i) {
    if (!Same(a.NumericVariables[i].name, b.NumericVariables[i].name)) return false;
    // The file keeps 15 digits: read back, a value must give its text again.
    const double before = a.NumericVariables[i].value, after = b.NumericVariables[i].value;
    if (!std::isfinite(before) || !std::isfinite(after)) return false;
    if (orvel::GeneralNumberText(before) != orvel::GeneralNumberText(after)) return false;
  }
  for (int i = 1; i <= a.StringVariables.Count(); ++i)
    if (!Same(a.StringVariables[i].name, b.StringVariables[i].name) ||
        !Same(a.StringVariables[i].text, b.StringVariables[i].text))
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

// Two states for the whole run: a state holds thousands of strings, and
// building two per input cost more than reading the input. Each read clears
// the store it fills (the variable read seeds EN and PI anew), so every input
// still starts from empty stores.
orvel::CalculatorState& Kept(int which) {
  static orvel::CalculatorState* const states = new orvel::CalculatorState[2];
  return states[which];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  NullFrontend frontend;
  orvel::CalculatorState* state = &Kept(0);
  for (orvel::DataKind kind : {orvel::DataKind::Expressions, orvel::DataKind::Functions, orvel::DataKind::Variables}) {
    state->CurrentKind = kind;
    orvel::ReadDataFileText(*state, frontend, bytes, U"fuzz");
  }
  if (state->NumericVariables.Count() < 2 || state->NumericVariables[1].name != U"EN" ||
      state->NumericVariables[2].name != U"PI")
    __builtin_trap();

  // Only text that CP932 holds comes back as it went.
  if (!Clean(*state)) return 0;
  orvel::CalculatorState* again = &Kept(1);
  for (orvel::DataKind kind : {orvel::DataKind::Expressions, orvel::DataKind::Functions, orvel::DataKind::Variables}) {
    bool clean = true;
    std::string written = orvel::DataFileBytes(*state, kind, &clean);
    if (!clean) __builtin_trap();
    // Every carriage return is the first half of a line end.
    for (size_t at = written.find('\r'); at != std::string::npos; at = written.find('\r', at + 1))
      if (at + 1 >= written.size() || written[at + 1] != '\n') __builtin_trap();
    again->CurrentKind = kind;
    if (!orvel::ReadDataFileText(*again, frontend, written, U"again")) __builtin_trap();
  }
  if (!SameStores(*state, *again)) __builtin_trap();
  return 0;
}
