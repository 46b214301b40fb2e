// The evaluation without side effects: over the metamorphic generator's
// formulas (assignments and string statements among them) it leaves every
// observable part of the state as it was, and its value, or its failure, is
// what the normal calculation of the same formula gives.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>

#include "Metamorphic.h"
#include "engine/QuietEvaluation.h"
#include "storage/FunctionCatalogue.h"

namespace orvel::testing {
namespace {

using namespace metamorphic;

std::string Bits(double v) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(std::bit_cast<uint64_t>(v)));
  return text;
}

// Everything of the state a user, a panel, a later calculation or a save
// could see, one item a line; the work areas of the stages (token texts,
// operand arena, stage texts) are left out, as they are scratch between
// calculations.
std::string Observable(const CalculatorState& s) {
  std::string out;
  auto line = [&out](std::string_view name, const std::string& value) {
    out += name;
    out += '=';
    out += value;
    out += '\n';
  };
  auto text = [](std::u32string_view t) { return ToUtf8(t); };
  auto number = [](long v) { return std::to_string(v); };
  line("CalcMode", number(static_cast<long>(s.CalcMode)));
  line("SameFunctionHead", text(s.SameFunctionHead));
  line("LastExpression", text(s.LastExpression));
  line("LastResult", Bits(s.LastResult));
  line("ResultText", text(s.ResultText));
  line("LastStringStatement", number(s.LastStringStatement));
  line("AssignTarget", number(s.AssignTarget));
  line("TokenCount", number(s.TokenCount));
  line("TokenCursor", number(s.TokenCursor));
  line("Arguments", number(s.Arguments.count));
  for (int i = 1; i <= kArgumentSlots; ++i)
    if (i <= s.Arguments.count || s.Arguments.cell[static_cast<size_t>(i)] != 0)
      line("Argument" + std::to_string(i), Bits(s.Arguments.cell[static_cast<size_t>(i)]));
  line("AngleFactors", Bits(s.AngleArgumentFactor) + " " + Bits(s.AngleResultFactor));
  for (int i = 1; i <= s.History.Count(); ++i) line("History", text(s.History[i]));
  for (int i = 1; i <= s.UserFunctions.Count(); ++i) line("UserFunction", text(s.UserFunctions[i]));
  for (int i = 1; i <= s.NumericVariables.Count(); ++i)
    line("Numeric", text(s.NumericVariables[i].name) + " " + Bits(s.NumericVariables[i].value));
  for (int i = 1; i <= s.StringVariables.Count(); ++i)
    line("String", text(s.StringVariables[i].name) + " " + text(s.StringVariables[i].text));
  line("Views", number(s.StringVariableView) + number(s.UserFunctionView) + number(s.AlternateKeyCaptions) + " " +
                    number(s.FunctionGroup));
  line("Input", text(s.InputMirror) + " @" + number(s.InputCursor));
  line("CommandRunning", number(s.CommandRunning));
  line("QuietRun", number(s.QuietRun != nullptr));
  for (const CalculatorState::DataFamily& family : s.DataFamilies)
    line("DataFamily", text(family.lastName) + " " + text(family.lastDirectory) + " " + family.seenPath + " " +
                           number(family.seen.present) + number(static_cast<long>(family.loss)) +
                           number(family.agreed));
  line("Files", number(static_cast<long>(s.CurrentKind)) + number(static_cast<long>(s.QuietFlag)) +
                    number(s.DataFilesRead) + " " + text(s.StartDirectory));
  for (const std::u32string& sound : s.SoundTable)
    if (!sound.empty()) line("Sound", text(sound));
  line("SoundFolder", text(s.SoundFolder));
  line("Catalogue", number(s.Catalogue.count));
  for (const auto& set : s.Statistics.item)
    for (double item : set)
      if (item != 0) line("Statistics", Bits(item));
  line("Random", number(s.Random.state) + " " + Bits(s.Random.last));
  return out;
}

// The first line where two descriptions part, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const size_t start = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
  return "before: " + a.substr(start, a.find('\n', at) - start) + "\n after: " + b.substr(start, b.find('\n', at) - start);
}

// A formula of the generator, now and then made an assignment, a string
// statement or the display of a string variable.
std::u32string AnyInput(Choices& c) {
  std::u32string formula = FormulaMaker(c, true, true).Formula();
  switch (c.Below(8)) {
    case 0: return U"X=" + formula;
    case 1: return U"NEWNAME=" + formula;
    case 2: return U"$A=" + formula;
    case 3: return U"$NEW=" + formula;
    case 4: return c.OneIn(2) ? U"$B" : U"$NEW";
    default: return formula;
  }
}

