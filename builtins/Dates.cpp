// Dates and times of day: serial dates (day 0 is 30 December 1899, the
// fraction the time of day), numeric dates YYYYMMDD, numeric times HHMMSS,
// interval arithmetic and the clock. The calendar itself is the standard
// library's proleptic Gregorian one.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>

#include "builtins/Arithmetic.h"
#include "builtins/Families.h"

namespace orvel {

namespace {

namespace cal = std::chrono;

constexpr cal::sys_days kDayZero = cal::year{1899} / cal::December / 30;

// A serial date covers the years 100 to 9999.
constexpr int64_t kFirstDay = -657434;
constexpr int64_t kLastDay = 2958465;
static_assert((cal::sys_days{cal::year{100} / cal::January / 1} - kDayZero).count() == kFirstDay);
static_assert((cal::sys_days{cal::year{9999} / cal::December / 31} - kDayZero).count() == kLastDay);

constexpr int64_t kSecondsPerDay = 86400;

int64_t FloorDivide(int64_t p, int64_t q) {
  int64_t quotient = p / q;
  return (p % q != 0 && ((p < 0) != (q < 0))) ? quotient - 1 : quotient;
}

int64_t DayNumber(cal::year_month_day date) {
  return (cal::sys_days{date} - kDayZero).count();
}

cal::year_month_day CalendarDate(int64_t day) {
  return cal::year_month_day{kDayZero + cal::days{day}};
}

// 1 Sunday to 7 Saturday.
int WeekdayOf(int64_t day) {
  return static_cast<int>(cal::weekday{kDayZero + cal::days{day}}.c_encoding()) + 1;
}

// A serial date before day 0 keeps its time of day as a positive fraction
// after the (negative) day: -1.25 is 29 December 1899 at 6:00. Inside, a
// moment is a plain count of days where the fraction always runs forward,
// so -1.25 is -0.75; these two convert between the forms.
double MomentFromSerial(double serial) {
  Finite(serial);
  double day = std::trunc(serial);
  double moment = serial >= 0 ? serial : day + (day - serial);
  double first = std::floor(moment);
  if (first < static_cast<double>(kFirstDay) || first > static_cast<double>(kLastDay))
    Fail(BuiltinErrorKind::Overflow);
  return moment;
}

// A date that a computation moves out of the covered years cannot be used.
double SerialFromMoment(double moment) {
  Finite(moment);
  double day = std::floor(moment);
  if (day < static_cast<double>(kFirstDay) || day > static_cast<double>(kLastDay))
    Fail(BuiltinErrorKind::InvalidArgument);
  return moment >= 0 ? moment : day - (moment - day);
}

// The day of year y, month m and day d, where a month outside 1 to 12 and a
// day outside the month carry into the neighbouring years and months. A
// year from 0 to 99 is read with two digits: 0 to 29 as 2000 to 2029, 30 to
// 99 as 1930 to 1999.
int64_t DayFromParts(int y, int m, int d) {
  if (y >= 0 && y <= 29)
    y += 2000;
  else if (y >= 30 && y <= 99)
    y += 1900;
  int64_t months = int64_t{y} * 12 + (m - 1);
  int64_t carriedYear = FloorDivide(months, 12);
  // Beyond these years no day carry of at most 32768 days comes back.
  if (carriedYear < 0 || carriedYear > 10100) Fail(BuiltinErrorKind::InvalidArgument);
  auto month = static_cast<unsigned>(months - carriedYear * 12 + 1);
  int64_t day = DayNumber(cal::year{static_cast<int>(carriedYear)} / cal::month{month} / 1) + (d - 1);
  if (day < kFirstDay || day > kLastDay) Fail(BuiltinErrorKind::InvalidArgument);
  return day;
}

// Numeric date YYYYMMDD, with an optional time fraction, to a moment.
double MomentFromYmd(double v) {
  Finite(v);
  double y = Fix(v / 10000);
  double m = Fix((v - y * 10000) / 100);
  double d = Fix(v - y * 10000 - m * 100);
  double fraction = v - y * 10000 - m * 100 - d;
  int64_t day = DayFromParts(ToInt16(y), ToInt16(m), ToInt16(d));
  return static_cast<double>(day) + fraction;
}

// A moment read to the nearest second, as the calendar and the clock show it.
struct Instant {
  int64_t day;
  int64_t second;  // of the day, 0 to 86399
  int64_t Total() const { return day * kSecondsPerDay + second; }
};

Instant ReadInstant(double moment) {
  double rounded = std::round(moment * static_cast<double>(kSecondsPerDay));
  auto total = static_cast<int64_t>(rounded);
  // The last split second of 31 December 9999 stays on that day.
  total = std::min(total, (kLastDay + 1) * kSecondsPerDay - 1);
  int64_t day = FloorDivide(total, kSecondsPerDay);
  return {day, total - day * kSecondsPerDay};
}

struct CalendarParts {
  int year;
  int month;
  int day;
};

CalendarParts PartsOf(int64_t day) {
  cal::year_month_day date = CalendarDate(day);
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day()))};
}

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

