// Full-width input to the half-width characters the engine reads, and a
// finished result to full width when the result width setting asks for it.
#pragma once

#include <string>
#include <string_view>

namespace orvel {

std::u32string ToHalfWidth(std::u32string_view text);
void ToHalfWidthInPlace(std::u32string& text);
char32_t HalfWidthOf(char32_t c);

// The half-width table keeps "＝", "：" and "；" as they are; a formula reads
// them as "=", ":" and ";", as an input method types them.
void ToFormulaCharactersInPlace(std::u32string& text);
char32_t FormulaCharacterBeyondAscii(char32_t c);
inline char32_t FormulaCharacterOf(char32_t c) { return c < 0x80 ? c : FormulaCharacterBeyondAscii(c); }

std::u32string ToFullWidth(std::u32string_view text);
void ToFullWidthInPlace(std::u32string& text);
char32_t FullWidthOf(char32_t c);

}  // namespace orvel
