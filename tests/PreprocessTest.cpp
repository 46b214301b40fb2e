#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "RecordingFrontend.h"
#include "SmallStack.h"

using namespace orvel;
using orvel::testing::Calculator;

namespace {

std::u32string Repeat(std::u32string_view piece, int times) {
  std::u32string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// `name`(`name`(...`inner`...)) with `depth` calls.
std::u32string Nested(std::u32string_view name, int depth, std::u32string_view inner) {
  return Repeat(std::u32string(name) + U"(", depth) + std::u32string(inner) + std::u32string(depth, U')');
}

}  // namespace

TEST(Preprocess, NormalisesAndDropsBlanksAndCommas) {
  Calculator calc;
  EXPECT_DOUBLE_EQ(calc.Calc(U"1,234+1"), 1235);
  EXPECT_DOUBLE_EQ(calc.Calc(U"１２×３"), 36);
  EXPECT_DOUBLE_EQ(calc.Calc(U" 1 2 、3 "), 123);
  calc.Calc(U"1#2");
  EXPECT_EQ(calc.frontend.messages.at(0), U"?? 計算式が不正 ?? \r\n# がおかしい");
}

TEST(Preprocess, StringVariablesAreAssignedShownAndReplaced) {
  Calculator calc;
  EXPECT_EQ(calc.Submit(U"$A=1+2"), InputOutcome::StringStatement);
  EXPECT_EQ(calc.frontend.input, U"");
  EXPECT_EQ(calc.state.StringVariables[1].text, U"1+2");
  EXPECT_TRUE(calc.state.StringVariableView);
  EXPECT_EQ(calc.state.History.Count(), 0);
  EXPECT_DOUBLE_EQ(calc.Calc(U"$A*2"), 5);
  EXPECT_DOUBLE_EQ(calc.Calc(U"($A)*2"), 6);

  calc.Submit(U"$a");
  EXPECT_EQ(calc.frontend.input, U"$A=1+2");
  calc.Submit(U"$Q");
  EXPECT_EQ(calc.frontend.input, U"$Q=");
  EXPECT_EQ(calc.state.StringVariables.Count(), 2);
}

TEST(Preprocess, AssignmentNotAtTheStartIsReportedAndMade) {
  Calculator calc;
  calc.Submit(U"X$A=5, 6");
  EXPECT_EQ(calc.frontend.messages, std::vector<std::u32string>{U"?? 計算式が不正 ?? \r\n文字列変数が正しくありません"});
  EXPECT_EQ(calc.state.StringVariables[1].text, U"5, 6");
  EXPECT_EQ(calc.frontend.input, U"X");
}

TEST(Preprocess, UserFunctionCallsAreExpandedWithoutBrackets) {
  Calculator calc;
  StoreUserFunction(calc.state, calc.frontend, U"F(X;Y)=X*Y+X");
  StoreUserFunction(calc.state, calc.frontend, U"G(X)=X^2");
  EXPECT_EQ(ExpandUserFunctions(calc.state, calc.frontend, U"F(2;3)"), U"2*3+2");
  EXPECT_DOUBLE_EQ(calc.Calc(U"F(2;3)"), 8);
  EXPECT_EQ(ExpandUserFunctions(calc.state, calc.frontend, U"F(F(1;1);2)"), U"1*1+1*2+1*1+1");
  EXPECT_DOUBLE_EQ(calc.Calc(U"F(F(1;1);2)"), 5);
  EXPECT_DOUBLE_EQ(calc.Calc(U"G(1+2)"), 5);
  EXPECT_EQ(ExpandUserFunctions(calc.state, calc.frontend, U"Y=2*G(SIN(3))"), U"Y=2*SIN(3)^2");
  StoreUserFunction(calc.state, calc.frontend, U"H(X;Y)=X");
  EXPECT_DOUBLE_EQ(calc.Calc(U"H(5)"), 5);  // a missing argument is empty text
}

// Each argument lands where the body names it, whether the body takes the
// arguments in their order (written straight into place) or not, uses one
// twice, leaves one out or names one the call does not have.
TEST(Preprocess, ArgumentsLandWhereTheBodyNamesThem) {
  Calculator calc;
  StoreUserFunction(calc.state, calc.frontend, U"W(X)=(x+1)*2");
  StoreUserFunction(calc.state, calc.frontend, U"P(A;B;C)=A-C");
  StoreUserFunction(calc.state, calc.frontend, U"R(A;B)=B/A");
  StoreUserFunction(calc.state, calc.frontend, U"T(A;B)=A+B+A");
  const std::pair<std::u32string, std::u32string> cases[] = {
      {U"W(W(3))", U"((3+1)*2+1)*2"},
      {U"P(1;W(2);3)", U"1-3"},
      {U"P(1;2)", U"1-"},
      {U"P(1;2;3;4)", U"1-3"},
      {U"R(2;W(R(3;4)))", U"(4/3+1)*2/2"},
      {U"T(W(1);R(2;3))", U"(1+1)*2+3/2+(1+1)*2"},
      {U"1+W(5)*R(6;7)-P(8|9|10)", U"1+(5+1)*2*7/6-8-10"},
      {U"W(1)+W(", U"(1+1)*2+"},
  };
  for (const auto& [formula, expanded] : cases)
    EXPECT_EQ(ExpandUserFunctions(calc.state, calc.frontend, formula), expanded) << ToUtf8(formula);
}

// The expansion keeps its work area from formula to formula, but never a
// body: a function defined again is expanded with its new body.
TEST(Preprocess, AFunctionDefinedAgainIsExpandedWithItsNewBody) {
  Calculator calc;
  StoreUserFunction(calc.state, calc.frontend, U"F(X)=X+1");
  EXPECT_EQ(ExpandUserFunctions(calc.state, calc.frontend, U"F(F(2))"), U"2+1+1");
  StoreUserFunction(calc.state, calc.frontend, U"F(A;B)=B*A");
  EXPECT_EQ(ExpandUserFunctions(calc.state, calc.frontend, U"F(2;3)"), U"3*2");
  EXPECT_DOUBLE_EQ(calc.Calc(U"F(F(1;2);3)"), 6);
}

TEST(Preprocess, SameFunctionHeadIsTheFirstNameBeforeABracket) {
  Calculator calc;
  calc.Submit(U"2*SQR(4)+SIN(0)");
  EXPECT_EQ(calc.state.SameFunctionHead, U"SQR(");
  calc.Submit(U"ABC(1)");
  EXPECT_EQ(calc.state.SameFunctionHead, U"ABC(");
}

TEST(Preprocess, BracketMessagesOfTheExpansion) {
  Calculator calc;
  EXPECT_DOUBLE_EQ(calc.Calc(U"(1+2"), 3);
  // Once from the expansion, once from the tokeniser.
  EXPECT_EQ(calc.frontend.messages,
            std::vector<std::u32string>(2, U"?? 計算式が不正 ?? \r\n （）カッコの対が正しくありません"));
  calc.Calc(U")1(");
  EXPECT_EQ(calc.frontend.messages,
            std::vector<std::u32string>{U"?? 計算式が不正 ?? \r\n (）カッコの対が正しくありません"});
  StoreUserFunction(calc.state, calc.frontend, U"F(X)=X");
  calc.frontend.messages.clear();
  ExpandUserFunctions(calc.state, calc.frontend, U"F(1))");
  EXPECT_EQ(calc.frontend.messages.front(), U"?? 計算式が不正 ?? \r\n (）カッコの対が正しくありません");
}

TEST(Preprocess, ExplosiveExpansionIsCut) {
  Calculator calc;
  StoreUserFunction(calc.state, calc.frontend, U"F(X)=X+X+X+X");
  std::u32string formula;
  for (int i = 0; i < 30; ++i) formula += U"F(";
  formula += U"1";
  formula += std::u32string(30, U')');
  // What is left of it is still far beyond the token table: reported, and
  // not answered.
  EXPECT_EQ(RunCalculation(calc.state, calc.frontend, formula), InputOutcome::Refused);
  EXPECT_FALSE(calc.frontend.messages.empty());
  EXPECT_EQ(calc.frontend.messages.back(), U"?? 計算式が不正 ?? \r\n計算式が長すぎます（2048項目まで）。");
  EXPECT_EQ(calc.state.History.Count(), 0);
}

TEST(Preprocess, RepeatedParametersTakeTheFirstPositionAndHugeBodiesStayBounded) {
  Calculator calc;
  StoreUserFunction(calc.state, calc.frontend, U"F(X;X)=X*10");
  EXPECT_EQ(ExpandUserFunctions(calc.state, calc.frontend, U"F(2;3)"), U"2*10");
  // A long body called many times: the expansion stops at its bound instead
  // of building the body again for every call.
  std::u32string body = U"G(X)=X";
  for (int i = 0; i < 20000; ++i) body += U"+X";
  StoreUserFunction(calc.state, calc.frontend, body);
  std::u32string formula = U"G(1)";
  for (int i = 0; i < 20000; ++i) formula += U"+G(1)";
  std::u32string expanded = ExpandUserFunctions(calc.state, calc.frontend, formula);
  EXPECT_LE(expanded.size(), formula.size() + (1u << 16));
  EXPECT_EQ(expanded.substr(0, 6), U"1+1+1+");
}

// Nesting as deep as a formula of 2,048 tokens can hold expands fully; only
// runaway nesting stops, and says so. The deepest expansion fits a thread
// stack of 512 KB.
TEST(Preprocess, NestedCallsExpandFullyUpToARunawayBound) {
  orvel::testing::RunOnSmallStack([] {
    // The calculator itself, half a megabyte of tables, lives on the heap.
    auto owned = std::make_unique<Calculator>();
    Calculator& calc = *owned;
    StoreUserFunction(calc.state, calc.frontend, U"F(X)=X+1");
    StoreUserFunction(calc.state, calc.frontend, U"G(X)=X");
    EXPECT_DOUBLE_EQ(calc.Calc(Nested(U"F", 300, U"0")), 300);
    EXPECT_TRUE(calc.frontend.messages.empty());
    EXPECT_DOUBLE_EQ(calc.Calc(Nested(U"G", 682, U"7")), 7);
    EXPECT_TRUE(calc.frontend.messages.empty());

    calc.Calc(Nested(U"G", 5000, U"7"));
    const std::u32string overflow = U"?? 計算式が不正 ?? \r\n計算式が複雑すぎます（スタックあふれ）";
    EXPECT_EQ(std::count(calc.frontend.messages.begin(), calc.frontend.messages.end(), overflow), 1);
  }, 512 * 1024, 8);  // a level of the expansion takes 7 times the stack under ASan
}

// The bound on growth leaves a long formula without calls alone: 500 terms
// of 201 digits are 100,999 characters but only 999 tokens.
TEST(Preprocess, OnlyTheGrowthOfAnExpansionIsBounded) {
  Calculator calc;
  std::u32string term = U"1" + std::u32string(200, U'0');
  std::u32string formula = term + Repeat(U"+" + term, 499);
  EXPECT_NEAR(calc.Calc(formula), 5e202, 5e190);
  EXPECT_TRUE(calc.frontend.messages.empty());
}

// An input method types "＝", "：" and "；"; they work as "=", ":" and ";",
// while the " ＝ " of a shown result still marks where the result begins.
TEST(Preprocess, FullWidthEqualsColonAndSemicolon) {
  Calculator calc;
  EXPECT_DOUBLE_EQ(calc.Calc(U"１２：３０"), 12.5);
  EXPECT_NEAR(calc.Calc(U"ROUND(2.567；1)"), 2.6, 1e-12);

  calc.Submit(U"Ｘ＝３");
  EXPECT_EQ(calc.frontend.input, U"Ｘ＝３ ＝ 3.");
  int16_t variables = calc.state.NumericVariables.Count();
  EXPECT_EQ(calc.state.NumericVariables[variables].name, U"X");
  EXPECT_EQ(calc.state.NumericVariables[variables].value, 3);
  calc.Submit(calc.frontend.input);  // Enter on the shown result
  EXPECT_EQ(calc.frontend.input, U"Ｘ＝３ ＝ 3.");
  EXPECT_EQ(calc.state.NumericVariables.Count(), variables);

  calc.Submit(U"＄Ａ＝１；２");
  EXPECT_EQ(calc.state.StringVariables[1].name, U"$A");
  EXPECT_EQ(calc.state.StringVariables[1].text, U"1;2");
}
