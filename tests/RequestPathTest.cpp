// The short road of the text stages (a formula without "$" names or calls
// of user functions), arguments holding brackets of their own, and a line
// far beyond the token table.
#include <gtest/gtest.h>

#include <memory>

#include "RecordingFrontend.h"

using namespace orvel;
using orvel::testing::Calculator;

namespace {

const std::u32string kPrefix = U"?? 計算式が不正 ?? \r\n";
const std::u32string kClosedEarly = kPrefix + U" (）カッコの対が正しくありません";
const std::u32string kUnbalanced = kPrefix + U" （）カッコの対が正しくありません";

struct Case {
  std::u32string formula;
  std::u32string head;  // SameFunctionHead afterwards
  std::vector<std::u32string> messages;
  double value;
};

}  // namespace

// The function head is the first word before an opening bracket, whatever
// the word holds (closing brackets too), and the expansion reports a closing bracket only below
// depth -1 before any call: the same whether or not the function store has
// names to look up.
TEST(RequestPath, FormulasWithoutCallsKeepHeadsAndMessages) {
  const std::vector<Case> cases = {
      {U"2*3(4)", U"3(", {}, 24},
      {U"(1)(2)", U"1)(", {}, 3},
      {U"X=SIN(0)+COS(0)", U"SIN(", {}, 1},
      {U"1+2=SQR(4)", U"SQR(", {kPrefix + U" = がおかしい"}, 3},
      {U")1(", U")1(", {kClosedEarly}, 0},
      {U"))((", U"))(", {kClosedEarly, kClosedEarly, kClosedEarly}, 0},
      {U"ABS(-2", U"ABS(", {kUnbalanced, kUnbalanced}, 2},
  };
  for (bool withFunctions : {false, true}) {
    auto calc = std::make_unique<Calculator>();
    if (withFunctions) StoreUserFunction(calc->state, calc->frontend, U"Q(X)=X*100");
    for (const Case& c : cases) {
      calc->state.SameFunctionHead.clear();
      EXPECT_DOUBLE_EQ(calc->Calc(c.formula), c.value) << ToUtf8(c.formula);
      EXPECT_EQ(calc->state.SameFunctionHead, c.head) << ToUtf8(c.formula);
      EXPECT_EQ(calc->frontend.messages, c.messages) << ToUtf8(c.formula);
    }
  }
}

// A call's arguments are cut at its own separators only; brackets inside
// an argument, of any kind, are passed over whole.
TEST(RequestPath, ArgumentsHoldingBracketsAreTakenWhole) {
  auto calc = std::make_unique<Calculator>();
  StoreUserFunction(calc->state, calc->frontend, U"F(X;Y)=X*Y");
  EXPECT_EQ(ExpandUserFunctions(calc->state, calc->frontend, U"F((1;2);3)"), U"(1;2)*3");
  EXPECT_EQ(ExpandUserFunctions(calc->state, calc->frontend, U"F([1|<2>]|{3})+F(4;5)"), U"[1|<2>]*{3}+4*5");
  EXPECT_TRUE(calc->frontend.messages.empty());
  // A bracket inside an argument that is never closed: the call is dropped.
  EXPECT_EQ(ExpandUserFunctions(calc->state, calc->frontend, U"1+F(2;(3"), U"1+");
  EXPECT_EQ(calc->frontend.messages, std::vector<std::u32string>{kUnbalanced});
}

// A line of 200,001 characters: the limit of the token table is reported
// once, and nothing is answered or recorded (the part that fits would be a
// wrong number).
TEST(RequestPath, ALineBeyondTheTokenTableIsNotAnswered) {
  auto calc = std::make_unique<Calculator>();
  std::u32string line;
  for (int i = 0; i < 100000; ++i) line += U"1+";
  line += U"1";
  EXPECT_EQ(calc->Submit(line), InputOutcome::Refused);
  EXPECT_DOUBLE_EQ(calc->state.LastResult, 0);
  EXPECT_EQ(calc->state.ResultText, U"");
  EXPECT_EQ(calc->frontend.messages,
            std::vector<std::u32string>{kPrefix + U"計算式が長すぎます（2048項目まで）。"});
  EXPECT_EQ(calc->state.History.Count(), 0);
  EXPECT_EQ(calc->state.LastExpression, U"");
}