// The settings a calculation reads, in turn, so that every check runs in
// each calculation mode and angle unit.
void VaryMode(CalculatorState& state, uint64_t seed) {
  static constexpr CalcMode kModes[] = {CalcMode::Normal, CalcMode::SameFunction, CalcMode::Definition};
  state.CalcMode = kModes[seed % 3];
  state.SameFunctionHead = seed % 6 == 1 ? U"SIN(" : U"";
  state.Settings.AngleMode = seed % 4 < 2 ? AngleMode::Radians : AngleMode::Degrees;
}

TEST(QuietEvaluation, ChangesNothingOverGeneratedFormulas) {
  int failures = 0;
  for (uint64_t seed = 1; seed <= 1500 && failures < 5; ++seed) {
    SeededChoices choices(seed);
    Subject& subject = Fresh(0);
    // A state that has calculated: history, a result, an argument table.
    subject.calc.Submit(U"X=SUM(1;2;3)");
    VaryMode(subject.calc.state, seed);
    const std::u32string input = AnyInput(choices);
    const std::string before = Observable(subject.calc.state);
    const std::vector<std::u32string> messagesBefore = subject.calc.frontend.messages;
    EvaluateQuietly(subject.calc.state, input, seed % 5 == 0 ? QuietReading::Formula : QuietReading::AsEntered,
                    seed % 7 == 0 ? std::optional<PlotVariable>(PlotVariable{U"X", 2.5}) : std::nullopt);
    const std::string after = Observable(subject.calc.state);
    if (before != after || subject.calc.frontend.messages != messagesBefore) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << ": " << ToUtf8(input) << "\n" << FirstDifference(before, after);
    }
  }
}

TEST(QuietEvaluation, GivesTheValueOrTheFailureOfTheCalculation) {
  int failures = 0;
  for (uint64_t seed = 1; seed <= 1500 && failures < 5; ++seed) {
    SeededChoices choices(seed);
    const std::u32string input = AnyInput(choices);
    Subject &quiet = Fresh(0), &normal = Fresh(1);
    VaryMode(quiet.calc.state, seed);
    VaryMode(normal.calc.state, seed);
    const QuietResult result = EvaluateQuietly(quiet.calc.state, input);
    const InputOutcome outcome = normal.calc.Submit(input);
    const std::vector<std::u32string>& messages = normal.calc.frontend.messages;
    bool same;
    if (outcome == InputOutcome::Definition) same = result.failure == QuietFailure::Definition;
    else if (outcome == InputOutcome::StringStatement) same = result.failure == QuietFailure::StringStatement;
    else if (!messages.empty()) same = result.failure == QuietFailure::Message && result.message == messages.front();
    else
      same = result.HasValue() &&
             std::bit_cast<uint64_t>(result.value) == std::bit_cast<uint64_t>(normal.calc.state.LastResult);
    if (!same) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << ": " << ToUtf8(input) << "\n  calculation: "
                    << Bits(normal.calc.state.LastResult) << " with " << messages.size() << " messages"
                    << (messages.empty() ? "" : " first " + ToUtf8(messages.front())) << "\n  quiet: failure "
                    << static_cast<int>(result.failure) << " value " << Bits(result.value) << " "
                    << ToUtf8(result.message);
    }
  }
}

// With the shipped catalogue: the random generator, the statistics table
// and a bracket's arguments are what a later calculation reads, so a
// preview must leave them, and its value is the one Enter then gives.
TEST(QuietEvaluation, LeavesWhatTheNextCalculationReads) {
  const char* const kFormulas[] = {"RND(1)", "AVERAGE(1;2;9)+STDEV(4;5;6)", "SUM(1;2)*RND(-1)", "(7;8;9)"};
  for (const char* formula : kFormulas) {
    Calculator quiet, normal;
    for (Calculator* calc : {&quiet, &normal}) {
      LoadFunctionCatalogue(calc->state.Catalogue, calc->frontend, std::string(ORVEL_SOURCE_DATA) + "/ORVEL.CSV");
      calc->Submit(U"AVERAGE(2;4)+RND(1)");
    }
    const std::u32string text = FromUtf8(formula);
    const std::string before = Observable(quiet.state);
    QuietResult first = EvaluateQuietly(quiet.state, text);
    QuietResult second = EvaluateQuietly(quiet.state, text);
    EXPECT_EQ(Observable(quiet.state), before) << formula;
    ASSERT_TRUE(first.HasValue()) << formula << ": " << ToUtf8(first.message);
    EXPECT_EQ(std::bit_cast<uint64_t>(first.value), std::bit_cast<uint64_t>(second.value)) << formula;
    normal.Submit(text);
    EXPECT_EQ(std::bit_cast<uint64_t>(first.value), std::bit_cast<uint64_t>(normal.state.LastResult)) << formula;
  }
}

