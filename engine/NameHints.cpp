/*
 * Finds the new variables that the last calculation's tokens show directly before an opening
 * bracket, and builds one hint text for each. CallHints takes these names from
 * VariablesCalledAsFunctions. A name that the user-function store finds gets a note that it was
 * not expanded. Any other name gets up to three catalogue names from ClosestBuiltinNames, ranked
 * by an edit distance that ignores case.
 */
#include "engine/NameHints.h"

#include <algorithm>
#include <tuple>

#include "engine/CatalogueSearch.h"
#include "engine/Delimiters.h"
#include "engine/Text.h"

namespace orvel {

namespace {

// Levenshtein distance over capitals, one row at a time.
size_t EditDistance(std::u32string_view a, std::u32string_view b) {
  // Only one row of the table is kept: row[j] is the distance between the first i letters of a and
  // the first j of b. diagonal holds the previous row's row[j-1], saved before it is overwritten.
  // Example: "SIM" against "sin" ends at 1, one change.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      size_t change = diagonal + (ToCapital(a[i - 1]) == ToCapital(b[j - 1]) ? 0 : 1);
      row[j] = std::min({above + 1, row[j - 1] + 1, change});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::vector<std::u32string> ClosestBuiltinNames(const FunctionCatalogue& catalogue,
                                                std::u32string_view name, size_t count) {
  // More than half the name changed is no longer a slip of the keys.
  const size_t limit = std::max<size_t>(1, (name.size() + 1) / 2);
  // Tuples sort by distance first, then false (the candidate begins with the name) before true,
  // then by the name's text.
  std::vector<std::tuple<size_t, bool, std::u32string>> found;
  // The catalogue's names are counted from 1 to count.
  for (int i = 1; i <= catalogue.count; ++i) {
    std::u32string_view candidate = TemplateName(catalogue.names[static_cast<size_t>(i)]);
    size_t distance = EditDistance(name, candidate);
    // A name changed in every character keeps nothing of what was typed.
    if (distance <= limit && distance < name.size()) found.emplace_back(distance, !StartsWithText(candidate, name), candidate);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::u32string> names;
  for (size_t i = 0; i < found.size() && i < count; ++i) names.push_back(std::get<2>(found[i]));
  return names;
}

std::vector<std::u32string> VariablesCalledAsFunctions(const CalculatorState& state, int firstNew) {
  std::vector<std::u32string> names;
  for (int slot = firstNew; slot <= state.NumericVariables.Count(); ++slot) {
    const std::u32string& name = state.NumericVariables[slot].name;
    // t stops one short of TokenCount, so t + 1 is still a token of the list. The break lists each
    // variable once, however often it is called.
    for (int t = 1; t < state.TokenCount; ++t) {
      const std::u32string& next = state.TokenList[static_cast<size_t>(t + 1)];
      if (EqualText(state.TokenList[static_cast<size_t>(t)], name) && !next.empty() &&
          IsOpeningBracket(next.front())) {
        names.push_back(name);
        break;
      }
    }
  }
  return names;
}

std::vector<std::u32string> CallHints(const CalculatorState& state, int firstNew) {
  std::vector<std::u32string> hints;
  for (const std::u32string& name : VariablesCalledAsFunctions(state, firstNew)) {
    if (state.UserFunctions.Find(name) != 0) {
      hints.push_back(name + U" はユーザ関数ですが、ユーザ関数の本体の中では展開されないため、値 0 の新しい変数として計算しました。");
      continue;
    }
    std::u32string hint = name + U" は関数名ではないため、値 0 の新しい変数として計算しました。";
    std::vector<std::u32string> close = ClosestBuiltinNames(state.Catalogue, name, 3);
    if (!close.empty()) {
      hint += U"近い関数名: ";
      // The separator goes between names only, never before the first.
      for (size_t i = 0; i < close.size(); ++i) hint += (i ? U", " : U"") + close[i];
    }
    hints.push_back(std::move(hint));
  }
  return hints;
}

}  // namespace orvel
