/*
 * Checks the text that BuildResultText writes for each display mode, passed as a mode character,
 * and the text of GeneralNumberText. Both are compared as UTF-8 strings. Each Case holds a value,
 * a mode character, a number of places and the expected text; ExpectCases runs a whole table and
 * names the inputs when one fails. The tables cover several rules: rounding to fifteen significant
 * digits before rounding half away from zero, places clamped into 0 to 15, grouping of thousands,
 * the exponent form, 32-bit two's-complement radix digits, hours:minutes:seconds, day serials
 * written as calendar dates, and the fallbacks to the grouped form.
 */
#include "engine/ResultFormat.h"
#include "engine/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Result(double value, char32_t mode, int digitCount) {
  std::u32string out;
  // The character is cast straight to DisplayMode, so the enum is expected to take these character
  // values; out is filled in place.
  orvel::BuildResultText(value, static_cast<orvel::DisplayMode>(mode), digitCount, out);
  return orvel::ToUtf8(out);
}

std::string General(double value) { return orvel::ToUtf8(orvel::GeneralNumberText(value)); }

struct Case {
  double value;
  char32_t mode;
  int digitCount;
  const char* text;
};

// The mode is printed as a narrow char, which is readable for the ASCII mode characters used here.
void ExpectCases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c)
    EXPECT_EQ(Result(c->value, c->mode, c->digitCount), c->text)
        << "value " << c->value << ", mode " << static_cast<char>(c->mode) << ", places " << c->digitCount;
}

// N is deduced from the array, so each table runs without stating its own length.
template <size_t N>
void ExpectCases(const Case (&cases)[N]) {
  ExpectCases(cases, cases + N);
}

TEST(ResultFormatTable, GivenValuesComeOutCharacterForCharacter) {
  // In the radix modes, 255.5 rounds to the even 256, written "&h100", while 254.5 rounds to 254,
  // written "&hFE". The value -1 shows all 32 bits set in both hex and octal.
  const Case cases[] = {
      {2, U'2', 15, "2."},
      {2, U'3', 15, "2."},
      {2.5, U'2', 0, "3"},
      {-2.5, U'2', 0, "-3"},
      {1234567.891, U'3', 15, "1,234,567.891"},
      {-1234.5, U'3', 15, "-1,234.5"},
      {12345, U'5', 2, "1.23E+4"},
      {0.00123, U'5', 15, "1.23E-3"},
      {-1, U'4', 0, "&hFFFFFFFF"},
      {-1, U'4', 15, "&hFFFFFFFF"},
      {255.5, U'4', 0, "&h100"},
      {255.5, U'4', 15, "&h100"},
      {254.5, U'4', 0, "&hFE"},
      {254.5, U'4', 15, "&hFE"},
      {8, U'1', 0, "&o10"},
      {8, U'1', 15, "&o10"},
      {-1, U'1', 0, "&o37777777777"},
      {-1, U'1', 15, "&o37777777777"},
      {1.5, U'6', 15, "01:30:00."},
      {1.5, U'6', 0, "01:30:00"},
      {12345.5, U'6', 15, "12,345:30:00."},
      {-0.25, U'6', 15, "-00:15:00."},
      {35372, U'7', 15, "19961103."},
      {35372.5, U'7', 15, "19961103.5"},
      {-1, U'7', 15, "-18991231."},
  };
  ExpectCases(cases);
}

TEST(ResultFormatTail, PointAndOneHashPerPlace) {
  // Zero or negative places give no tail; n places give a point followed by n hashes.
  EXPECT_EQ(orvel::DecimalTail(0), U"");
  EXPECT_EQ(orvel::DecimalTail(-1), U"");
  EXPECT_EQ(orvel::DecimalTail(3), U".###");
  EXPECT_EQ(orvel::DecimalTail(15), U"." + std::u32string(15, U'#'));
}

