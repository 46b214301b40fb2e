/*
 * Checks the text helpers. NumberValueOfText reads the longest number at the start of a text,
 * gives 0 when there is none and can report an overflow through an optional flag. CompareText
 * orders text without regard to case, and IsUtf8 accepts only well-formed byte sequences.
 */
#include <gtest/gtest.h>

#include "engine/Text.h"

using namespace orvel;

TEST(NumberValueOfText, ReadsAsFarAsANumberGoes) {
  // Reading stops where the number stops. "1.2.3" gives 1.2, "2E" drops an exponent that has no
  // digits, and "-" or "abc" gives 0.
  struct Case { std::u32string_view text; double value; } cases[] = {
      {U"  12.5abc", 12.5}, {U"-3", -3}, {U"+.5", 0.5}, {U"1.5E-3x", 0.0015},
      {U"2E", 2}, {U"abc", 0}, {U"", 0}, {U"-", 0}, {U"1.2.3", 1.2}, {U"7e+2", 700},
      {U"0.25", 0.25}, {U"-0", 0}, {U"000", 0}, {U"1e-320", 1e-320},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(NumberValueOfText(c.text), c.value) << ToUtf8(c.text);
}

// Sixty zeros must not cost precision. "0." followed by sixty zeros and "123" is 1.23e-61, and "1"
// followed by sixty zeros, then ".5E-60", scales back to 1.
TEST(NumberValueOfText, LeadingZerosAndLongDigitRunsKeepTheValue) {
  std::u32string zeros(60, U'0');
  EXPECT_DOUBLE_EQ(NumberValueOfText(zeros + U"12.5"), 12.5);
  EXPECT_DOUBLE_EQ(NumberValueOfText(U"0." + zeros + U"123"), 1.23e-61);
  EXPECT_DOUBLE_EQ(NumberValueOfText(U"1" + zeros), 1e60);
  EXPECT_DOUBLE_EQ(NumberValueOfText(U"1" + zeros + U".5E-60"), 1.0);
  EXPECT_DOUBLE_EQ(NumberValueOfText(U"3.14159265358979323846264338327950288419716939937510"), 3.141592653589793);
}

TEST(NumberValueOfText, ReportsAMagnitudeBeyondTheDoubleRange) {
  bool overflow = false;
  // 1E999 is beyond the double range, so it gives 0 and sets the flag. 1E-999 also gives 0 but
  // clears the same flag, so each call writes the flag.
  EXPECT_EQ(NumberValueOfText(U"1E999", &overflow), 0.0);
  EXPECT_TRUE(overflow);
  EXPECT_EQ(NumberValueOfText(U"1E-999", &overflow), 0.0);
  EXPECT_FALSE(overflow);
}

TEST(CompareText, IgnoresCaseAndOrdersPunctuationBeforeDigitsBeforeLetters) {
  EXPECT_EQ(CompareText(U"log(", U"LOG("), 0);
  EXPECT_LT(CompareText(U"LOG(", U"LOG1"), 0);
  EXPECT_LT(CompareText(U"LOG1", U"LOGB"), 0);
  EXPECT_GT(CompareText(U"LOGH(", U"LOG("), 0);
  EXPECT_LT(CompareText(U"LOG", U"LOG("), 0);
}

TEST(IsUtf8, AcceptsEveryPlaneAndRefusesWhatIsNotAScalarValue) {
  const struct { const char* bytes; bool utf8; } cases[] = {
      {"1+2", true}, {"\xef\xbc\x91", true}, {"\xf0\x9f\x98\x80", true}, {"\xf4\x8f\xbf\xbf", true},
      {"\xf4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xe0\x80\xaf", false},      // overlong
      {"\xed\xbf\xbf", false},      // surrogate
      {"\xef\xbc", false},          // cut short
      {"\x80", false},              // continuation without a lead
      {"\xf5\x80\x80\x80", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.bytes;
}
