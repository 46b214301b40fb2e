// The user function store and function definition mode: a definition is
// checked (one head bracket, one "=", no operators among the parameters) and
// stored under its head, replacing an earlier one of the same name. Calls
// are expanded by the text stages (Preprocess.cpp).
#include "engine/Delimiters.h"
#include "engine/Engine.h"
#include "engine/PanelRows.h"
#include "engine/Text.h"

namespace orvel {

namespace {

// The head identifies a function: its text up to and including the first "(",
// so two definitions share a head when their names (FunctionName) are equal.
// A definition without "(" has no head; it is kept as its own entry and
// known by its whole text.
int FindByHead(const CalculatorState& state, std::u32string_view definition) {
  if (std::optional<std::u32string_view> name = FunctionName{}(definition))
    return state.UserFunctions.Find(*name);
  for (int slot = 1; slot <= state.UserFunctions.Count(); ++slot)
    if (EqualText(state.UserFunctions[slot], definition)) return slot;
  return 0;
}

}  // namespace

void DefineUserFunction(CalculatorState& state, Frontend& frontend, std::u32string_view text) {
  bool failed = false;
  auto complain = [&](std::u32string_view detail) {
    ShowDefinitionMessage(frontend, detail);
    failed = true;
  };

  // First pass: blanks and commas dropped, characters that cannot stand in a
  // definition reported and dropped.
  std::u32string first;
  for (char32_t c : TrimView(text)) {
    if (c == U' ' || c == U',' || c == U'､') continue;
    if (c == U'#' || c == U'$' || c == U'\'' || c == U'`' || c == U'@' || c == U'?') {
      complain(MessageWith(MessageKind::OddCharacter, std::u32string(1, c)));
      continue;
    }
    first.push_back(c);
  }

  // Second pass: one bracket pair of the head, one "=", no operators among
  // the parameters.
  int opening = 0, closing = 0;
  bool passedEquals = false;
  for (char32_t& c : first) {
    if (IsOpeningBracket(c)) {
      c = U'(';
      ++opening;
    } else if (IsClosingBracket(c)) {
      c = U')';
      if (++closing > opening) complain(MessageText(MessageKind::DefinitionBracketsUnbalanced));
    } else if (c == U'=') {
      if (opening != 1 || closing != 1 || passedEquals) complain(MessageText(MessageKind::OddParameters));
      else passedEquals = true;
    } else if (IsOperatorSign(c)) {
      if (!passedEquals) complain(MessageText(MessageKind::OperatorInParameters));
    } else if (IsLiteralMark(c)) {
      if (!passedEquals) complain(MessageText(MessageKind::ForbiddenInParameters));
    } else if (c == U'~') {
      complain(MessageText(MessageKind::ForbiddenCharacter));
    }
  }

  if (!failed) StoreUserFunction(state, frontend, first);
  ShowUserFunctions(state, frontend, Panel::List2);
}

int StoreUserFunction(CalculatorState& state, Frontend& frontend, std::u32string_view definition) {
  if (int slot = FindByHead(state, definition)) {
    state.UserFunctions.Replace(slot, std::u32string(definition));
    return slot;
  }
  if (state.UserFunctions.Full()) {
    ShowDefinitionMessage(frontend, MessageKind::FunctionStoreFull);
    return 0;
  }
  return state.UserFunctions.Append(std::u32string(definition));
}

int FindUserFunction(const CalculatorState& state, std::u32string_view name) {
  std::u32string_view trimmed = TrimView(name);
  if (trimmed.empty()) return 0;
  if (trimmed.find(U'(') == std::u32string_view::npos) return state.UserFunctions.Find(trimmed);
  // A name with "(" in it matches where the entry has one more "(" right
  // after it; the index only knows the text before the first.
  for (int slot = 1; slot <= state.UserFunctions.Count(); ++slot) {
    std::u32string_view entry = state.UserFunctions[slot];
    if (entry.size() > trimmed.size() && entry[trimmed.size()] == U'(' &&
        StartsWithText(entry, trimmed))
      return slot;
  }
  return 0;
}

void RemoveUserFunction(CalculatorState& state, std::u32string_view definition) {
  state.UserFunctions.RemoveAt(FindByHead(state, TrimView(definition)));
}

void ShowUserFunctions(CalculatorState& state, Frontend& frontend, Panel panel) {
  const auto& store = state.UserFunctions;
  ShowPanelRows(state, frontend, panel, store.Count(),
                [&](int i, std::u32string& row) { row = store[i + 1]; });
}

}  // namespace orvel
