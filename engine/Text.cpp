// The shared text helpers: case-blind comparison, trimming, UTF-8 at the
// edges and the number value of a text.
#include "engine/Text.h"

#include <cerrno>
#include <charconv>
#include <system_error>
#include <cstdlib>
#include <cmath>

namespace orvel {

std::u32string ToCapitals(std::u32string_view text) {
  std::u32string out(text);
  ToCapitalsInPlace(out);
  return out;
}

void ToCapitalsInPlace(std::u32string& text) {
  for (char32_t& c : text) c = ToCapital(c);
}

bool EqualText(std::u32string_view a, std::u32string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ToCapital(a[i]) != ToCapital(b[i])) return false;
  return true;
}

int CompareText(std::u32string_view a, std::u32string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    char32_t x = ToCapital(a[i]), y = ToCapital(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool StartsWithText(std::u32string_view text, std::u32string_view prefix) {
  return text.size() >= prefix.size() && EqualText(text.substr(0, prefix.size()), prefix);
}

static bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

std::u32string_view TrimView(std::u32string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

double NumberValueOfText(std::u32string_view text, bool* overflow, size_t* read) {
  if (overflow) *overflow = false;
  size_t i = 0;
  while (i < text.size() && (text[i] == U' ' || text[i] == U'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == U'+' || text[i] == U'-')) negative = text[i++] == U'-';

  // The significant digits (at most 40, more than a double can tell apart)
  // and the power of ten they are shifted by; leading zeros only move the
  // point, so "0.000...01" keeps its value however many zeros it has.
  constexpr size_t kMostDigits = 40;
  char digits[kMostDigits + 1];
  size_t count = 0;
  long shift = 0;
  bool any = false;
  auto isDigit = [&](size_t k) { return k < text.size() && IsDigit(text[k]); };
  for (; isDigit(i); ++i) {
    any = true;
    if (count == 0 && text[i] == U'0') continue;
    if (count < kMostDigits) digits[count++] = static_cast<char>(text[i]);
    else ++shift;
  }
  if (i < text.size() && text[i] == U'.') {
    for (++i; isDigit(i); ++i) {
      any = true;
      if (count == 0 && text[i] == U'0') {
        --shift;
      } else if (count < kMostDigits) {
        digits[count++] = static_cast<char>(text[i]);
        --shift;
      }
    }
  }
  if (!any || count == 0) {
    // A zero's exponent changes nothing, and is not counted as read.
    if (read) *read = i;
    return 0.0;
  }

  long exponent = 0;
  if (i < text.size() && (text[i] == U'E' || text[i] == U'e')) {
    size_t k = i + 1;
    bool negativeExponent = false;
    if (k < text.size() && (text[k] == U'+' || text[k] == U'-')) negativeExponent = text[k++] == U'-';
    for (; isDigit(k); ++k)
      if (exponent < 1000000) exponent = exponent * 10 + static_cast<long>(text[k] - U'0');
    if (negativeExponent) exponent = -exponent;
    i = k;
  }
  if (read) *read = i;
  long scale = exponent + shift;
  if (count <= 15 && scale >= -22 && scale <= 22) {
    // Both the digits (below 10^15) and the power of ten are exact doubles,
    // so one multiplication or division rounds as the exact conversion
    // below would.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    unsigned long long m = 0;
    for (size_t k = 0; k < count; ++k) m = m * 10 + static_cast<unsigned>(digits[k] - '0');
    double v = static_cast<double>(m);
    v = scale < 0 ? v / kPowers[-scale] : v * kPowers[scale];
    return negative ? -v : v;
  }
  // "[-]digits" "e" exponent, read back by the library's exact conversion.
  char buffer[kMostDigits + 32];
  char* end = buffer;
  if (negative) *end++ = '-';
  for (size_t k = 0; k < count; ++k) *end++ = digits[k];
  *end++ = 'e';
  end = std::to_chars(end, buffer + sizeof buffer, scale).ptr;
  double v = 0.0;
  auto [stop, error] = std::from_chars(buffer, end, v);
  if (error == std::errc::result_out_of_range) {
    // Too small to hold is 0; too large is an overflow.
    if (scale + static_cast<long>(count) > 0) {
      if (overflow) *overflow = true;
    }
    return 0.0;
  }
  if (error != std::errc() || std::isinf(v)) {
    if (overflow && std::isinf(v)) *overflow = true;
    return 0.0;
  }
  return v;
}

std::u32string FromUtf8(std::string_view s) {
  std::u32string out;
  AssignFromUtf8(out, s);
  return out;
}

void AssignFromUtf8(std::u32string& out, std::string_view s) {
  out.resize(s.size());  // never more characters than bytes
  char32_t* w = out.data();
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      *w++ = c;
      ++i;
      continue;
    }
    char32_t cp;
    size_t len;
    if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
    else { *w++ = U'\uFFFD'; ++i; continue; }
    if (i + len > s.size()) { *w++ = U'\uFFFD'; break; }
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (d & 0x3F);
    }
    if (!ok) { *w++ = U'\uFFFD'; ++i; continue; }
    *w++ = cp;
    i += len;
  }
  out.resize(static_cast<size_t>(w - out.data()));
}


bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The range of the second byte narrows for the lead bytes that would
    // otherwise allow an overlong form, a surrogate or a value past U+10FFFF.
    size_t len;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if (d < (k == 1 ? low : 0x80) || d > (k == 1 ? high : 0xBF)) return false;
    }
    i += len;
  }
  return true;
}

std::string ToUtf8(std::u32string_view text) {
  std::string out;
  AssignUtf8(out, text);
  return out;
}

void AssignUtf8(std::string& out, std::u32string_view text) {
  out.clear();
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x80) out.push_back(static_cast<char>(c));
    else if (c < 0x800) { out.push_back(static_cast<char>(0xC0 | (c >> 6))); out.push_back(static_cast<char>(0x80 | (c & 0x3F))); }
    else if (c < 0x10000) { out.push_back(static_cast<char>(0xE0 | (c >> 12))); out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F))); out.push_back(static_cast<char>(0x80 | (c & 0x3F))); }
    else { out.push_back(static_cast<char>(0xF0 | (c >> 18))); out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F))); out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F))); out.push_back(static_cast<char>(0x80 | (c & 0x3F))); }
  }
}

}  // namespace orvel
