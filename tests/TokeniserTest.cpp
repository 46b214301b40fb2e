/*
 * Checks Tokenise. It cuts a formula into upper-cased tokens held in the calculator state, reports
 * malformed formulas to the frontend, takes a leading name with "=" as the assignment target, and
 * sets the angle factors from the angle mode.
 */
#include <gtest/gtest.h>

#include "RecordingFrontend.h"

using namespace orvel;
using orvel::testing::Calculator;
using Tokens = std::vector<std::u32string>;

TEST(Tokeniser, CutsFormulasIntoTokens) {
  // Operator words are taken even inside a longer word, so "MODE" gives MOD then E. A time such as
  // 12:30 becomes one token prefixed with &T, and an exponent stays inside its number's token.
  struct Case {
    std::u32string_view text;
    Tokens tokens;
  } cases[] = {
      {U"1.5E-3", {U"1.5E-3"}},
      {U"EN-1", {U"EN", U"-", U"1"}},
      {U"7MOD3", {U"7", U"MOD", U"3"}},
      {U"MODE", {U"MOD", U"E"}},
      {U"12:30+1", {U"&T12:30", U"+", U"1"}},
      {U"&t1:30", {U"&T1:30"}},
      {U"sin(30)*2", {U"SIN", U"(", U"30", U")", U"*", U"2"}},
      {U"1e+5+.5e-1", {U"1E+5", U"+", U".5E-1"}},
      {U"[1|2]\\3%4^5", {U"[", U"1", U"|", U"2", U"]", U"\\", U"3", U"%", U"4", U"^", U"5"}},
      {U"\"H8+1", {U"\"H8", U"+", U"1"}},
  };
  for (const auto& c : cases) {
    Calculator calc;
    Tokenise(calc.state, calc.frontend, c.text);
    EXPECT_EQ(calc.Tokens(), c.tokens) << ToUtf8(c.text);
    EXPECT_TRUE(calc.frontend.messages.empty()) << ToUtf8(c.text);
  }
}

TEST(Tokeniser, AssignmentTarget) {
  Calculator calc;
  Tokenise(calc.state, calc.frontend, U"X=5");
  EXPECT_EQ(calc.Tokens(), Tokens{U"5"});
  ASSERT_GT(calc.state.AssignTarget, 0);
  EXPECT_EQ(calc.state.NumericVariables[calc.state.AssignTarget].name, U"X");

  // PI cannot be a variable, so the target is reset to 0 and only the right side is tokenised.
  Tokenise(calc.state, calc.frontend, U"PI=3");
  EXPECT_EQ(calc.state.AssignTarget, 0);
  EXPECT_EQ(calc.Tokens(), Tokens{U"3"});

  // An "=" after an operator is reported and dropped, so "1+2=3" is tokenised as 1+3, which Calc
  // evaluates to 4.
  Tokenise(calc.state, calc.frontend, U"1+2=3");
  EXPECT_EQ(calc.Tokens(), (Tokens{U"1", U"+", U"3"}));
  ASSERT_EQ(calc.frontend.messages.size(), 1u);
  EXPECT_EQ(calc.frontend.messages[0], U"?? 計算式が不正 ?? \r\n = がおかしい");
  EXPECT_DOUBLE_EQ(calc.Calc(U"1+2=3"), 4);
}

TEST(Tokeniser, BracketMessages) {
  Calculator calc;
  Tokenise(calc.state, calc.frontend, U")1(");
  EXPECT_EQ(calc.frontend.messages, std::vector<std::u32string>{U"?? 計算式が不正 ?? \r\n (）カッコの対が正しくありません"});
  calc.frontend.messages.clear();
  Tokenise(calc.state, calc.frontend, U"(1+2");
  EXPECT_EQ(calc.frontend.messages, std::vector<std::u32string>{U"?? 計算式が不正 ?? \r\n （）カッコの対が正しくありません"});
  EXPECT_EQ(calc.Tokens(), (Tokens{U"(", U"1", U"+", U"2"}));
}

TEST(Tokeniser, AngleFactorsFromTheFifteenDigitPi) {
  Calculator calc;
  calc.state.Settings.AngleMode = AngleMode::Degrees;
  Tokenise(calc.state, calc.frontend, U"1");
  // Both factors are compared exactly because they come from a fifteen-digit pi rather than the
  // full double constant.
  EXPECT_EQ(calc.state.AngleArgumentFactor, 0.017453292519943278);
  EXPECT_EQ(calc.state.AngleResultFactor, 57.29577951308238);
  calc.state.Settings.AngleMode = AngleMode::Radians;
  Tokenise(calc.state, calc.frontend, U"1");
  EXPECT_EQ(calc.state.AngleArgumentFactor, 1.0);
  EXPECT_EQ(calc.state.AngleResultFactor, 1.0);
}
