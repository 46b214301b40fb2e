// Number texts of doubles: the result in each display mode and digit count,
// and the general number text of the variable panel and file.
#include "engine/ResultFormat.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>

namespace orvel {

namespace {

// Places after the point are at most this many.
constexpr int kMostPlaces = 15;

// The last serial date that still has a year, month and day (31 December 9999).
constexpr double kLastSerialDate = 2958465.99999;

// A non-negative value as at most 15 significant decimal digits:
// value = 0.digit[0] digit[1] ... digit[count-1] x 10^point.
// The last digit is never '0'; count 0 is the value zero.
struct DecimalDigits {
  char digit[16];
  int count = 0;
  int point = 0;
};

void DropTrailingZeros(DecimalDigits& d) {
  while (d.count > 0 && d.digit[d.count - 1] == '0') --d.count;
}

// The magnitude reduced to 15 significant digits, so the noise of the binary
// fraction (0.1 + 0.2) never reaches the text. `magnitude` is finite.
DecimalDigits ToDecimalDigits(double magnitude) {
  DecimalDigits d;
  if (magnitude == 0) return d;
  if (magnitude < 1e15 && magnitude == std::trunc(magnitude)) {
    // A whole number below 10^15 has at most 15 digits, all of them exact:
    // written straight from the integer.
    auto whole = static_cast<unsigned long long>(magnitude);
    char buffer[16];
    int n = 0;
    for (; whole != 0; whole /= 10) buffer[n++] = static_cast<char>('0' + whole % 10);
    for (int k = 0; k < n; ++k) d.digit[k] = buffer[n - 1 - k];
    d.count = n;
    d.point = n;
    DropTrailingZeros(d);
    return d;
  }
  // "d.ddddddddddddddde+XX": one digit, the point, fourteen digits, the exponent.
  char buffer[32];
  char* end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14).ptr;
  d.digit[0] = buffer[0];
  std::copy(buffer + 2, buffer + 16, d.digit + 1);
  const char* e = buffer + 17;  // the exponent's sign
  bool negativeExponent = *e == '-';
  int exponent = 0;
  for (++e; e < end; ++e) exponent = exponent * 10 + (*e - '0');
  d.count = 15;
  d.point = (negativeExponent ? -exponent : exponent) + 1;
  DropTrailingZeros(d);
  return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the decimal
// digits themselves; a carry out of the first digit gives "1" one place up.
void RoundToDigits(DecimalDigits& d, int keep) {
  if (keep >= d.count) return;
  bool up = keep >= 0 && d.digit[keep] >= '5';
  if (!up && keep <= 0) {
    d = DecimalDigits{};
    return;
  }
  d.count = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digit[i] == '9') --i;
    if (i < 0) {
      d.digit[0] = '1';
      d.count = 1;
      d.point += 1;
      return;
    }
    ++d.digit[i];
    d.count = i + 1;
  }
  DropTrailingZeros(d);
}

void AppendUnsigned(std::u32string& out, unsigned long long n) {
  char buffer[24];
  char* end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
  for (const char* c = buffer; c < end; ++c) out.push_back(static_cast<char32_t>(*c));
}

// How a number pattern writes its integer part and point.
struct NumberPattern {
  int leastIntegerDigits;  // the "0" placeholders at the end of the integer part
  bool thousands;          // "," between the integer placeholders
};

constexpr NumberPattern kPlainPattern{1, false};        // "#################0"
constexpr NumberPattern kThousandsPattern{1, true};     // "##############,##0"
constexpr NumberPattern kHoursPattern{2, true};         // "#############,#00"
constexpr NumberPattern kTwoDigitPattern{2, false};     // "00", "##############00"

