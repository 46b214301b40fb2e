#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "BuiltinCallFixture.h"
#include "builtins/BuiltinCall.h"
#include "engine/Text.h"

using orvel::BuiltinErrorKind;
using orvel::ToUtf8;
using orvel::testing::BuiltinOutcome;
using orvel::testing::BuiltinValue;
using orvel::testing::CallBuiltin;

namespace {

// Serial of a calendar date and time, from the counts below.
constexpr double kNov3_1996 = 35372;  // 3 November 1996
constexpr double kOneSecond = 1.0 / 86400;

TEST(DatesExamples, GiveTheDocumentedResults) {
  struct Case {
    std::u32string_view name;
    std::initializer_list<double> args;
    double expected;
  } cases[] = {
      {U"DATES", {19961103}, 35372},
      {U"DATEVALUE", {19961103.5}, 35372.5},
      {U"DATE", {1996, 11, 3.25}, 35372.25},
      {U"DATE", {1996, 13, 1}, 35431},           // 1 January 1997
      {U"DATES", {19960230}, 35125},             // 1 March 1996
      {U"DATEADD", {3, 1, 19960131}, 35124},     // 29 February 1996
      {U"DATEADD", {5, -1, 19960301}, 35124},
      {U"DATEDIFF", {1, 19961231, 19970101}, 1},
      {U"DATEDIFF", {5, 19961103, 19961225}, 52},
      {U"DATEPART", {2, 19961103}, 4},
      {U"DATEPART", {12, 19961103}, 3},
      {U"DAYS", {19960101, 19961103}, 307},
      {U"DAYSC", {19601110, 19961103}, 359},
      {U"DAYSC", {19601103, 19961103}, 0},
      {U"YEARSC", {19601103, 19961103}, 36},
      {U"YEARSC", {19601110, 19961103}, 35 + 359.0 / 365},
      {U"YEARS", {1960, 1996}, 36},
      {U"TIMEVALUE", {133015}, 0.5626736111111111},
      {U"TIMEVALUE", {125960}, 13.0 / 24},
      {U"TIMEVALUET", {63000}, 6.5},
      {U"TIME", {13, 30, 15}, 0.5626736111111111},
      {U"TIMES", {120000, 133000}, 0.0625},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(BuiltinValue(c.name, c.args), c.expected) << ToUtf8(c.name);
  EXPECT_EQ(CallBuiltin(U"TIME", {25, 0, 0}).error, BuiltinErrorKind::TypeMismatch);
}

// Expected serials computed with python3 datetime: the month carried by
// divmod(y·12 + m − 1, 12), then date(y, m, 1) + timedelta(d − 1), minus
// date(1899, 12, 30); years 0 to 29 read as 2000 to 2029, 30 to 99 as 1930
// to 1999.
TEST(DatesFromParts, CarryMonthsAndDaysLikeTheCalendar) {
  struct Case {
    double y, m, d, serial;
  } cases[] = {
      {1996, 11, 3, 35372},  {1996, 13, 1, 35431},   {1996, 0, 1, 35034},    {1996, 3, 0, 35124},
      {1997, 3, 0, 35489},   {2000, 2, 30, 36586},   {1996, -5, -40, 34840}, {96, 11, 3, 35372},
      {29, 1, 1, 47119},     {30, 1, 1, 10959},      {1850, 6, 15, -18095},  {100, 1, 1, -657434},
      {9999, 12, 31, 2958465}, {1900, 2, 29, 61},    {2024, 1, 400, 45691},  {1996, 200, 1, 41122},
      {5000, 7, 15, 1132449}, {1, 1, 1, 36892},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuiltinValue(U"DATE", {c.y, c.m, c.d}), c.serial) << c.y << "/" << c.m << "/" << c.d;
    double numeric = c.y * 10000 + c.m * 100 + c.d;
    if (c.m >= 1 && c.m <= 12 && c.d >= 1 && c.d <= 31) {
      EXPECT_EQ(BuiltinValue(U"DATES", {numeric}), c.serial) << numeric;
    }
  }
}

TEST(DatesFromParts, FailOutsideTheYears100To9999AndThe16BitRange) {
  struct Case {
    std::u32string_view name;
    std::initializer_list<double> args;
    BuiltinErrorKind kind;
  } cases[] = {
      {U"DATE", {9999, 12, 32}, BuiltinErrorKind::InvalidArgument},
      {U"DATE", {100, 1, 0}, BuiltinErrorKind::InvalidArgument},
      {U"DATE", {-1, 1, 1}, BuiltinErrorKind::InvalidArgument},
      {U"DATE", {32768, 1, 1}, BuiltinErrorKind::Overflow},
      {U"DATE", {1996, 1, 1e9}, BuiltinErrorKind::Overflow},
      {U"DATES", {99991232}, BuiltinErrorKind::InvalidArgument},
      {U"DATES", {1e12}, BuiltinErrorKind::Overflow},
      {U"DATES", {-19961103}, BuiltinErrorKind::InvalidArgument},
      {U"DATEADD", {1, 8004, 19961103}, BuiltinErrorKind::InvalidArgument},
      {U"DATEADD", {5, -1, 1000101}, BuiltinErrorKind::InvalidArgument},
      {U"DATEADD", {5, 1e12, 19961103}, BuiltinErrorKind::Overflow},
      {U"DATEADDS", {10, 1, 2958465.99999}, BuiltinErrorKind::InvalidArgument},
      {U"YEAR", {2958466}, BuiltinErrorKind::Overflow},
      {U"HOUR", {-657435}, BuiltinErrorKind::Overflow},
      {U"DATEDIFFS", {5, 0, 1e300}, BuiltinErrorKind::Overflow},
  };
  for (const Case& c : cases) EXPECT_EQ(CallBuiltin(c.name, c.args).error, c.kind) << ToUtf8(c.name);
}

// Before 30 December 1899 the serial keeps its day negative and its time of
// day a positive fraction (-1.25 is 29 December 1899 at 6:00), so the
// parts of a date built from its time still read back.
TEST(DatesBeforeDayZero, KeepTheTimeOfDayAfterTheNegativeDay) {
  EXPECT_EQ(BuiltinValue(U"DATE", {1899, 12, 29.25}), -1.25);
  EXPECT_EQ(BuiltinValue(U"DATES", {18991229.25}), -1.25);
  EXPECT_EQ(BuiltinValue(U"DAY", {-1.25}), 29);
  EXPECT_EQ(BuiltinValue(U"HOUR", {-1.25}), 6);
  EXPECT_EQ(BuiltinValue(U"HOUR", {-0.25}), 6);  // 30 December 1899, as 0.25
  EXPECT_EQ(BuiltinValue(U"DAYS", {18991229.75, 19000101}), 2.25);
  EXPECT_EQ(BuiltinValue(U"DATEADDS", {8, -18, 0.5}), -1.75);  // 29 December 1899, 18:00
  EXPECT_EQ(BuiltinValue(U"DATEDIFFS", {8, -1.75, 0.5}), 18);
}

// Expected values from python3 datetime: months moved by divmod and the
// day cut to calendar.monthrange; days, weeks, hours, minutes and seconds
// added as a timedelta.
TEST(DatesIntervals, AddMovesMonthsAndKeepsTheTimeOfDay) {
  struct Case {
    double code, count, serial, expected;
  } cases[] = {
      {3, 1, 35095.0, 35124.0},                  // 31 Jan 1996 + 1 month: 29 Feb
      {3, 1, 35155.5, 35185.5},                  // 31 Mar 12:00 + 1 month: 30 Apr 12:00
      {1, 1, 35124.0, 35489.0},                  // 29 Feb 1996 + 1 year: 28 Feb 1997
      {1, 4, 35124.0, 36585.0},                  // + 4 years: 29 Feb 2000
      {2, 1, 35399.0, 35489.0},                  // 30 Nov 1996 + 1 quarter: 28 Feb 1997
      {2, -3, 35216.25, 34942.25},
      {3, -13, 36981.0, 36585.0},
      {4, 100, 35065.0, 35165.0},
      {5, -1, 35125.75, 35124.75},
      {6, 10, 35065.0, 35075.0},
      {7, -2, 35074.125, 35060.125},
      {8, 30, 35372.56267361111, 35373.81267361111},
      {9, -90, 35372.020833333336, 35371.958333333336},
      {10, 86399, 35372.0, 35372.99998842592},
      {1.5, 2, 35372.0, 35374.0},                // codes compare exactly: 1.5 is days
      {0, 7, 35372.0, 35379.0},
      {3, 1200, 35095.0, 71620.0},
      {1, -96, 35372.5, 308.5},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(BuiltinValue(U"DATEADDS", {c.code, c.count, c.serial}), c.expected, 1e-9)
        << c.code << " " << c.count << " " << c.serial;
  // The number of intervals goes to the nearest whole number.
  EXPECT_EQ(BuiltinValue(U"DATEADDS", {5, 1.6, kNov3_1996}), kNov3_1996 + 2);
  EXPECT_EQ(BuiltinValue(U"DATEADDS", {5, 2.5, kNov3_1996}), kNov3_1996 + 2);
}

// Expected values from python3 datetime: both dates read to the second,
// then year, quarter and month numbers subtracted, calendar days counted,
// whole weeks of days truncated, week starts (by the first day of week)
// counted, and hour, minute and second boundaries counted.
TEST(DatesIntervals, DifferenceCountsTheBoundariesCrossed) {
  struct Case {
    double code, from, to, firstDay, expected;
  } cases[] = {
      {1, 35430.99998842592, 35431.0, 0, 1},
      {1, 35431.0, 35430.0, 0, -1},
      {2, 35155.0, 35156.0, 0, 1},
      {2, 35018.0, 35462.0, 0, 5},
      {3, 35095.0, 35096.0, 0, 1},
      {3, 35372.0, 35033.0, 0, -12},
      {4, 35065.0, 35430.0, 0, 365},
      {5, 35372.958333333336, 35373.041666666664, 0, 1},
      {6, 35372.0, 35385.0, 0, 1},
      {6, 35385.0, 35372.0, 0, -1},
      {7, 35371.0, 35372.0, 0, 1},               // Saturday to Sunday crosses a Sunday
      {7, 35372.0, 35378.0, 0, 0},
      {7, 35372.0, 35378.0, 7, 1},               // weeks beginning on Saturday
      {7, 35373.0, 35401.0, 2, 4},
      {7, 35401.0, 35373.0, 2, -4},
      {8, 35372.58332175926, 35372.583333333336, 0, 1},
      {8, 35372.958333333336, 35371.9375, 0, -25},
      {9, 35372.56318287037, 35372.563206018516, 0, 1},
      {10, 35372.0, 35373.0, 0, 86400},
      {11, 35372.0, 35424.0, 0, 52},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuiltinValue(U"DATEDIFFS", {c.code, c.from, c.to, c.firstDay, 0}), c.expected)
        << c.code << " " << c.from << " " << c.to;
}

// Expected values from python3 datetime; weeks of the year by a brute-force
// search for week 1 (the first week starting on the first day of week with
// at least 1, 4 or 7 days in the year); under rules 1 and 3 late December
// stays in its own year as WEEKNUM counts it.
TEST(DatesIntervals, PartReadsTheSelectedField) {
  struct Case {
    double code, serial, firstDay, firstWeek, expected;
  } cases[] = {
      {1, 35372.0, 0, 0, 1996}, {2, 35372.0, 0, 0, 4},  {2, 35155.0, 0, 0, 1},
      {3, 35372.0, 0, 0, 11},   {4, 35430.0, 0, 0, 366}, {4, 35795.0, 0, 0, 365},
      {5, 35372.0, 0, 0, 3},    {6, 35372.0, 0, 0, 1},   {6, 35372.0, 2, 0, 7},
      {6, 35372.0, 7, 0, 2},    {7, 35372.0, 0, 0, 45},
      {7, 36891.0, 1, 1, 54},   // Sun 31 Dec 2000: leap year begun on a Saturday
      {7, 45657.0, 1, 1, 53},   // Tue 31 Dec 2024 stays in its own year
      {7, 45657.0, 0, 0, 53},   // 0 means the week holding 1 January too
      {7, 41274.0, 2, 1, 54},   // Mon 31 Dec 2012, weeks from Monday
      {7, 44926.0, 1, 3, 52},   // Sat 31 Dec 2022, first full week
      {7, 44197.0, 2, 2, 53},   // Fri 1 Jan 2021: last week of 2020
      {7, 44196.0, 2, 2, 53},
      {7, 43829.0, 2, 2, 1},    // Mon 30 Dec 2019: week 1 of 2020
      {7, 44562.0, 1, 3, 52},   // Sat 1 Jan 2022 before the first full week
      {7, 44563.0, 1, 3, 1},
      {7, 44569.0, 1, 3, 1},
      {8, 35372.56267361111, 0, 0, 13},
      {9, 35372.56267361111, 0, 0, 30},
      {10, 35372.56267361111, 0, 0, 15},
      {12, 35372.0, 0, 0, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuiltinValue(U"DATEPARTS", {c.code, c.serial, c.firstDay, c.firstWeek}), c.expected)
        << c.code << " " << c.serial << " " << c.firstDay << " " << c.firstWeek;
}

// Monday as first day and the four-day rule are the ISO 8601 weeks;
// expected values from python3 date.isocalendar().
TEST(DatesIntervals, MondayAndFourDaysGiveTheIsoWeek) {
  struct Case {
    double date, week;
  } cases[] = {
      {20041231, 53}, {20050102, 53}, {20081229, 1},  {20091231, 53}, {20100103, 53},
      {20151231, 53}, {20160103, 53}, {20261231, 53}, {20270101, 53}, {19961103, 44},
  };
  for (const Case& c : cases) EXPECT_EQ(BuiltinValue(U"DATEPART", {7, c.date, 2, 2}), c.week) << c.date;
}

TEST(DatesIntervals, RejectUnknownWeekSettings) {
  EXPECT_EQ(CallBuiltin(U"DATEPART", {6, 19961103, 8, 0}).error, BuiltinErrorKind::InvalidArgument);
  EXPECT_EQ(CallBuiltin(U"DATEPART", {7, 19961103, 1, 4}).error, BuiltinErrorKind::InvalidArgument);
  EXPECT_EQ(CallBuiltin(U"DATEDIFF", {7, 19961103, 19961201, -1}).error, BuiltinErrorKind::InvalidArgument);
  EXPECT_EQ(CallBuiltin(U"DATEDIFFS", {7, 1, 2, 0, 9}).error, BuiltinErrorKind::InvalidArgument);
}

TEST(DatesParts, ReadASerialToTheNearestSecond) {
  double time = BuiltinValue(U"TIME", {13, 30, 15});
  double serial = kNov3_1996 + time;
  struct Case {
    std::u32string_view name;
    double expected;
  } cases[] = {
      {U"YEAR", 1996}, {U"MONTH", 11}, {U"DAY", 3}, {U"WEEKDAY", 1},
      {U"HOUR", 13},   {U"MINUTE", 30}, {U"SECOND", 15},
  };
  for (const Case& c : cases) EXPECT_EQ(BuiltinValue(c.name, {serial}), c.expected) << ToUtf8(c.name);
  // Half a second before midnight already reads as the next day.
  double late = kNov3_1996 + 1 - 0.4 * kOneSecond;
  EXPECT_EQ(BuiltinValue(U"DAY", {late}), 4);
  EXPECT_EQ(BuiltinValue(U"HOUR", {late}), 0);
  EXPECT_EQ(BuiltinValue(U"WEEKDAY", {late}), 2);
  // Single-value functions take the last argument.
  EXPECT_EQ(BuiltinValue(U"YEAR", {1, 35431}), 1997);
}

TEST(DatesTimeOfDay, ReadsWholeHoursAndMinutesAndSecondsWithAFraction) {
  EXPECT_DOUBLE_EQ(BuiltinValue(U"TIMET", {6, 30, 0}), 6.5);
  EXPECT_DOUBLE_EQ(BuiltinValue(U"TIME", {0, 0, 59.5}), 59.5 / 86400);
  EXPECT_DOUBLE_EQ(BuiltinValue(U"TIME", {23, 59, 59}), 86399.0 / 86400);
  EXPECT_DOUBLE_EQ(BuiltinValue(U"TIMEVALUE", {235959.9}), 86399.0 / 86400);  // the fraction is dropped
  EXPECT_DOUBLE_EQ(BuiltinValue(U"TIMEVALUE", {5960}), 3600.0 / 86400);        // 0:59:60 carries twice
  EXPECT_DOUBLE_EQ(BuiltinValue(U"TIMES", {133000, 120000}), -0.0625);
  struct Case {
    std::u32string_view name;
    std::initializer_list<double> args;
  } mismatches[] = {
      {U"TIME", {24, 0, 0}},   {U"TIME", {0, 60, 0}},   {U"TIME", {0, 0, 60}},
      {U"TIME", {-1, 0, 0}},   {U"TIME", {1.5, 0, 0}},  {U"TIME", {0, 0.5, 0}},
      {U"TIMEVALUE", {240000}}, {U"TIMEVALUE", {236000}}, {U"TIMEVALUE", {-1}},
      {U"TIMEVALUET", {1e300}}, {U"TIMES", {0, 250000}},
  };
  for (const Case& c : mismatches)
    EXPECT_EQ(CallBuiltin(c.name, c.args).error, BuiltinErrorKind::TypeMismatch) << ToUtf8(c.name);
}

// Ages computed with python3 datetime: completed years, then the days from
// the last anniversary (date(a.year + years, a.month, a.day)) to b.
TEST(DatesYears, CountCompletedYearsAndTheDaysSinceTheAnniversary) {
  struct Case {
    double a, b, years, days, serialA, serialB;
  } cases[] = {
      {19601110, 19961103, 35, 359, 22230, 35372},
      {19600131, 20240130, 63, 364, 21946, 45321},
      {19991231, 20000101, 0, 1, 36525, 36526},
      {19000301, 99990228, 8098, 364, 61, 2958159},
      {18500615, 19961103, 146, 141, -18095, 35372},
      {19961103, 19961103, 0, 0, 35372, 35372},
  };
  for (const Case& c : cases) {
    double expected = c.years + c.days / 365;
    EXPECT_DOUBLE_EQ(BuiltinValue(U"YEARSC", {c.a, c.b}), expected) << c.a;
    EXPECT_DOUBLE_EQ(BuiltinValue(U"YEARC", {c.serialA, c.serialB}), expected) << c.serialA;
    EXPECT_EQ(BuiltinValue(U"DAYSC", {c.a, c.b}), c.days) << c.a;
  }
  // Backwards: minus the days to the next anniversary, and the years so far.
  EXPECT_EQ(BuiltinValue(U"DAYSC", {19961110, 19961103}), -7);
  EXPECT_EQ(BuiltinValue(U"DAYSC", {19601103, 19591110}), -359);
  EXPECT_DOUBLE_EQ(BuiltinValue(U"YEARSC", {19961103, 19601110}), -35 - 359.0 / 365);
  EXPECT_DOUBLE_EQ(BuiltinValue(U"YEARC", {35372.5, 22230.25}), -35 - (359 + 0.25) / 365);
}

TEST(DatesClock, AgreesWithItself) {
  double today = BuiltinValue(U"TODAY", {});
  double now = BuiltinValue(U"NOW", {});
  double timer = BuiltinValue(U"TIMER", {});
  double todayAgain = BuiltinValue(U"TODAY", {});
  EXPECT_GE(timer, 0);
  EXPECT_LT(timer, 86400);
  EXPECT_EQ(today, std::trunc(today));
  EXPECT_GT(today, 45000);  // after 15 March 2023
  if (today == todayAgain) {  // midnight did not pass while reading
    EXPECT_GE(now, today);
    EXPECT_LT(now, today + 1);
    EXPECT_NEAR((now - today) * 86400, timer, 2);
    EXPECT_EQ(BuiltinValue(U"YEAR", {now}), BuiltinValue(U"YEAR", {today}));
  }
}

// Every value, including zeros, signs, huge and tiny magnitudes and missing
// arguments, gives a finite result or one of the error kinds.
TEST(DatesAnyArguments, GiveAResultOrAnErrorKind) {
  const double values[] = {0,       -0.0,   1,        -1,     0.5,     1e-300, -1e300, 1.7e308,
                           32767.6, 2958465.999, -657434.9, 19961103, 99991231, 235959, 7, 10.5};
  const std::u32string_view names[] = {
      U"DATE",  U"DATES",  U"DATEADD", U"DATEADDS", U"DATEDIFF", U"DATEDIFFS", U"DATEPART",
      U"DATEPARTS", U"YEAR", U"MONTH", U"DAY",   U"WEEKDAY",  U"HOUR",     U"MINUTE",
      U"SECOND", U"DAYS",  U"DAYSC",   U"YEARS",    U"YEARSC",   U"YEARC",     U"TIME",
      U"TIMET", U"TIMEVALUE", U"TIMEVALUET", U"TIMES", U"DATEVALUE"};
  for (std::u32string_view name : names)
    for (double p : values)
      for (double q : values)
        for (double r : values) {
          for (BuiltinOutcome o : {CallBuiltin(name, {p, q, r, q, p}), CallBuiltin(name, {q, r})}) {
            if (!o.error) {
              EXPECT_TRUE(std::isfinite(o.value)) << ToUtf8(name) << " " << p << " " << q << " " << r;
            }
          }
        }
}

}  // namespace