// An addition moves whole calendar months or a number of seconds.
struct IntervalRule {
  double code;
  Interval interval;
  int64_t months;
  int64_t seconds;
};

constexpr IntervalRule kIntervals[] = {
    {1, Interval::Year, 12, 0},          {2, Interval::Quarter, 3, 0},
    {3, Interval::Month, 1, 0},          {4, Interval::DayOfYear, 0, 86400},
    {5, Interval::Day, 0, 86400},        {6, Interval::Weekday, 0, 86400},
    {7, Interval::Week, 0, 7 * 86400},   {8, Interval::Hour, 0, 3600},
    {9, Interval::Minute, 0, 60},        {10, Interval::Second, 0, 1},
};

// The code is compared exactly; any other value means days.
const IntervalRule& IntervalOf(double code) {
  for (const IntervalRule& rule : kIntervals)
    if (rule.code == code) return rule;
  return kIntervals[4];
}

// 0 (or omitted) selects the system setting, Sunday.
int FirstDayOfWeek(double v) {
  int16_t code = ToInt16(v);
  if (code < 0 || code > 7) Fail(BuiltinErrorKind::InvalidArgument);
  return code == 0 ? 1 : code;
}

// 1 the week holding 1 January, 2 the first week with four days in the new
// year, 3 the first full week; 0 (or omitted) the system setting, rule 1.
int FirstWeekOfYear(double v) {
  int16_t code = ToInt16(v);
  if (code < 0 || code > 3) Fail(BuiltinErrorKind::InvalidArgument);
  return code == 0 ? 1 : code;
}

// Days from the first day of the week back to `day`.
int64_t DaysIntoWeek(int64_t day, int firstDay) { return (WeekdayOf(day) - firstDay + 7) % 7; }

int64_t WeekOneStart(int year, int firstDay, int rule) {
  int64_t january1 = DayNumber(cal::year{year} / cal::January / 1);
  int64_t before = DaysIntoWeek(january1, firstDay);
  int64_t start = january1 - before;
  if ((rule == 2 && before > 3) || (rule == 3 && before > 0)) start += 7;
  return start;
}

// Days before the year's week 1 are in the last week of the year before.
// Only the four-day rule lets a year's week 1 begin in late December, and
// only then do those days belong to the next year; under the other rules
// they stay in the last week of their own year (53, or 54 when a leap year
// begins on the last day of the week), as spreadsheets count.
int WeekOfYear(int64_t day, int year, int firstDay, int rule) {
  int64_t start = WeekOneStart(year, firstDay, rule);
  if (day < start) {
    start = WeekOneStart(year - 1, firstDay, rule);
  } else if (rule == 2) {
    int64_t next = WeekOneStart(year + 1, firstDay, rule);
    if (day >= next) start = next;
  }
  return static_cast<int>((day - start) / 7 + 1);
}

int64_t AddToMonth(int64_t day, int64_t months) {
  CalendarParts parts = PartsOf(day);
  int64_t total = int64_t{parts.year} * 12 + (parts.month - 1) + months;
  int64_t year = FloorDivide(total, 12);
  if (year < 100 || year > 9999) Fail(BuiltinErrorKind::InvalidArgument);
  cal::year_month target{cal::year{static_cast<int>(year)},
                         cal::month{static_cast<unsigned>(total - year * 12 + 1)}};
  cal::day last = (target / cal::last).day();
  cal::day wanted{static_cast<unsigned>(parts.day)};
  return DayNumber(target / std::min(wanted, last));
}

