/*
 * Checks user functions, which are held in the state's UserFunctions store, indexed from one.
 * DefineUserFunction checks a definition, normalises it and then stores it, replacing any entry
 * with the same head. StoreUserFunction stores without checks, FindUserFunction and
 * RemoveUserFunction locate and remove entries, and ExpandUserFunctions puts bodies into a
 * formula. The List2 panel shows the stored definitions.
 */
#include <gtest/gtest.h>

#include "RecordingFrontend.h"

using namespace orvel;
using orvel::testing::Calculator;

namespace {
// Walks the store from index 1 to Count(), because the store is indexed from one.
std::vector<std::u32string> Definitions(const CalculatorState& state) {
  std::vector<std::u32string> out;
  for (int i = 1; i <= state.UserFunctions.Count(); ++i) out.push_back(state.UserFunctions[i]);
  return out;
}
}  // namespace

TEST(UserFunctions, DefinitionsAreCheckedAndStored) {
  Calculator calc;
  DefineUserFunction(calc.state, calc.frontend, U"F(X)=X^2");
  DefineUserFunction(calc.state, calc.frontend, U"G[X]=X");
  DefineUserFunction(calc.state, calc.frontend, U" H(X)=X, 1 ");
  // Stored text is normalised: square brackets become parentheses, outer blanks are dropped, and
  // the comma with its blank goes, so " H(X)=X, 1 " is kept as H(X)=X1.
  EXPECT_EQ(Definitions(calc.state), (std::vector<std::u32string>{U"F(X)=X^2", U"G(X)=X", U"H(X)=X1"}));
  EXPECT_TRUE(calc.frontend.messages.empty());
  // Three accepted definitions give three refills of List2, and its rows then match the store in
  // order.
  EXPECT_EQ(calc.frontend.RefillsOf(Panel::List2), 3);
  EXPECT_EQ(calc.frontend.RowsOf(Panel::List2), Definitions(calc.state));
  EXPECT_EQ(calc.Calc(U"F(3)"), 9);
  // F(1+2) gives 5, not 9, because the argument text replaces X without brackets, so the body
  // reads 1+2^2.
  EXPECT_EQ(calc.Calc(U"F(1+2)"), 5);
}

TEST(UserFunctions, RedefiningReplacesInPlace) {
  Calculator calc;
  DefineUserFunction(calc.state, calc.frontend, U"f(x)=x+1");
  DefineUserFunction(calc.state, calc.frontend, U"G(X)=X");
  DefineUserFunction(calc.state, calc.frontend, U"F(Y)=Y*2");
  // Heads match without regard to case, so F(Y)=Y*2 replaces f(x)=x+1 in its own first slot
  // instead of being appended after G.
  EXPECT_EQ(Definitions(calc.state), (std::vector<std::u32string>{U"F(Y)=Y*2", U"G(X)=X"}));
}

TEST(UserFunctions, RejectedDefinitions) {
  struct Case {
    std::u32string_view text;
    std::vector<std::u32string> details;
  } cases[] = {
      {U"F(X+1)=X", {U"引数の中に演算子があります"}},
      {U"F(X)(Y)=X", {U"引数が正しくありません"}},
      {U"F(X)=X~2", {U"許されない文字があります"}},
      {U"F(X)=X$", {U"$ がおかしい"}},
      {U"F(X))=X", {U" カッコの対が正しくない", U"引数が正しくありません"}},
      {U"F(&X)=X", {U"引数の中に許されない文字があります"}},
      {U"F(X)=X=1", {U"引数が正しくありません"}},
  };
  for (const auto& c : cases) {
    Calculator calc;
    DefineUserFunction(calc.state, calc.frontend, c.text);
    std::vector<std::u32string> expected;
    // Each detail follows the same heading line. The ")" case reports two details, and every
    // rejection leaves the store empty.
    for (const auto& d : c.details) expected.push_back(U"?? 関数式が不正 ?? \r\n" + d);
    EXPECT_EQ(calc.frontend.messages, expected) << ToUtf8(c.text);
    EXPECT_EQ(calc.state.UserFunctions.Count(), 0) << ToUtf8(c.text);
  }
}

TEST(UserFunctions, FindAndRemoveByHead) {
  Calculator calc;
  for (auto d : {U"F(X)=X", U"G(X)=X+1", U"FG(X)=1"}) StoreUserFunction(calc.state, calc.frontend, d);
  // Lookup trims blanks, ignores case and matches the whole head, so FG is found at 3 and is not
  // taken for F or G.
  EXPECT_EQ(FindUserFunction(calc.state, U" g "), 2);
  EXPECT_EQ(FindUserFunction(calc.state, U"FG"), 3);
  EXPECT_EQ(FindUserFunction(calc.state, U"H"), 0);
  RemoveUserFunction(calc.state, U"G(X)=X+1");
  EXPECT_EQ(Definitions(calc.state), (std::vector<std::u32string>{U"F(X)=X", U"FG(X)=1"}));
  // A user function hides a built-in function of the same name.
  StoreUserFunction(calc.state, calc.frontend, U"SIN(X)=X*10");
  EXPECT_EQ(calc.Calc(U"SIN(2)"), 20);
}

TEST(UserFunctions, DefinitionsWithoutBracketOrBody) {
  Calculator calc;
  // Without "(" a definition is its own entry, never replacing another, and
  // is removed by its whole text.
  StoreUserFunction(calc.state, calc.frontend, U"F(X)=X");
  StoreUserFunction(calc.state, calc.frontend, U"ABC");
  StoreUserFunction(calc.state, calc.frontend, U"XYZ");
  StoreUserFunction(calc.state, calc.frontend, U"ABC");
  EXPECT_EQ(Definitions(calc.state), (std::vector<std::u32string>{U"F(X)=X", U"ABC", U"XYZ"}));
  RemoveUserFunction(calc.state, U"ABC");
  EXPECT_EQ(Definitions(calc.state), (std::vector<std::u32string>{U"F(X)=X", U"XYZ"}));
  // Without "=" the body is empty.
  StoreUserFunction(calc.state, calc.frontend, U"G(X)");
  // G(5) expands to its empty body, leaving only "1+".
  EXPECT_EQ(ExpandUserFunctions(calc.state, calc.frontend, U"1+G(5)"), U"1+");
}

TEST(UserFunctions, AFullStoreRefusesANewDefinition) {
  Calculator calc;
  // Fills every slot. A new head is then refused with a single message, while F7, already stored
  // in slot 8, can still be replaced.
  for (int i = 0; i < kStoreSlots; ++i) calc.state.UserFunctions.Append(U"F" + FromUtf8(std::to_string(i)) + U"(X)=X");
  DefineUserFunction(calc.state, calc.frontend, U"NEW(X)=X");
  EXPECT_EQ(calc.frontend.messages.size(), 1u);
  DefineUserFunction(calc.state, calc.frontend, U"F7(X)=X*7");
  EXPECT_EQ(calc.state.UserFunctions[8], U"F7(X)=X*7");
}