TEST(ResultFormatRounding, FifteenDigitsFirstThenHalfAwayFromZeroOnTheDecimalDigits) {
  // For example, 2.675 is stored just below itself but reads 2.67500000000000 at fifteen
  // significant digits, so half away from zero gives 2.68. Trailing zeros are dropped while the
  // point stays, so 9.995 at 2 places gives "10.".
  const Case cases[] = {
      {0.1 + 0.2, U'2', 15, "0.3"},
      {0.125, U'2', 2, "0.13"},
      {-0.125, U'2', 2, "-0.13"},
      {2.675, U'2', 2, "2.68"},    // 2.67499999999999982... in binary
      {1.005, U'3', 2, "1.01"},    // 1.00499999999999989... in binary
      {3.515625, U'2', 5, "3.51563"},
      {123.456, U'2', 1, "123.5"},
      {0.5, U'2', 0, "1"},
      {0.4999, U'2', 0, "0"},
      {9.995, U'3', 2, "10."},     // the carry runs through every digit
      {999999.5, U'3', 0, "1,000,000"},
      {0.0005, U'3', 3, "0.001"},  // rounding up from below the first kept place
      {0.00049, U'3', 3, "0."},
      {1.0 / 3, U'2', 15, "0.333333333333333"},
      {2.0 / 3, U'2', 15, "0.666666666666667"},
      {1234567.891, U'2', 15, "1234567.891"},
      {0.5, U'3', 15, "0.5"},
  };
  ExpectCases(cases);
}

TEST(ResultFormatRounding, PlacesAreBroughtIntoZeroToFifteen) {
  // Forty places act as fifteen, and -3 places act as zero.
  EXPECT_EQ(Result(2, U'2', 40), "2.");
  EXPECT_EQ(Result(1.0 / 3, U'2', 99), "0.333333333333333");
  EXPECT_EQ(Result(1.25, U'2', -3), "1");
  EXPECT_EQ(Result(12345, U'5', -1), "1E+4");
}

// Only fifteen significant digits survive, so 12345678901234567890 is written with zeros after
// 12345678901234 and a rounded 6.
TEST(ResultFormatNumber, ThousandsSeparatorsEveryThreeIntegerDigits) {
  const Case cases[] = {
      {999, U'3', 0, "999"},
      {1000, U'3', 0, "1,000"},
      {100000, U'3', 0, "100,000"},
      {1234567890123.45, U'3', 2, "1,234,567,890,123.45"},
      {12345678901234567890.0, U'3', 0, "12,345,678,901,234,600,000"},
      {-1234567.5, U'3', 0, "-1,234,568"},
      {1234567, U'2', 0, "1234567"},
  };
  ExpectCases(cases);
}

TEST(ResultFormatNumber, NegativeValuesCarryALeadingMinus) {
  const Case cases[] = {
      {-0.5, U'2', 0, "-1"},
      {-0.75, U'3', 15, "-0.75"},
      {-1234.5, U'2', 15, "-1234.5"},
      {-1e-300, U'3', 15, "-0."},  // the sign follows the value, not the rounded digits
      {-0.0, U'3', 15, "0."},
  };
  ExpectCases(cases);
}

TEST(ResultFormatNumber, HugeAndTinyMagnitudesWriteEveryIntegerDigit) {
  // Even 1e300 is written out with all 301 integer digits, never in exponent form.
  EXPECT_EQ(Result(1e300, U'2', 0), "1" + std::string(300, '0'));
  EXPECT_EQ(Result(1e300, U'2', 15), "1" + std::string(300, '0') + ".");
  std::string grouped = "1";
  for (int i = 0; i < 100; ++i) grouped += ",000";
  EXPECT_EQ(Result(1e300, U'3', 0), grouped);
  // The largest double keeps fifteen significant digits followed by 294 zeros.
  EXPECT_EQ(Result(1.7976931348623157e308, U'2', 0), "179769313486232" + std::string(294, '0'));
  EXPECT_EQ(Result(1e-300, U'3', 15), "0.");
  EXPECT_EQ(Result(4.9406564584124654e-324, U'2', 15), "0.");
  EXPECT_EQ(Result(1.5e-15, U'2', 15), "0.000000000000002");
}

TEST(ResultFormatNumber, OtherModeCharactersWriteAsModeThree) {
  // Unknown mode characters give the same grouped text as mode '3'.
  EXPECT_EQ(Result(1234.5, U'0', 1), "1,234.5");
  EXPECT_EQ(Result(1234.5, U'x', 1), "1,234.5");
  EXPECT_EQ(Result(1234.5, U'8', 1), "1,234.5");
}