// The number of intervals is taken to the nearest whole number.
double AddIntervals(double code, double count, double moment) {
  const IntervalRule& rule = IntervalOf(code);
  int64_t k = ToInt32(count);
  if (rule.months != 0) {
    double day = std::floor(moment);
    int64_t moved = AddToMonth(static_cast<int64_t>(day), k * rule.months);
    return SerialFromMoment(static_cast<double>(moved) + (moment - day));
  }
  double shift = static_cast<double>(k * rule.seconds) / static_cast<double>(kSecondsPerDay);
  return SerialFromMoment(moment + shift);
}

double DifferenceOf(double code, double from, double to, double firstDayCode, double firstWeekCode) {
  int firstDay = FirstDayOfWeek(firstDayCode);
  FirstWeekOfYear(firstWeekCode);
  Instant a = ReadInstant(from);
  Instant b = ReadInstant(to);
  CalendarParts pa = PartsOf(a.day);
  CalendarParts pb = PartsOf(b.day);
  switch (IntervalOf(code).interval) {
    case Interval::Year: return pb.year - pa.year;
    case Interval::Quarter:
      return (pb.year * 4 + (pb.month - 1) / 3) - (pa.year * 4 + (pa.month - 1) / 3);
    case Interval::Month: return (pb.year * 12 + pb.month) - (pa.year * 12 + pa.month);
    case Interval::DayOfYear:
    case Interval::Day: return static_cast<double>(b.day - a.day);
    case Interval::Weekday: return static_cast<double>((b.day - a.day) / 7);
    case Interval::Week:
      return static_cast<double>(((b.day - DaysIntoWeek(b.day, firstDay)) -
                                  (a.day - DaysIntoWeek(a.day, firstDay))) / 7);
    case Interval::Hour:
      return static_cast<double>(FloorDivide(b.Total(), 3600) - FloorDivide(a.Total(), 3600));
    case Interval::Minute:
      return static_cast<double>(FloorDivide(b.Total(), 60) - FloorDivide(a.Total(), 60));
    case Interval::Second: return static_cast<double>(b.Total() - a.Total());
  }
  return 0;
}

double PartOf(double code, double moment, double firstDayCode, double firstWeekCode) {
  int firstDay = FirstDayOfWeek(firstDayCode);
  int rule = FirstWeekOfYear(firstWeekCode);
  Instant at = ReadInstant(moment);
  CalendarParts parts = PartsOf(at.day);
  switch (IntervalOf(code).interval) {
    case Interval::Year: return parts.year;
    case Interval::Quarter: return (parts.month - 1) / 3 + 1;
    case Interval::Month: return parts.month;
    case Interval::DayOfYear:
      return static_cast<double>(at.day - DayNumber(cal::year{parts.year} / cal::January / 1) + 1);
    case Interval::Day: return parts.day;
    case Interval::Weekday: return static_cast<double>(DaysIntoWeek(at.day, firstDay) + 1);
    case Interval::Week: return WeekOfYear(at.day, parts.year, firstDay, rule);
    case Interval::Hour: return static_cast<double>(at.second / 3600);
    case Interval::Minute: return static_cast<double>(at.second / 60 % 60);
    case Interval::Second: return static_cast<double>(at.second % 60);
  }
  return 0;
}

// A time of day from hours, minutes and seconds read as the text "h:m:s":
// whole hours 0 to 23, whole minutes 0 to 59 and seconds from 0 to below 60,
// which may carry a fraction. Anything else is no time of day.
double DayFraction(double h, double m, double s) {
  if (!(h >= 0 && h <= 23 && h == std::trunc(h))) Fail(BuiltinErrorKind::TypeMismatch);
  if (!(m >= 0 && m <= 59 && m == std::trunc(m))) Fail(BuiltinErrorKind::TypeMismatch);
  if (!(s >= 0 && s < 60)) Fail(BuiltinErrorKind::TypeMismatch);
  return (h * 3600 + m * 60 + s) / static_cast<double>(kSecondsPerDay);
}

// Numeric time HHMMSS to a day fraction; 60 seconds and then 60 minutes
// carry once.
double TimeFromHms(double v) {
  Finite(v);
  double h = Fix(v / 10000);
  double m = Fix((v - h * 10000) / 100);
  double s = Fix(v - h * 10000 - m * 100);
  if (s >= 60) {
    s -= 60;
    m += 1;
  }
  if (m >= 60) {
    m -= 60;
    h += 1;
  }
  return DayFraction(h, m, s);
}

