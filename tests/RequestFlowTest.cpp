/*
 * Sends whole inputs through Calculator::Submit and checks what the core leaves in the state and
 * in the recording front end. The checks cover the box text, the caption, the result text, the
 * history list and the focus. Each test builds a fresh Calculator, so no history, mode or variable
 * carries over between tests. The cases follow the main branches of the input: an ordinary
 * calculation, empty input and Escape, resubmitting a shown result, history duplicates and limits,
 * same-function wrapping, assignments and string statements, definition mode, and the colour and
 * width of negative results.
 */
#include <gtest/gtest.h>

#include "RecordingFrontend.h"

using namespace orvel;
using orvel::testing::Calculator;

TEST(RequestFlow, TheRoadOfOneCalculation) {
  Calculator calc;
  // In degrees, SIN(30)*2 is expected to equal 1 exactly.
  calc.state.Settings.AngleMode = AngleMode::Degrees;
  EXPECT_EQ(calc.Submit(U"SIN(30)*2"), InputOutcome::Calculated);
  EXPECT_EQ(calc.state.LastResult, 1.0);
  // A whole result is written with a trailing point, as the format tests expect for 2.
  EXPECT_EQ(calc.state.ResultText, U"1.");
  EXPECT_EQ(calc.frontend.input, U"SIN(30)*2 ＝ 1.");
  // The answer is put in front of the fixed title.
  EXPECT_EQ(calc.frontend.caption, U"（答 1. ) ＯＲＶＥＬ(高級関数電卓) Ver  ＯＲＶＥＬ for Windows95 Ver 3.00");
  EXPECT_EQ(calc.state.History.Count(), 1);
  EXPECT_EQ(calc.state.History[1], U"SIN(30)*2 ＝ 1.");
  // The first function word is remembered together with its opening bracket, ready for
  // same-function mode.
  EXPECT_EQ(calc.state.SameFunctionHead, U"SIN(");
  // One Submit gives exactly one focus call.
  EXPECT_EQ(calc.frontend.inputFocused, 1);
}

TEST(RequestFlow, EmptyInputAndEscape) {
  Calculator calc;
  // With a sound table loaded an input is read out, so an empty one could.
  for (std::u32string& file : calc.state.SoundTable) file = U"w.wav";
  // Empty input is answered with Nothing before anything is played, although the sound table is
  // full.
  EXPECT_EQ(calc.Submit(U""), InputOutcome::Nothing);
  EXPECT_TRUE(calc.frontend.played.empty());
  calc.frontend.input = U"1+2";
  // Escape empties the box and adds nothing to the history.
  PressEscape(calc.state, calc.frontend);
  EXPECT_EQ(calc.frontend.input, U"");
  EXPECT_EQ(calc.state.History.Count(), 0);
  // Blanks only are not empty: trimmed to the empty formula, which is 0.
  calc.Submit(U"   ");
  // The formula trims to nothing, so the history line starts straight with the separator.
  EXPECT_EQ(calc.state.History[1], U" ＝ 0.");
  EXPECT_FALSE(calc.frontend.played.empty());
}

TEST(RequestFlow, RecalculatingAShownResult) {
  Calculator calc;
  calc.Submit(U"1+2");
  // The shown line "1+2 ＝ 3." is resubmitted. Its result tail is dropped, the same formula is
  // calculated again, and the identical line is not added twice.
  calc.Submit(calc.frontend.input);
  EXPECT_EQ(calc.frontend.input, U"1+2 ＝ 3.");
  EXPECT_EQ(calc.state.History.Count(), 1);
  EXPECT_EQ(calc.state.LastExpression, U"1+2");
}

TEST(RequestFlow, HistoryComparesOnlyTheNewestLine) {
  Calculator calc;
  // The second "1+1" follows "2+2", so it differs from the newest line and is kept.
  for (auto f : {U"1+1", U"2+2", U"1+1"}) calc.Submit(f);
  EXPECT_EQ(calc.state.History.Count(), 3);
  Calculator twice;
  twice.Submit(U"1+1");
  twice.Submit(U"1+1");
  EXPECT_EQ(twice.state.History.Count(), 1);

  // The history holds [1+1, 2+2, 1+1], and the oldest match is the one removed. That leaves [2+2,
  // 1+1], with "2+2 ＝ 4." first.
  RemoveHistoryEntry(calc.state, U"1+1 ＝ 2.");
  EXPECT_EQ(calc.state.History.Count(), 2);
  EXPECT_EQ(calc.state.History[1], U"2+2 ＝ 4.");
  ClearHistory(calc.state, calc.frontend);
  EXPECT_EQ(calc.state.History.Count(), 0);
}