TEST(ResultFormatNumber, OutputIsClearedAndItsCapacityReused) {
  // The grouped 1e300 with its point takes 402 characters, which fits in the 512 reserved. Because
  // the data pointer never changes, out was cleared and reused rather than reallocated.
  std::u32string out = U"an earlier result";
  out.reserve(512);
  const char32_t* storage = out.data();
  orvel::BuildResultText(1e300, orvel::DisplayMode::Separated, 15, out);
  EXPECT_EQ(out.data(), storage);
  orvel::BuildResultText(2, orvel::DisplayMode::Decimal, 0, out);
  EXPECT_EQ(out, U"2");
  EXPECT_EQ(out.data(), storage);
}

TEST(ResultFormatExponent, OneMantissaDigitAndAnExponentWithoutLeadingZeros) {
  const Case cases[] = {
      {0, U'5', 15, "0.E+0"},
      {0, U'5', 0, "0E+0"},
      {1, U'5', 15, "1.E+0"},
      {12345, U'5', 0, "1E+4"},
      {15500, U'5', 0, "2E+4"},
      {-12345, U'5', 2, "-1.23E+4"},
      {9.999, U'5', 2, "1.E+1"},  // the rounding carries into the exponent
      {0.1 + 0.2, U'5', 15, "3.E-1"},
      {1e-300, U'5', 15, "1.E-300"},
      {1.7976931348623157e308, U'5', 15, "1.79769313486232E+308"},
      {123456789, U'5', 3, "1.235E+8"},
  };
  ExpectCases(cases);
}

TEST(ResultFormatRadix, TwoComplementDigitsOfTheNearestEvenInteger) {
  // The value is first rounded half to even, then written as 32-bit two's complement. For example,
  // -2147483647.5 becomes -2147483648, which is &h80000000.
  const Case cases[] = {
      {0, U'4', 15, "&h0"},
      {0, U'1', 15, "&o0"},
      {2147483647, U'4', 15, "&h7FFFFFFF"},
      {-2147483648.0, U'4', 15, "&h80000000"},
      {-2147483648.0, U'1', 15, "&o20000000000"},
      {-2147483647.5, U'4', 15, "&h80000000"},  // a half goes to the even neighbour
      {-0.4, U'4', 15, "&h0"},
      {511, U'1', 15, "&o777"},
      {43981, U'4', 15, "&hABCD"},
  };
  ExpectCases(cases);
}

TEST(ResultFormatRadix, ValuesOutsideTheThirtyTwoBitRangeWriteAsModeThree) {
  // The range is tested on the unrounded value. 2147483647.4 lies above 2147483647, so it falls
  // back to grouped text even though it would round into range.
  const Case cases[] = {
      {2147483648.0, U'4', 15, "2,147,483,648."},
      {2147483647.4, U'4', 0, "2,147,483,647"},
      {-2147483649.0, U'1', 2, "-2,147,483,649."},
      {1e20, U'1', 0, "100,000,000,000,000,000,000"},
  };
  ExpectCases(cases);
}

TEST(ResultFormatTime, HoursMinutesAndSeconds) {
  // Hours are grouped like integers: 1234.125 hours gives 1,234:07:30, and 1/1024 hour gives
  // 3.515625 seconds.
  const Case cases[] = {
      {2.25, U'6', 15, "02:15:00."},
      {100.75, U'6', 0, "100:45:00"},
      {1234.125, U'6', 15, "1,234:07:30."},
      {-1.5, U'6', 15, "-01:30:00."},
      {0, U'6', 15, "00:00:00."},
      {1.0 / 1024, U'6', 15, "00:00:03.515625"},
      {1.0 / 1024, U'6', 2, "00:00:03.52"},
      {1e20, U'6', 0, "100,000,000,000,000,000,000:00:00"},
  };
  ExpectCases(cases);
}