// Years from numeric date n1 to n2 with a fraction of 365 days: the
// completed years and the days past the last anniversary. Backwards the
// same holds with both signs turned: from 3 November 1996 back to 10
// November 1960 is −35 years and −359 days: when the month and day of n1
// come before those of n2, the count of calendar years (−36) moves one
// towards 0.
double YearsBetween(double n1, double n2, bool forward) {
  double y1 = Fix(n1 / 10000);
  double r1 = n1 - y1 * 10000;
  double y2 = Fix(n2 / 10000);
  double r2 = n2 - y2 * 10000;
  double years = y2 - y1;
  double ya = y1;
  double yb = y2;
  if (forward) {
    if (r1 > r2) {
      ya = y2 - 1;
      years -= 1;
    } else {
      ya = y2;
    }
  } else {
    if (r1 < r2) {
      yb = y1 - 1;
      years += 1;
    } else {
      yb = y1;
    }
  }
  double days = MomentFromYmd(yb * 10000 + r2) - MomentFromYmd(ya * 10000 + r1);
  return years + days / 365;
}

// A serial date rewritten as a numeric date with its time fraction.
double YmdFromSerial(double serial) {
  double moment = MomentFromSerial(serial);
  double day = std::floor(moment);
  CalendarParts parts = PartsOf(static_cast<int64_t>(day));
  return parts.year * 10000.0 + parts.month * 100.0 + parts.day + (moment - day);
}

// The local wall clock, to the second, with the split second beside it.
struct ClockReading {
  int64_t day;
  int64_t second;
  double split;
};

ClockReading ReadClock() {
  auto now = cal::system_clock::now();
  std::time_t seconds = cal::system_clock::to_time_t(now);
  // to_time_t may round; take the split second from the second it chose.
  double split = cal::duration<double>(now - cal::system_clock::from_time_t(seconds)).count();
  if (split < 0) split = 0;
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  int64_t day = DayNumber(cal::year{local.tm_year + 1900} /
                          cal::month{static_cast<unsigned>(local.tm_mon + 1)} /
                          cal::day{static_cast<unsigned>(local.tm_mday)});
  int64_t second = local.tm_hour * 3600 + local.tm_min * 60 + std::min(local.tm_sec, 59);
  return {day, second, split};
}

double Date(BuiltinContext& c) {
  int16_t y = ToInt16(Fix(c.a(1)));
  int16_t m = ToInt16(Fix(c.a(2)));
  int16_t d = ToInt16(Fix(c.a(3)));
  double fraction = c.a(3) - d;
  return SerialFromMoment(static_cast<double>(DayFromParts(y, m, d)) + fraction);
}

double Dates(BuiltinContext& c) { return SerialFromMoment(MomentFromYmd(c.x())); }

double DateAdd(BuiltinContext& c) { return AddIntervals(c.a(1), c.a(2), MomentFromYmd(c.a(3))); }

double DateAddS(BuiltinContext& c) { return AddIntervals(c.a(1), c.a(2), MomentFromSerial(c.a(3))); }

double DateDiff(BuiltinContext& c) {
  return DifferenceOf(c.a(1), MomentFromYmd(c.a(2)), MomentFromYmd(c.a(3)), c.a(4), c.a(5));
}

double DateDiffS(BuiltinContext& c) {
  return DifferenceOf(c.a(1), MomentFromSerial(c.a(2)), MomentFromSerial(c.a(3)), c.a(4), c.a(5));
}

double DatePart(BuiltinContext& c) { return PartOf(c.a(1), MomentFromYmd(c.a(2)), c.a(3), c.a(4)); }

double DatePartS(BuiltinContext& c) { return PartOf(c.a(1), MomentFromSerial(c.a(2)), c.a(3), c.a(4)); }

CalendarParts PartsOfSerial(double serial) { return PartsOf(ReadInstant(MomentFromSerial(serial)).day); }

int64_t SecondOfSerial(double serial) { return ReadInstant(MomentFromSerial(serial)).second; }

