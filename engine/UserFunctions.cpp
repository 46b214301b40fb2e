#include "engine/Engine.h"
#include "engine/PanelRows.h"
#include "engine/Text.h"

namespace orvel {

namespace {

// The head identifies a function: its text up to and including the first "(".
// A definition without "(" has no head; it is kept as its own entry and
// known by its whole text.
std::u32string_view HeadOf(std::u32string_view definition) {
  size_t open = definition.find(U'(');
  return open == std::u32string_view::npos ? std::u32string_view{} : definition.substr(0, open + 1);
}

int FindByHead(const CalculatorState& state, std::u32string_view definition) {
  std::u32string_view head = HeadOf(definition);
  for (int slot = 1; slot <= state.UserFunctions.Count(); ++slot) {
    const std::u32string& entry = state.UserFunctions[slot];
    if (head.empty() ? EqualText(entry, definition)
                     : (!HeadOf(entry).empty() && EqualText(HeadOf(entry), head)))
      return slot;
  }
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
      complain(std::u32string(1, c) + U" がおかしい");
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
      if (++closing > opening) complain(U" カッコの対が正しくない");
    } else if (c == U'=') {
      if (opening != 1 || closing != 1 || passedEquals) complain(U"引数が正しくありません");
      else passedEquals = true;
    } else if (c == U'*' || c == U'/' || c == U'+' || c == U'-' || c == U'\\' || c == U'^' ||
               c == U'%') {
      if (!passedEquals) complain(U"引数の中に演算子があります");
    } else if (c == U':' || c == U'&' || c == U'"') {
      if (!passedEquals) complain(U"引数の中に許されない文字があります");
    } else if (c == U'~') {
      complain(U"許されない文字があります");
    }
  }

  if (!failed) StoreUserFunction(state, frontend, first);
  ShowUserFunctions(state, frontend, Panel::List2);
}

int StoreUserFunction(CalculatorState& state, Frontend& frontend, std::u32string_view definition) {
  if (int slot = FindByHead(state, definition)) {
    state.UserFunctions[slot].assign(definition);
    return slot;
  }
  if (state.UserFunctions.Full()) {
    ShowDefinitionMessage(frontend, U"関数が一杯です（2048個まで）。");
    return 0;
  }
  return state.UserFunctions.Append(std::u32string(definition));
}

int FindUserFunction(const CalculatorState& state, std::u32string_view name) {
  std::u32string_view trimmed = TrimView(name);
  if (trimmed.empty()) return 0;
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