// The rounded digits written in fixed form: every integer digit (at least the
// pattern's least number), the point when the pattern has places, and the
// fraction digits that are left after the rounding.
void AppendFixed(std::u32string& out, const DecimalDigits& d, NumberPattern pattern, bool withPoint) {
  int integerDigits = d.count > 0 ? std::max(d.point, 0) : 0;
  int written = std::max(integerDigits, pattern.leastIntegerDigits);
  int leadingZeros = written - integerDigits;
  for (int k = 0; k < written; ++k) {
    if (pattern.thousands && k > 0 && (written - k) % 3 == 0) out.push_back(U',');
    int index = k - leadingZeros;
    out.push_back(index >= 0 && index < d.count ? static_cast<char32_t>(d.digit[index]) : U'0');
  }
  if (withPoint) out.push_back(U'.');
  for (int index = std::min(d.point, d.count); index < d.count; ++index)
    out.push_back(index < 0 ? U'0' : static_cast<char32_t>(d.digit[index]));
}

void AppendNumber(std::u32string& out, double value, NumberPattern pattern, int places) {
  if (value < 0) out.push_back(U'-');
  DecimalDigits d = ToDecimalDigits(std::fabs(value));
  RoundToDigits(d, d.point + places);
  AppendFixed(out, d, pattern, places > 0);
}

// Pattern "0" + DecimalTail + "E+###": one mantissa digit before the point,
// the exponent with its sign and without leading zeros (zero has exponent 0).
void AppendExponentForm(std::u32string& out, double value, int places) {
  if (value < 0) out.push_back(U'-');
  DecimalDigits d = ToDecimalDigits(std::fabs(value));
  RoundToDigits(d, 1 + places);
  out.push_back(d.count > 0 ? static_cast<char32_t>(d.digit[0]) : U'0');
  if (places > 0) out.push_back(U'.');
  for (int index = 1; index < d.count; ++index) out.push_back(static_cast<char32_t>(d.digit[index]));
  int exponent = d.count > 0 ? d.point - 1 : 0;
  out.push_back(U'E');
  out.push_back(exponent < 0 ? U'-' : U'+');
  AppendUnsigned(out, static_cast<unsigned long long>(std::abs(exponent)));
}

// The digits of the 32-bit two's-complement pattern, `bitsPerDigit` bits a
// digit, without leading zeros.
void AppendRadixDigits(std::u32string& out, std::uint32_t pattern, int bitsPerDigit) {
  static constexpr char32_t kDigits[] = U"0123456789ABCDEF";
  char32_t buffer[12];
  int n = 0;
  const std::uint32_t mask = (1u << bitsPerDigit) - 1;
  do {
    buffer[n++] = kDigits[pattern & mask];
    pattern >>= bitsPerDigit;
  } while (pattern != 0);
  while (n > 0) out.push_back(buffer[--n]);
}

bool FitsInt32(double value) { return value >= -2147483648.0 && value <= 2147483647.0; }

void AppendRadix(std::u32string& out, double value, char32_t prefixLetter, int bitsPerDigit) {
  // Nearest whole number, halves to the even neighbour (254.5 -> 254, 255.5 -> 256).
  auto whole = static_cast<std::int32_t>(std::nearbyint(value));
  out.push_back(U'&');
  out.push_back(prefixLetter);
  AppendRadixDigits(out, static_cast<std::uint32_t>(whole), bitsPerDigit);
}

// The value counts hours. The seconds are first rounded half up to the places
// that the double still holds once hours and minutes are taken off (about 11
// below one hour, one fewer for each further digit of the hours), so that the
// binary noise of a value such as 2 + 5/60 never shows as seconds like
// 00.000000000000533; only a carry there moves on to the minutes and hours.
// DigitCount then rounds the seconds again for the text.
void AppendTime(std::u32string& out, double value, int places) {
  if (value < 0) out.push_back(U'-');
  double v = std::fabs(value);
  double hours = std::trunc(v);
  double minutesFull = (v - hours) * 60;
  auto secondsPlaces = static_cast<std::int16_t>(
      hours == 0 ? 11 : 10 - static_cast<int>(std::trunc(std::log(hours) / std::log(10.0))));
  double minutes = std::trunc(minutesFull);
  double secondsFull = (minutesFull - minutes) * 60;
  double scale = std::pow(10.0, secondsPlaces);
  double seconds = std::trunc(secondsFull * scale + 0.5) / scale;
  if (seconds == 60) {
    minutes += 1;
    seconds = 0;
  }
  if (minutes == 60) {
    hours += 1;
    minutes = 0;
  }
  AppendNumber(out, hours, kHoursPattern, 0);
  out.push_back(U':');
  AppendNumber(out, minutes, kTwoDigitPattern, 0);
  out.push_back(U':');
  AppendNumber(out, seconds, kTwoDigitPattern, places);
}

