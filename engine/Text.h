// Text helpers shared by the core: case folding, comparison, trimming and the
// number value of a text.
#pragma once

#include <string>
#include <string_view>

namespace orvel {

// Capitals of the Latin letters (half and full width); everything else stays.
inline char32_t ToCapital(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= U'ａ' && c <= U'ｚ')) return c - 32;
  return c;
}

inline bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

std::u32string ToCapitals(std::u32string_view text);
void ToCapitalsInPlace(std::u32string& text);

// Case-insensitive equality and ordering (letters without case, everything
// else by code point: punctuation before digits before letters).
bool EqualText(std::u32string_view a, std::u32string_view b);
int CompareText(std::u32string_view a, std::u32string_view b);
bool StartsWithText(std::u32string_view text, std::u32string_view prefix);

// Leading and trailing blanks (half-width and ideographic space) removed.
std::u32string_view TrimView(std::u32string_view text);

// Leading blanks skipped, then an optional sign, digits, a point and an
// exponent as far as they form a number; the first other character ends the
// reading; no number gives 0. A magnitude beyond the double range sets
// `overflow` (when given) and gives 0. `read` (when given) receives the
// number of characters read, blanks and sign included (a zero's exponent
// left out).
double NumberValueOfText(std::u32string_view text, bool* overflow = nullptr, size_t* read = nullptr);

// UTF-8 at the edges. FromUtf8 replaces what is not UTF-8 by U+FFFD;
// IsUtf8 tells whether the bytes are UTF-8 throughout (no stray or missing
// continuation byte, no overlong form, no surrogate, nothing beyond U+10FFFF).
std::u32string FromUtf8(std::string_view bytes);
bool IsUtf8(std::string_view bytes);
std::string ToUtf8(std::u32string_view text);
// The same into a text the caller keeps, whose room is reused.
void AssignFromUtf8(std::u32string& out, std::string_view bytes);
void AssignUtf8(std::string& out, std::u32string_view text);

}  // namespace orvel
