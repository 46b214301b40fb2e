// The numeric and string variable stores: names found or added case-blind,
// EN and PI seeded and never assigned, and the rows of the variable panel.
#include <algorithm>

#include "builtins/Arithmetic.h"
#include "engine/Engine.h"
#include "engine/PanelRows.h"
#include "engine/QuietEvaluation.h"
#include "engine/ReadingNotes.h"
#include "engine/ResultFormat.h"
#include "engine/Text.h"

namespace orvel {

namespace {

// An ASCII first character other than a capital letter cannot begin a name;
// letters outside ASCII (kana, kanji, ...) can. String names may begin with "$".
bool CanBeginName(char32_t first, bool allowDollar) {
  if (first >= 128) return true;
  if (first >= U'A' && first <= U'Z') return true;
  return allowDollar && first == U'$';
}

// What became of a name looked up.
enum class Lookup { Found, Added, Refused, StoreFull };

// `pretend` is set during a quiet evaluation: a new name is only noted
// there, so the store stays as it is but is full where the calculation would
// have filled it, and the new variable reads as slot 0 (empty, value 0), as a
// fresh one would.
template <class Store, class Entry>
int FindOrAdd(Store& store, Frontend& frontend, std::u32string_view name, bool allowDollar,
              Entry fresh, std::vector<std::u32string>* pretend, Lookup& lookup) {
  lookup = Lookup::Refused;
  if (name.empty() || !CanBeginName(ToCapital(name[0]), allowDollar)) return 0;
  lookup = Lookup::Found;
  if (int slot = store.Find(name)) return slot;
  const size_t noted = pretend ? pretend->size() : 0;
  if (pretend && std::any_of(pretend->begin(), pretend->end(),
                             [name](const std::u32string& added) { return EqualText(added, name); }))
    return 0;
  if (static_cast<size_t>(store.Count()) + noted >= kStoreSlots) {
    lookup = Lookup::StoreFull;
    ShowFormulaMessage(frontend, MessageKind::VariableStoreFull);
    return 0;
  }
  if (pretend) {
    pretend->emplace_back(name);
    return 0;
  }
  lookup = Lookup::Added;
  fresh.name.assign(name);
  return store.Append(std::move(fresh));
}

}  // namespace

int FindOrAddNumericVariable(CalculatorState& state, Frontend& frontend, std::u32string_view name) {
  if (EqualText(name, U"PI") || EqualText(name, U"EN")) return 0;
  Lookup lookup;
  int slot = FindOrAdd(state.NumericVariables, frontend, name, false, NumericVariable{},
                       state.QuietRun ? &state.QuietRun->pretendNumeric : nullptr, lookup);
  // A note on the input's reading may have to name a variable made by
  // reading it, or say why "!5" read as 0.
  if (lookup == Lookup::Added) CueReadingNote(state, kVariableAdded);
  else if (lookup == Lookup::Refused && !name.empty()) CueReadingNote(state, kNameRefused);
  return slot;
}

int FindOrAddStringVariable(CalculatorState& state, Frontend& frontend, std::u32string_view name) {
  Lookup lookup;
  return FindOrAdd(state.StringVariables, frontend, name, true, StringVariable{},
                   state.QuietRun ? &state.QuietRun->pretendString : nullptr, lookup);
}

double ReadNumericVariable(CalculatorState& state, Frontend& frontend, std::u32string_view name) {
  if (state.QuietRun && state.QuietRun->variable && EqualText(name, state.QuietRun->variable->name))
    return state.QuietRun->variable->value;
  return state.NumericVariables[FindOrAddNumericVariable(state, frontend, name)].value;
}

void RemoveNumericVariable(CalculatorState& state, std::u32string_view name) {
  state.NumericVariables.RemoveAt(state.NumericVariables.Find(name));
}

void RemoveStringVariable(CalculatorState& state, std::u32string_view name) {
  state.StringVariables.RemoveAt(state.StringVariables.Find(name));
}

void ResetNumericVariables(CalculatorState& state, Frontend& frontend) {
  SeedNumericVariables(state);
  ShowNumericVariables(state, frontend);
}

void SeedNumericVariables(CalculatorState& state) {
  state.NumericVariables.Clear();
  state.NumericVariables.Append({U"EN", kEn});
  state.NumericVariables.Append({U"PI", kPi});
}

void ClearStringVariables(CalculatorState& state, Frontend& frontend) {
  state.StringVariables.Clear();
  ShowStringVariables(state, frontend);
}

// The label above the variable panel for each kind of variable.
constexpr Look kNumericVariablesLook{U"数値変数", 0x00FFFFFF, 0x00008000};
constexpr Look kStringVariablesLook{U"文字変数", 0x00FFFFFF, 0x00800080};

// Newest variable at the top.
void ShowNumericVariables(CalculatorState& state, Frontend& frontend) {
  state.StringVariableView = false;
  frontend.ShowLook(Control::Lbl4, kNumericVariablesLook);
  const auto& store = state.NumericVariables;
  const int count = store.Count();
  ShowPanelRows(state, frontend, Panel::List4, count, [&](int i, std::u32string& row) {
    const NumericVariable& variable = store[count - i];
    row = variable.name;
    row += U'=';
    row += GeneralNumberText(variable.value);
  });
}

void ShowStringVariables(CalculatorState& state, Frontend& frontend) {
  state.StringVariableView = true;
  frontend.ShowLook(Control::Lbl4, kStringVariablesLook);
  const auto& store = state.StringVariables;
  const int count = store.Count();
  ShowPanelRows(state, frontend, Panel::List4, count, [&](int i, std::u32string& row) {
    const StringVariable& variable = store[count - i];
    row = variable.name;
    row += U'=';
    row += variable.text;
  });
}

}  // namespace orvel
