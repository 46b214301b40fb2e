/*
 * Checks the numeric and string variable stores. The tests cover which names may become variables,
 * the rows of the variable panel, and how removal, reset and clearing change the stores. The
 * numeric store starts with PI and EN.
 */
#include <gtest/gtest.h>

#include "RecordingFrontend.h"

using namespace orvel;
using orvel::testing::Calculator;

TEST(Variables, WhichNamesCanBeVariables) {
  Calculator calc;
  // Reserved constants, the empty name, names beginning with a digit or underscore, and a lone
  // symbol each give 0, meaning no variable.
  for (auto name : {U"pi", U"En", U"", U"1X", U"_A", U"#"})
    EXPECT_EQ(FindOrAddNumericVariable(calc.state, calc.frontend, name), 0) << ToUtf8(name);
  int height = FindOrAddNumericVariable(calc.state, calc.frontend, U"高さ");
  // A new name is placed after PI and EN, at index 3, and letters outside ASCII are accepted.
  EXPECT_EQ(height, 3);
  int x = FindOrAddNumericVariable(calc.state, calc.frontend, U"X");
  EXPECT_EQ(FindOrAddNumericVariable(calc.state, calc.frontend, U"x"), x);

  int a = FindOrAddStringVariable(calc.state, calc.frontend, U"$A");
  EXPECT_GT(a, 0);
  EXPECT_EQ(FindOrAddStringVariable(calc.state, calc.frontend, U"$a"), a);
  EXPECT_EQ(FindOrAddStringVariable(calc.state, calc.frontend, U"1A"), 0);
}

// What the variable panel shows: the name, "=" and the value in general
// number text (one blank before a value that is not negative, no zero before
// the point) or the string's text, newest first.
TEST(Variables, PanelRowsNewestFirst) {
  Calculator calc;
  calc.Submit(U"X=5");
  calc.Submit(U"Y=X*2");
  calc.Submit(U"Z=-0.5");
  EXPECT_EQ(calc.frontend.RowsOf(Panel::List4),
            (std::vector<std::u32string>{U"Z=-.5", U"Y= 10", U"X= 5", U"PI= 3.14159265358979", U"EN= 2.71828182845905"}));
  calc.Submit(U"$A=1+2");
  calc.Submit(U"$B=x, y");
  EXPECT_EQ(calc.frontend.RowsOf(Panel::List4), (std::vector<std::u32string>{U"$B=x, y", U"$A=1+2"}));
}

TEST(Variables, RemoveResetAndClear) {
  Calculator calc;
  calc.Submit(U"X=1");
  RemoveNumericVariable(calc.state, U"pi");
  // Removing pi takes its entry out, so X moves to index 2, yet PI still evaluates to its
  // fifteen-digit value.
  EXPECT_EQ(calc.state.NumericVariables.Count(), 2);
  EXPECT_EQ(calc.state.NumericVariables[2].name, U"X");
  EXPECT_EQ(calc.Calc(U"PI"), 3.14159265358979);
  // A reset leaves only the two constants, with PI again at index 2.
  ResetNumericVariables(calc.state, calc.frontend);
  EXPECT_EQ(calc.state.NumericVariables.Count(), 2);
  EXPECT_EQ(calc.state.NumericVariables[2].name, U"PI");
  calc.Submit(U"$A=1");
  ClearStringVariables(calc.state, calc.frontend);
  EXPECT_EQ(calc.state.StringVariables.Count(), 0);
  // Clearing the strings also switches the panel to the string view.
  EXPECT_TRUE(calc.state.StringVariableView);
}

TEST(Variables, AFullStoreRefusesWithAMessageAndTheCalculationGoesOn) {
  Calculator calc;
  for (int i = calc.state.NumericVariables.Count(); i < kStoreSlots; ++i)
    calc.state.NumericVariables.Append({U"V" + FromUtf8(std::to_string(i)), 1.0});
  // With the store full, NEW is not added: one message is shown, NEW counts as 0 so the result is
  // 2, and a stored variable still works afterwards.
  EXPECT_EQ(calc.Calc(U"NEW+2"), 2);
  EXPECT_EQ(calc.frontend.messages.size(), 1u);
  EXPECT_EQ(calc.state.NumericVariables.Count(), kStoreSlots);
  EXPECT_EQ(calc.Calc(U"V5+2"), 3);
}
