// The characters that stand between the names and numbers of a formula: the
// operator signs, the argument separators, the five kinds of brackets and the
// marks of literals. Each stage that cuts a formula into words asks here for
// the classes it stops at; the lists below are the only place they are
// written.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace orvel {

// The classes of a delimiter, as bits.
enum DelimiterClass : uint8_t {
  kOperatorSign = 1,
  kArgumentSeparator = 2,
  kOpeningBracket = 4,
  kClosingBracket = 8,
  kLiteralMark = 16,
};

inline constexpr std::u32string_view kOperatorSigns = U"+-*/^\\%";
inline constexpr std::u32string_view kArgumentSeparators = U";|";
// Brackets of the five kinds match each other freely.
inline constexpr std::u32string_view kOpeningBrackets = U"([{｢<";
inline constexpr std::u32string_view kClosingBrackets = U")]}｣>";
// ":" of a time, "&" of a radix or time literal, the double quote of an era
// date.
inline constexpr std::u32string_view kLiteralMarks = U":&\"";

namespace delimiters {

constexpr uint8_t ListedClassesOf(char32_t c) {
  constexpr std::pair<std::u32string_view, uint8_t> kLists[] = {
      {kOperatorSigns, kOperatorSign},     {kArgumentSeparators, kArgumentSeparator},
      {kOpeningBrackets, kOpeningBracket}, {kClosingBrackets, kClosingBracket},
      {kLiteralMarks, kLiteralMark},
  };
  uint8_t classes = 0;
  for (const auto& [list, listed] : kLists)
    if (list.find(c) != std::u32string_view::npos) classes |= listed;
  return classes;
}

// The characters below 128 are looked up, which keeps the tokeniser's loop
// to one load a character; the few others (the "｢" and "｣" brackets) are
// found in the lists.
inline constexpr std::array<uint8_t, 128> kAsciiClasses = [] {
  std::array<uint8_t, 128> classes{};
  for (char32_t c = 0; c < classes.size(); ++c) classes[c] = ListedClassesOf(c);
  return classes;
}();

}  // namespace delimiters

// The classes of `c`; 0 for a character of names and numbers.
constexpr uint8_t DelimiterClassesOf(char32_t c) {
  return c < delimiters::kAsciiClasses.size() ? delimiters::kAsciiClasses[c] : delimiters::ListedClassesOf(c);
}

constexpr bool IsOperatorSign(char32_t c) { return DelimiterClassesOf(c) & kOperatorSign; }
constexpr bool IsArgumentSeparator(char32_t c) { return DelimiterClassesOf(c) & kArgumentSeparator; }
constexpr bool IsOpeningBracket(char32_t c) { return DelimiterClassesOf(c) & kOpeningBracket; }
constexpr bool IsClosingBracket(char32_t c) { return DelimiterClassesOf(c) & kClosingBracket; }
constexpr bool IsLiteralMark(char32_t c) { return DelimiterClassesOf(c) & kLiteralMark; }

// What a formula's tokens are cut at: an operator sign, a separator or a
// bracket. The literal marks stay inside their literal.
constexpr bool EndsToken(char32_t c) {
  return DelimiterClassesOf(c) & (kOperatorSign | kArgumentSeparator | kOpeningBracket | kClosingBracket);
}

}  // namespace orvel