double Year(BuiltinContext& c) { return PartsOfSerial(c.x()).year; }
double Month(BuiltinContext& c) { return PartsOfSerial(c.x()).month; }
double Day(BuiltinContext& c) { return PartsOfSerial(c.x()).day; }

double Weekday(BuiltinContext& c) { return WeekdayOf(ReadInstant(MomentFromSerial(c.x())).day); }

double Hour(BuiltinContext& c) { return static_cast<double>(SecondOfSerial(c.x()) / 3600); }
double Minute(BuiltinContext& c) { return static_cast<double>(SecondOfSerial(c.x()) / 60 % 60); }
double Second(BuiltinContext& c) { return static_cast<double>(SecondOfSerial(c.x()) % 60); }

double Days(BuiltinContext& c) { return MomentFromYmd(c.a(2)) - MomentFromYmd(c.a(1)); }

// Days from the anniversary of a1 on or before a2 (or, for an earlier a2,
// minus the days to the anniversary on or after it).
double DaysC(BuiltinContext& c) {
  double a1 = c.a(1);
  double a2 = c.a(2);
  double y1 = Fix(a1 / 10000);
  double r1 = a1 - y1 * 10000;
  double y2 = Fix(a2 / 10000);
  double r2 = a2 - y2 * 10000;
  double y = y2;
  if (a2 >= a1) {
    if (r1 > r2) y = y2 - 1;
  } else {
    if (r1 < r2) y = y2 + 1;
  }
  return MomentFromYmd(a2) - MomentFromYmd(y * 10000 + r1);
}

double Years(BuiltinContext& c) { return Finite(c.a(2) - c.a(1)); }

double YearsC(BuiltinContext& c) { return YearsBetween(c.a(1), c.a(2), c.a(2) >= c.a(1)); }

double YearC(BuiltinContext& c) {
  bool forward = MomentFromSerial(c.a(2)) >= MomentFromSerial(c.a(1));
  return YearsBetween(YmdFromSerial(c.a(1)), YmdFromSerial(c.a(2)), forward);
}

double Now(BuiltinContext&) {
  ClockReading clock = ReadClock();
  return static_cast<double>(clock.day) +
         static_cast<double>(clock.second) / static_cast<double>(kSecondsPerDay);
}

double Today(BuiltinContext&) { return static_cast<double>(ReadClock().day); }

double Timer(BuiltinContext&) {
  ClockReading clock = ReadClock();
  return static_cast<double>(clock.second) + clock.split;
}

double Time(BuiltinContext& c) { return DayFraction(c.a(1), c.a(2), c.a(3)); }

double TimeT(BuiltinContext& c) { return DayFraction(c.a(1), c.a(2), c.a(3)) * 24; }

double TimeValue(BuiltinContext& c) { return TimeFromHms(c.x()); }

double TimeValueT(BuiltinContext& c) { return TimeFromHms(c.x()) * 24; }

double Times(BuiltinContext& c) { return TimeFromHms(c.a(2)) - TimeFromHms(c.a(1)); }

constexpr BuiltinEntry kTable[] = {
    {U"DATE", &Date},
    {U"DATES", &Dates},
    {U"DATEVALUE", &Dates},
    {U"DATEADD", &DateAdd},
    {U"DATEADDS", &DateAddS},
    {U"DATEDIFF", &DateDiff},
    {U"DATEDIFFS", &DateDiffS},
    {U"DATEPART", &DatePart},
    {U"DATEPARTS", &DatePartS},
    {U"YEAR", &Year},
    {U"MONTH", &Month},
    {U"DAY", &Day},
    {U"WEEKDAY", &Weekday},
    {U"HOUR", &Hour},
    {U"MINUTE", &Minute},
    {U"SECOND", &Second},
    {U"DAYS", &Days},
    {U"DAYSC", &DaysC},
    {U"YEARS", &Years},
    {U"YEARSC", &YearsC},
    {U"YEARC", &YearC},
    {U"NOW", &Now},
    {U"TODAY", &Today},
    {U"TIMER", &Timer},
    {U"TIME", &Time},
    {U"TIMET", &TimeT},
    {U"TIMEVALUE", &TimeValue},
    {U"TIMEVALUET", &TimeValueT},
    {U"TIMES", &Times},
};

}  // namespace

std::span<const BuiltinEntry> DateFunctions() { return kTable; }

}  // namespace orvel