// A store one short of full takes one new name: a formula naming two fails
// as the calculation would, while one naming a single new name twice
// computes. Nothing is added either way.
TEST(QuietEvaluation, AFullStoreFailsWhereTheCalculationWould) {
  Calculator calc;
  for (int i = calc.state.NumericVariables.Count() + 1; i < kStoreSlots; ++i)
    calc.state.NumericVariables.Append({U"V" + FromUtf8(std::to_string(i)), 1.0});
  const int count = calc.state.NumericVariables.Count();
  ASSERT_EQ(count, kStoreSlots - 1);

  QuietResult two = EvaluateQuietly(calc.state, U"NEW1+NEW2+1");
  EXPECT_EQ(two.failure, QuietFailure::Message);
  EXPECT_NE(two.message.find(MessageText(MessageKind::VariableStoreFull)), std::u32string::npos);
  QuietResult once = EvaluateQuietly(calc.state, U"NEW1*2+NEW1+3");
  ASSERT_TRUE(once.HasValue());
  EXPECT_EQ(once.value, 3);
  EXPECT_EQ(calc.state.NumericVariables.Count(), count);

  calc.Submit(U"NEW1+NEW2+1");
  EXPECT_EQ(calc.frontend.messages.size(), 1u);
}

// The plotted variable: the formula and the user functions it calls read
// the value handed in, not the stored variable of that name, and no X is
// made.
TEST(QuietEvaluation, APlotVariableIsReadWhereverTheNameIs) {
  Calculator calc;
  calc.state.CalcMode = CalcMode::Definition;
  calc.Submit(U"F(T)=T*10");
  calc.Submit(U"G()=X+1");
  calc.state.CalcMode = CalcMode::Normal;
  calc.Submit(U"A=3");
  struct Case {
    std::u32string_view formula;
    double value;
  };
  const Case cases[] = {{U"X^2+A", 7}, {U"F(X)", 20}, {U"G()+2", 5}, {U"x*a", 6}};
  for (const Case& c : cases) {
    QuietResult result = EvaluateQuietly(calc.state, c.formula, QuietReading::Formula, PlotVariable{U"X", 2});
    ASSERT_TRUE(result.HasValue()) << ToUtf8(c.formula) << ": " << ToUtf8(result.message);
    EXPECT_EQ(result.value, c.value) << ToUtf8(c.formula);
  }
  EXPECT_EQ(calc.state.NumericVariables.Find(U"X"), 0);
  calc.Submit(U"X=100");
  EXPECT_EQ(EvaluateQuietly(calc.state, U"X", QuietReading::Formula, PlotVariable{U"X", -1}).value, -1);
}

// How the text is read: as Enter reads it (the shown result cut off, the
// function of same-function mode around it, nothing in definition mode), or
// as a plain formula for a plot; and a command under way is never entered.
TEST(QuietEvaluation, ReadsTheTextAsEnterOrAsAFormula) {
  Calculator calc;
  EXPECT_EQ(EvaluateQuietly(calc.state, U"1+2 ＝ 3.").value, 3);
  EXPECT_EQ(EvaluateQuietly(calc.state, U"1+\n2").value, 3);
  EXPECT_EQ(EvaluateQuietly(calc.state, U"   ").failure, QuietFailure::Empty);
  EXPECT_EQ(EvaluateQuietly(calc.state, U"$A=5").failure, QuietFailure::StringStatement);

  calc.state.CalcMode = CalcMode::SameFunction;
  calc.state.SameFunctionHead = U"SQR(";
  EXPECT_EQ(EvaluateQuietly(calc.state, U"16").value, 4);
  EXPECT_EQ(EvaluateQuietly(calc.state, U"16", QuietReading::Formula).value, 16);
  calc.state.CalcMode = CalcMode::Definition;
  EXPECT_EQ(EvaluateQuietly(calc.state, U"F(X)=X").failure, QuietFailure::Definition);
  EXPECT_EQ(EvaluateQuietly(calc.state, U"2*3", QuietReading::Formula).value, 6);

  calc.state.CalcMode = CalcMode::Normal;
  calc.state.Settings.AngleMode = AngleMode::Degrees;
  EXPECT_NEAR(EvaluateQuietly(calc.state, U"SIN(30)").value, 0.5, 1e-15);

  calc.state.CommandRunning = true;
  const std::string before = Observable(calc.state);
  EXPECT_EQ(EvaluateQuietly(calc.state, U"A=1").failure, QuietFailure::Busy);
  EXPECT_EQ(Observable(calc.state), before);
}

}  // namespace
}  // namespace orvel::testing
