// The calculator against itself on random formulas: separators, string
// variables with blanks, and the user-function expansion against the plain
// one. Each case is reproducible from its seed.
#include <gtest/gtest.h>

#include "Metamorphic.h"

using namespace orvel::testing::metamorphic;

namespace {

template <class Check>
void RunSeeds(Check check, uint64_t first, int count) {
  int failures = 0;
  for (uint64_t seed = first; seed < first + static_cast<uint64_t>(count) && failures < 5; ++seed) {
    SeededChoices choices(seed);
    if (std::optional<std::string> fault = check(choices)) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << ": " << *fault;
    }
  }
}

}  // namespace

TEST(Metamorphic, BlanksAndCommasAnywhereLeaveTheResult) { RunSeeds(CheckSeparators, 1, 1500); }

TEST(Metamorphic, AStringVariableWithBlanksGivesTheTypedResult) { RunSeeds(CheckStringVariable, 1, 1500); }

TEST(Metamorphic, ExpansionMatchesThePlainExpansion) { RunSeeds(CheckExpansion, 1, 3000); }

// The cases that were wrong: a string variable's blanks made the number
// beside them a name of value 0.
TEST(Metamorphic, StringVariableTextsWithBlanks) {
  struct Case {
    std::u32string_view assignment, formula;
    double value;
  };
  const Case cases[] = {
      {U"$A=1 + 2", U"$A*2", 5},   {U"$A= 2", U"$A+1", 3},        {U"$A=2 * 3", U"$A+1", 7},
      {U"$A=10 / 4", U"($A)*2", 5}, {U"$A= 1.5E-3 ", U"$A*1000", 1.5}, {U"$A=F( 2 ; 3 )", U"$A+0", 8},
      {U"$A= 12 : 30", U"$A*1", 12.5},
  };
  for (const Case& c : cases) {
    Subject subject;
    subject.calc.Submit(c.assignment);
    EXPECT_DOUBLE_EQ(subject.Run(c.formula).value, c.value) << orvel::ToUtf8(c.assignment);
    EXPECT_TRUE(subject.calc.frontend.messages.empty()) << orvel::ToUtf8(c.assignment);
  }
}