TEST(RequestFlow, AFullHistoryDropsItsOldestLine) {
  Calculator calc;
  // The lines "1" to kStoreSlots+5 are added; the five oldest drop out, so entry 1 is "6".
  for (int i = 1; i <= kStoreSlots + 5; ++i) AddHistoryEntry(calc.state, FromUtf8(std::to_string(i)));
  EXPECT_EQ(calc.state.History.Count(), kStoreSlots);
  EXPECT_EQ(calc.state.History[1], U"6");
  EXPECT_EQ(calc.state.History[kStoreSlots], FromUtf8(std::to_string(kStoreSlots + 5)));
  // "7" sits at index 2. Removing it moves every later line down one place, so "8" takes index 2.
  RemoveHistoryEntry(calc.state, U"7");
  EXPECT_EQ(calc.state.History[2], U"8");
  EXPECT_EQ(calc.state.History.Count(), kStoreSlots - 1);
}

TEST(RequestFlow, SameFunctionMode) {
  Calculator calc;
  calc.state.Settings.AngleMode = AngleMode::Degrees;
  calc.Submit(U"SIN(30)");
  // In this mode a plain "90" is wrapped into the remembered head "SIN(", which gives SIN(90), and
  // that is 1 in degrees.
  calc.state.CalcMode = CalcMode::SameFunction;
  calc.Submit(U"90");
  EXPECT_EQ(calc.state.LastExpression, U"SIN(90)");
  EXPECT_EQ(calc.state.LastResult, 1.0);
  // The wrapping comes before the result tail is removed.
  calc.Submit(U"SIN(30) ＝ 0.5");
  // The text is wrapped first into "SIN(SIN(30) ＝ 0.5" and only then has its tail cut. The bracket
  // stays unbalanced, which raises a message.
  EXPECT_EQ(calc.state.LastExpression, U"SIN(SIN(30)");
  EXPECT_FALSE(calc.frontend.messages.empty());
}

TEST(RequestFlow, AssignmentAndStringStatements) {
  Calculator calc;
  // The view is switched on first, so the test can see a numeric assignment turn it off.
  calc.state.StringVariableView = true;
  calc.Submit(U"X=5");
  EXPECT_EQ(calc.state.History[1], U"X=5 ＝ 5.");
  EXPECT_FALSE(calc.state.StringVariableView);
  EXPECT_EQ(calc.state.NumericVariables[3].name, U"X");
  EXPECT_EQ(calc.state.NumericVariables[3].value, 5);

  // A string statement adds no history line, leaves LastExpression at the earlier "X=5" and
  // empties the box.
  calc.Submit(U"$A=hello");
  EXPECT_EQ(calc.state.History.Count(), 1);
  EXPECT_EQ(calc.state.LastExpression, U"X=5");
  EXPECT_EQ(calc.frontend.input, U"");
}

TEST(RequestFlow, DefinitionMode) {
  Calculator calc;
  calc.Submit(U"7");
  calc.state.CalcMode = CalcMode::Definition;
  // In definition mode the text is stored as a function rather than calculated. After the switch
  // back to Normal, F(3) uses that definition and gives 9.
  EXPECT_EQ(calc.Submit(U"F(X)=X^2"), InputOutcome::Definition);
  calc.state.CalcMode = CalcMode::Normal;
  EXPECT_EQ(calc.Calc(U"F(3)"), 9);
}

TEST(RequestFlow, NegativeResultsAreRedAndFullWidthWhenAsked) {
  Calculator calc;
  calc.state.Settings.ResultWidth = ResultWidth::Full;
  calc.state.Settings.DisplayMode = DisplayMode::Decimal;
  // Full width with decimal display: a negative result turns the box red and writes its digits,
  // sign and point in full-width characters.
  calc.Submit(U"-12.5");
  EXPECT_EQ(calc.frontend.inputColour, kNegativeInputTextColour);
  EXPECT_EQ(calc.state.ResultText, U"－１２．５");
  calc.Submit(U"0");  // zero is not negative
  EXPECT_EQ(calc.frontend.inputColour, kInputTextColour);
  // Half width writes the same value in plain characters.
  calc.state.Settings.ResultWidth = ResultWidth::Half;
  calc.Submit(U"-12.5");
  EXPECT_EQ(calc.state.ResultText, U"-12.5");
}

// Every input, whatever it turns out to be, gives the focus back to the box.
TEST(RequestFlow, EveryInputEndsWithTheFocusOnTheBox) {
  Calculator calc;
  // One input for each branch: a calculation, a string statement, a same-function input and a
  // definition.
  const std::pair<CalcMode, std::u32string_view> inputs[] = {{CalcMode::Normal, U"1+2"},
                                                             {CalcMode::Normal, U"$A=1"},
                                                             {CalcMode::SameFunction, U"SIN(0"},
                                                             {CalcMode::Definition, U"F(X)=X"}};
  int focused = 0;
  for (const auto& [mode, text] : inputs) {
    calc.state.CalcMode = mode;
    calc.Submit(text);
    // The count must grow by exactly one for each input, and the failing text is named in the
    // message.
    EXPECT_EQ(calc.frontend.inputFocused, ++focused) << ToUtf8(text);
  }
}