TEST(ResultFormatTime, CarryLooksAtTheSecondsRoundedToTheirOwnPlacesNotTheShownOnes) {
  // 59.9999999 seconds stay below 60 at their own places, so no minute is
  // carried; fewer shown places round the seconds field itself up to 60.
  double value = 59.9999999 / 3600;
  EXPECT_EQ(Result(value, U'6', 15), "00:00:59.9999999");
  EXPECT_EQ(Result(value, U'6', 7), "00:00:59.9999999");
  EXPECT_EQ(Result(value, U'6', 6), "00:00:60.");
  EXPECT_EQ(Result(value, U'6', 0), "00:00:60");
  // Seconds within the noise of the double carry into the minute, and the
  // noise of a sum such as 2 + 5/60 never shows as seconds.
  EXPECT_EQ(Result(59.9999999999999 / 3600, U'6', 15), "00:01:00.");
  EXPECT_EQ(Result(2 + 5.0 / 60, U'6', 15), "02:05:00.");
  EXPECT_EQ(Result(12 + 34.0 / 60 + 56.789 / 3600, U'6', 15), "12:34:56.789");
  // A whole minute and a whole hour are written as such.
  EXPECT_EQ(Result(1.0 / 60, U'6', 15), "00:01:00.");
  EXPECT_EQ(Result(1, U'6', 15), "01:00:00.");
}

TEST(ResultFormatDate, SerialDayZeroIsThirtiethDecember1899) {
  // The texts for serials 60 and 61 step straight from the 28th of February to the 1st of March,
  // so no leap day is counted in that year. A fraction of a day is kept after the date, with
  // places rounding it as for any decimal.
  const Case cases[] = {
      {0, U'7', 15, "18991230."},
      {60, U'7', 0, "19000228"},
      {61, U'7', 0, "19000301"},
      {35372.25, U'7', 2, "19961103.25"},
      {36585, U'7', 15, "20000229."},
      {2958465, U'7', 15, "99991231."},
      {2958465.99999, U'7', 15, "99991231.99999"},
  };
  ExpectCases(cases);
}

TEST(ResultFormatDate, BeyondTheYear9999WritesAsModeThree) {
  // Serial 2958465 is the last one written as a date; anything beyond it in either direction falls
  // back to the grouped form.
  const Case cases[] = {
      {2958466, U'7', 15, "2,958,466."},
      {-2958466, U'7', 0, "-2,958,466"},
  };
  ExpectCases(cases);
  std::string grouped = "1";
  for (int i = 0; i < 100; ++i) grouped += ",000";
  EXPECT_EQ(Result(1e300, U'7', 0), grouped);
}

TEST(ResultFormatGeneral, FifteenDigitsNoLeadingZeroAndABlankForTheSign) {
  // Plain form: fifteen significant digits, no zero before the point, and a blank where a positive
  // sign would be. Negative zero is written like zero.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {3.14159265358979, " 3.14159265358979"},
      {2.71828182845905, " 2.71828182845905"},
      {0.5, " .5"},
      {-0.5, "-.5"},
      {-2, "-2"},
      {0, " 0"},
      {-0.0, " 0"},
      {0.1 + 0.2, " .3"},
      {1.0 / 3, " .333333333333333"},
      {123456.789, " 123456.789"},
      {999999999999999, " 999999999999999"},
      {0.0001, " .0001"},
      {-0.00012, "-.00012"},
  };
  for (const auto& c : cases) EXPECT_EQ(General(c.value), c.text) << c.value;
}

TEST(ResultFormatGeneral, ExponentFormForVeryLargeAndVerySmallMagnitudes) {
  // The form is chosen after rounding to fifteen digits. 999999999999999 stays plain but
  // 999999999999999.9 becomes 1E+15, and 0.0001 stays plain while 0.00001 turns to exponent form.
  // The exponent has at least two digits.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1e20, " 1E+20"},
      {1e15, " 1E+15"},
      {999999999999999.9, " 1E+15"},  // the rounding to 15 digits decides the form
      {0.00001, " 1E-05"},
      {1.5e-7, " 1.5E-07"},
      {-1.23456789e100, "-1.23456789E+100"},
      {1e-300, " 1E-300"},
      {1.7976931348623157e308, " 1.79769313486232E+308"},
  };
  for (const auto& c : cases) EXPECT_EQ(General(c.value), c.text) << c.value;
}

}  // namespace