// The serial date as the number yyyymmdd with the part of the day as its
// fraction. Day 0 is 30 December 1899; a negative value is taken by its
// magnitude and written with a "-".
void AppendDate(std::u32string& out, double value, int places) {
  using namespace std::chrono;
  if (value < 0) out.push_back(U'-');
  double v = std::fabs(value);
  double wholeDays = std::trunc(v);
  constexpr sys_days kDayZero{year{1899} / December / 30};
  year_month_day date{kDayZero + days{static_cast<int>(wholeDays)}};
  double number = static_cast<int>(date.year()) * 10000.0 + static_cast<unsigned>(date.month()) * 100.0 +
                  static_cast<unsigned>(date.day()) + (v - wholeDays);
  AppendNumber(out, number, kPlainPattern, places);
}

// What a number that is not finite looks like; no calculation hands one over,
// but the text must still say something true.
void AppendNotFinite(std::u32string& out, double value) {
  const char* text = std::isnan(value) ? "NaN" : value < 0 ? "-Infinity" : "Infinity";
  for (; *text; ++text) out.push_back(static_cast<char32_t>(*text));
}

}  // namespace

std::u32string DecimalTail(int digitCount) {
  if (digitCount <= 0) return {};
  std::u32string tail(1, U'.');
  tail.append(static_cast<size_t>(digitCount), U'#');
  return tail;
}

void BuildResultText(double value, DisplayMode displayMode, int digitCount, std::u32string& out) {
  out.clear();
  int places = std::clamp(digitCount, 0, kMostPlaces);
  if (!std::isfinite(value)) {
    AppendNotFinite(out, value);
    return;
  }
  switch (displayMode) {
    case DisplayMode::Octal:
      if (FitsInt32(value)) return AppendRadix(out, value, U'o', 3);
      break;
    case DisplayMode::Decimal:
      return AppendNumber(out, value, kPlainPattern, places);
    case DisplayMode::Hexadecimal:
      if (FitsInt32(value)) return AppendRadix(out, value, U'h', 4);
      break;
    case DisplayMode::Exponent:
      return AppendExponentForm(out, value, places);
    case DisplayMode::Time:
      return AppendTime(out, value, places);
    case DisplayMode::Date:
      if (std::fabs(value) <= kLastSerialDate) return AppendDate(out, value, places);
      break;
    default:
      break;
  }
  AppendNumber(out, value, kThousandsPattern, places);
}

std::u32string GeneralNumberText(double value) {
  std::u32string out;
  if (!std::isfinite(value)) {
    AppendNotFinite(out, value);
    return out;
  }
  out.push_back(value < 0 ? U'-' : U' ');
  DecimalDigits d = ToDecimalDigits(std::fabs(value));
  if (d.count == 0) {
    out.push_back(U'0');
    return out;
  }
  int exponent = d.point - 1;
  if (exponent < -4 || exponent >= 15) {
    out.push_back(static_cast<char32_t>(d.digit[0]));
    if (d.count > 1) out.push_back(U'.');
    for (int index = 1; index < d.count; ++index) out.push_back(static_cast<char32_t>(d.digit[index]));
    out.push_back(U'E');
    out.push_back(exponent < 0 ? U'-' : U'+');
    if (std::abs(exponent) < 10) out.push_back(U'0');
    AppendUnsigned(out, static_cast<unsigned long long>(std::abs(exponent)));
    return out;
  }
  // Plain form: no zero before the point of a magnitude below 1, no point
  // after a whole number.
  int integerDigits = std::max(d.point, 0);
  for (int index = 0; index < integerDigits; ++index)
    out.push_back(index < d.count ? static_cast<char32_t>(d.digit[index]) : U'0');
  if (d.count > integerDigits) {
    out.push_back(U'.');
    for (int index = d.point; index < d.count; ++index)
      out.push_back(index < 0 ? U'0' : static_cast<char32_t>(d.digit[index]));
  }
  return out;
}

}  // namespace orvel
