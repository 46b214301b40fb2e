/*
 * Tests the calculator's evaluator mostly through tables. Each row builds a new Calculator,
 * evaluates one formula, and checks both the returned number and how many messages the recording
 * frontend collected. Other tests check exact message texts, the argument list that semicolon
 * segments fill, how names resolve to functions, constants or variables, that results stay finite,
 * and how long or deeply nested formulas end. The nesting tests run inside RunOnSmallStack with a
 * chosen stack size, and they keep the Calculator on the heap so its tables do not use that stack.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "RecordingFrontend.h"
#include "SmallStack.h"

using namespace orvel;
using orvel::testing::Calculator;

namespace {

// One expectation: the formula, the number Calc returns for it, and the message count after that
// single call.
struct ValueCase {
  std::u32string_view formula;
  double value;
  size_t messages;
};

// Failure labels need a std::string, so the formula is streamed as UTF-8.
std::string Utf8(std::u32string_view text) { return ToUtf8(text); }

// Joins piece times times; a count of zero or less gives an empty string.
std::u32string Repeat(std::u32string_view piece, int times) {
  std::u32string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace

TEST(Evaluator, PrecedenceSignsAndJuxtaposition) {
  // Malformed formulas still give a number, and the rows record it: "1)+2" gives 1 with three
  // messages, "5+1E999" gives 10 with one, and "2^(-3)" gives 0.125 while "2^-3" gives -2.
  const ValueCase cases[] = {
      {U"1+2*3", 7, 0},        {U"(1+2)*3", 9, 0},   {U"8/2/2", 2, 0},
      {U"2*3^2", 18, 0},       {U"2^3*2", 16, 0},    {U"-2^2", -4, 0},
      {U"(-2)^2", 4, 0},       {U"2^3^2", 512, 0},   {U"2^-3", -2, 0},
      {U"2^(-3)", 0.125, 0},   {U"2*-3", -6, 0},     {U"2--3", -1, 1},
      {U"2(3)", 5, 0},         {U"2*3(4)", 24, 0},   {U"7\\2", 3, 0},
      {U"-7\\2", -3, 0},       {U"7.5\\2", 4, 0},    {U"6.5\\2", 3, 0},
      {U"-7MOD3", -1, 0},      {U"50%200", 25, 0},   {U"2^7MOD5", 4, 0},
      {U"1;2;3", 3, 0},        {U"(1]", 1, 0},       {U"1)+2", 1, 3},
      {U"", 0, 0},             {U"2+", 2, 0},        {U"2^", 1, 0},
      {U"1;", 0, 0},           {U"2PI", 2, 0},       {U"3X", 3, 0},
      {U"1/0", 1, 1},          {U"PI", 3.14159265358979, 0},
      {U"PAI*2", 6.28318530717958, 0},                {U"EXN", 2.71828182845905, 0},
      {U"1.5E-3", 0.0015, 0},  {U"EN-1", 1.71828182845905, 0},
      {U"*3", 0, 1},           {U"2**3", 6, 1},      {U"2;;3", 3, 0},
      {U"1E999", 0, 1},        {U"5+1E999", 10, 1},
  };
  for (const ValueCase& c : cases) {
    // A new Calculator per row keeps one formula's messages out of the next row's count.
    Calculator calc;
    // EXPECT_DOUBLE_EQ allows only four units in the last place, so the PI and EXN rows pin the
    // constants to the digits written.
    EXPECT_DOUBLE_EQ(calc.Calc(c.formula), c.value) << Utf8(c.formula);
    EXPECT_EQ(calc.frontend.messages.size(), c.messages) << Utf8(c.formula);
  }
}

TEST(Evaluator, Literals) {
  // Hex of up to four digits reads as signed 16-bit ("&HFFFF" is -1, "&H8000" is -32768);
  // "&H10000" is 65536, and eight digits read as signed 32-bit. A bad era date still sums its
  // parts, so "\"H1234567" gives 1234567 + 10000*1988 with one message.
  const ValueCase cases[] = {
      {U"&HFF", 255, 0},          {U"&HFFFF", -1, 0},          {U"&H8000", -32768, 0},
      {U"&H10000", 65536, 0},     {U"&HFFFFFFFF", -1, 0},      {U"&O17", 15, 0},
      {U"&O177777", -1, 0},       {U"&H1G", 1, 1},             {U"&H", 0, 1},
      {U"&hff", 255, 0},          {U"12:30", 12.5, 0},         {U"&T1:30", 1.5, 0},
      {U"&T0:0:36", 0.01, 0},     {U"&T1:2:3:4", 1 + 2.0 / 60 + 3.0 / 3600 + 4.0 / 216000, 1},
      {U"\"H8", 1996, 0},         {U"\"H0801", 199601, 0},     {U"\"H080115", 19960115, 0},
      {U"\"S640107", 19890107, 0}, {U"\"0801", 199601, 0},     {U"\"X12", 12, 1},
      {U"\"R1", 2019, 0},         {U"\"R010501", 20190501, 0}, {U"\"r070115", 20250115, 0},
      {U"\"H1234567", 1234567 + 10000 * 1988.0, 1},            {U"\"H1A", 1 + 1988, 1},
      {U"1+&X5", 1, 1},           {U"7+&H100000000", 14, 1},
  };
  for (const ValueCase& c : cases) {
    Calculator calc;
    EXPECT_DOUBLE_EQ(calc.Calc(c.formula), c.value) << Utf8(c.formula);
    EXPECT_EQ(calc.frontend.messages.size(), c.messages) << Utf8(c.formula);
  }
}

TEST(Evaluator, AmpersandAloneGivesTwoMessagesAndNoOperand) {
  Calculator calc;
  EXPECT_DOUBLE_EQ(calc.Calc(U"2*&"), 2);
  // The lone & produces two messages; only the first text is checked.
  ASSERT_EQ(calc.frontend.messages.size(), 2u);
  EXPECT_EQ(calc.frontend.messages[0], U"?? 計算式が不正 ?? \n\n８／１６進数& がおかしい");
}

TEST(Evaluator, MessageTextsAndRecovery) {
  // One Calculator serves every call. After each Calc the list holds just that call's message, so
  // the list starts empty on every call.
  Calculator calc;
  calc.Calc(U"2--3");
  ASSERT_EQ(calc.frontend.messages.size(), 1u);
  EXPECT_EQ(calc.frontend.messages[0], U"?? 計算式が不正 ?? \n\n 演算符号 - がおかしい");
  calc.Calc(U"1+;2");
  ASSERT_EQ(calc.frontend.messages.size(), 1u);
  EXPECT_EQ(calc.frontend.messages[0], U"?? 計算式が不正 ?? \n\n 引数区切り ; がおかしい");
  calc.Calc(U"&H1G");
  EXPECT_EQ(calc.frontend.messages.at(0), U"?? 計算式が不正 ?? \n\n&h１６進数&H1G がおかしい");
  calc.Calc(U"\"X12");
  EXPECT_EQ(calc.frontend.messages.at(0), U"?? 計算式が不正 ?? \n\n和暦データ\"X12 元号がおかしい");
  calc.Calc(U"1/0");
  EXPECT_EQ(calc.frontend.messages.at(0),
            U"?? 計算式が不正 ?? \n\n0 で除算しました");
}

TEST(Evaluator, SegmentsFillTheArgumentList) {
  Calculator calc;
  EXPECT_DOUBLE_EQ(calc.Calc(U"1;2;3"), 3);
  // Each semicolon segment adds its value in order, and Calc returns the last one.
  EXPECT_EQ(calc.Arguments(), (std::vector<double>{1, 2, 3}));
  calc.Calc(U"1;");
  // A trailing semicolon adds an empty segment, recorded as 0.
  EXPECT_EQ(calc.Arguments(), (std::vector<double>{1, 0}));
}

TEST(Evaluator, FunctionsTakeTheNextOperandOfTheirLevel) {
  Calculator calc;
  // Degrees mode is needed for SIN(30) to be 0.5.
  calc.state.Settings.AngleMode = AngleMode::Degrees;
  EXPECT_DOUBLE_EQ(calc.Calc(U"SIN(30)*2"), 1);
  // The minus after SIN belongs to its operand, and SIN with nothing after it gives 0.
  EXPECT_DOUBLE_EQ(calc.Calc(U"SIN-30"), -0.5);
  EXPECT_DOUBLE_EQ(calc.Calc(U"SIN"), 0);
  EXPECT_DOUBLE_EQ(calc.Calc(U"ABS(-3;4)"), 4);
  EXPECT_DOUBLE_EQ(calc.Calc(U"ROUND(1.2345;2)"), 1.23);
  EXPECT_DOUBLE_EQ(calc.Calc(U"SQR(16)^2"), 16);
  // A failing function leaves the value it was handed.
  EXPECT_DOUBLE_EQ(calc.Calc(U"LOG(0)+5"), 5);
  EXPECT_EQ(calc.frontend.messages.size(), 1u);
}

TEST(Evaluator, NamesAreFunctionsConstantsOrVariables) {
  Calculator calc;
  // After this assignment, reading SIN still gives 0 and not 5.
  calc.Calc(U"SIN=5");  // SIN cannot be read as a variable afterwards
  EXPECT_DOUBLE_EQ(calc.Calc(U"SIN"), 0);
  // Removing a variable named PI leaves the constant PI unchanged.
  RemoveNumericVariable(calc.state, U"PI");
  EXPECT_DOUBLE_EQ(calc.Calc(U"PI"), 3.14159265358979);
  int before = calc.state.NumericVariables.Count();
  EXPECT_DOUBLE_EQ(calc.Calc(U"ABC+1"), 1);
  EXPECT_EQ(calc.state.NumericVariables.Count(), before + 1);
  // An unknown name reads as 0 and is added as a variable; the new one sits at index before + 1.
  EXPECT_EQ(calc.state.NumericVariables[before + 1].name, U"ABC");
}

TEST(Evaluator, NeverYieldsAnInfinity) {
  Calculator calc;
  for (std::u32string_view f : {U"1E308*10", U"1E308+1E308", U"0^(-1)", U"(-8)^0.5", U"&H7FFFFFFF*&H7FFFFFFF\\1",
                                U"1E300^2", U"0/0", U"2147483648MOD2"}) {
    double v = calc.Calc(f);
    EXPECT_TRUE(std::isfinite(v)) << Utf8(f);
    // Each formula must give a finite value and at least one message for that call alone.
    EXPECT_FALSE(calc.frontend.messages.empty()) << Utf8(f);
  }
}

TEST(Evaluator, DeepNestingAndLongFormulasEnd) {
  Calculator calc;
  // 500 unclosed brackets still evaluate to the inner 1.
  std::u32string deep(500, U'(');
  deep += U"1";
  EXPECT_DOUBLE_EQ(calc.Calc(deep), 1);
  std::u32string longSum = U"1";
  for (int i = 0; i < 1023; ++i) longSum += U"+1";
  EXPECT_DOUBLE_EQ(calc.Calc(longSum), 1024);  // 2,047 tokens
  // 3,001 tokens: reported and not answered, as the part that fits would
  // be a wrong number.
  for (int i = 1023; i < 1500; ++i) longSum += U"+1";
  EXPECT_EQ(RunCalculation(calc.state, calc.frontend, longSum), InputOutcome::Refused);
  // The refused call leaves LastResult at the previous answer, 1024.
  EXPECT_DOUBLE_EQ(calc.state.LastResult, 1024);
  EXPECT_EQ(calc.state.TokenCount, 2048);
  std::u32string powers = U"2";
  for (int i = 0; i < 1000; ++i) powers += U"^1";
  // A chain of 1000 powers of 1 leaves the base 2.
  EXPECT_DOUBLE_EQ(calc.Calc(powers), 2);
}

// Every formula within the token limit evaluates, however deeply it nests:
// 2,047 opening brackets, 1,023 bracket pairs, 1,024 powers and 682 brackets
// each after a power, on a stack of 8 MB, what a main thread has.
TEST(Evaluator, EveryNestingWithinTheTokenLimitEvaluates) {
  orvel::testing::RunOnSmallStack(
      [] {
        auto owned = std::make_unique<Calculator>();
        Calculator& calc = *owned;
        struct Case {
          std::u32string formula;
          double value;
        };
        // Each formula stays within 2048 tokens. For example, "(1^" repeated 682 times plus "2" is
        // 2047 characters, and it evaluates to 1.
        const Case cases[] = {
            {std::u32string(2047, U'(') + U"5", 5},
            {std::u32string(1023, U'(') + U"5" + std::u32string(1023, U')'), 5},
            {std::u32string(1023, U'[') + U"1+2" + std::u32string(1022, U'>'), 3},
            {Repeat(U"1^", 1023) + U"1", 1},
            {Repeat(U"(1^", 682) + U"2", 1},
            {Repeat(U"-(", 1023) + U"2", -2},
        };
        for (const Case& c : cases) {
          // The formula's length labels a failure, since the formula itself is too long to read.
          EXPECT_DOUBLE_EQ(calc.Calc(c.formula), c.value) << c.formula.size();
          EXPECT_LE(calc.state.TokenCount, 2048);
          for (const std::u32string& message : calc.frontend.messages)
            EXPECT_EQ(message.find(U"スタックあふれ"), std::u32string::npos) << c.formula.size();
        }
      },
      8 * 1024 * 1024);
}

// On a thread with a small stack the deepest formulas end with one stack
// message and a number instead of overflowing; shallower ones evaluate.
// (Deeper ones than the token table holds are not evaluated at all.)
TEST(Evaluator, DeepNestingIsBoundedOnASmallStack) {
  orvel::testing::RunOnSmallStack([] {
    const std::u32string overflow = U"?? 計算式が不正 ?? \n\n計算式が複雑すぎます（スタックあふれ）";
    // The calculator itself, half a megabyte of tables, lives on the heap.
    auto owned = std::make_unique<Calculator>();
    Calculator& calc = *owned;
    // A run of 2048 brackets, 1023 powers and 600 bracketed powers each exceed the small stack.
    for (const std::u32string& formula :
         {std::u32string(2048, U'('), Repeat(U"1^", 1023) + U"1", Repeat(U"(2^", 600) + U"1"}) {
      EXPECT_TRUE(std::isfinite(calc.Calc(formula))) << formula.size();
      // Exactly one overflow message per call; a repeated report would make this count more than
      // 1.
      EXPECT_EQ(std::count(calc.frontend.messages.begin(), calc.frontend.messages.end(), overflow), 1)
          << formula.size();
    }
    std::u32string deep = std::u32string(200, U'(') + U"1+2" + std::u32string(200, U')');
    // The same Calculator still evaluates 200 nested brackets with no messages after three
    // overflows, so an overflow does not carry over to later calls.
    EXPECT_DOUBLE_EQ(calc.Calc(deep), 3);
    EXPECT_TRUE(calc.frontend.messages.empty());
  });
}
