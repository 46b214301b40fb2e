// Half-width and full-width forms of the characters formulas use, each way
// one table; the text stages fold input to half width, results may be shown
// in full width.
#include "engine/CharacterWidth.h"

#include <algorithm>
#include <iterator>

namespace orvel {

namespace {

struct Mapping {
  char32_t from;
  char32_t to;
};

// Sorted by `from`; digits and Latin letters are handled as ranges.
constexpr Mapping kHalfWidth[] = {
    {U'\u00D7', U'*'},  // ×
    {U'\u00F7', U'/'},  // ÷
    // The minus sign and the hyphens that pasted text and input methods put
    // between numbers read as "-", as "－" does. The en dash (U+2013) is
    // left alone: it marks a range, and "1–3" taken for 1-3 would be a
    // number nobody asked for.
    {U'\u2010', U'-'},  // hyphen
    {U'\u2011', U'-'},  // non-breaking hyphen
    {U'\u2018', U'`'},  // ‘
    {U'\u2019', U'\''}, // ’
    {U'\u203B', U'*'},  // ※
    {U'\u2212', U'-'},  // minus sign
    {U'\u3000', U' '},  // ideographic space
    {U'\u3001', U'\uFF64'},  // 、 -> ､
    {U'\u300A', U'<'},  // 《
    {U'\u300B', U'>'},  // 》
    {U'\u300C', U'\uFF62'},  // 「 -> ｢
    {U'\u300D', U'\uFF63'},  // 」 -> ｣
    {U'\u300E', U'<'},  // 『
    {U'\u300F', U'>'},  // 』
    {U'\u3010', U'<'},  // 【
    {U'\u3011', U'>'},  // 】
    {U'\u3014', U'<'},  // 〔
    {U'\u3015', U'>'},  // 〕
    {U'\u30FC', U'-'},  // ー, the prolonged sound mark
    {U'\uFF01', U'!'},
    {U'\uFF03', U'#'},
    {U'\uFF04', U'$'},
    {U'\uFF05', U'%'},
    {U'\uFF06', U'&'},
    {U'\uFF08', U'('},
    {U'\uFF09', U')'},
    {U'\uFF0A', U'*'},
    {U'\uFF0B', U'+'},
    {U'\uFF0C', U','},
    {U'\uFF0D', U'-'},
    {U'\uFF0E', U'.'},
    {U'\uFF0F', U'/'},
    {U'\uFF1C', U'<'},
    {U'\uFF1E', U'>'},
    {U'\uFF1F', U'?'},
    {U'\uFF20', U'@'},
    {U'\uFF3B', U'['},
    {U'\uFF3D', U']'},
    {U'\uFF3E', U'^'},
    {U'\uFF5B', U'{'},
    {U'\uFF5C', U'|'},
    {U'\uFF5D', U'}'},
    {U'\uFFE3', U'~'},
    {U'\uFFE5', U'\\'},
};

// Sorted by `from`; digits and Latin letters are handled as ranges.
constexpr Mapping kFullWidth[] = {
    {U' ', U'\u3000'},  {U'!', U'\uFF01'},  {U'#', U'\uFF03'},  {U'$', U'\uFF04'},
    {U'%', U'\uFF05'},  {U'&', U'\uFF06'},  {U'\'', U'\u2019'}, {U'(', U'\uFF08'},
    {U')', U'\uFF09'},  {U'*', U'\u00D7'},  {U'+', U'\uFF0B'},  {U',', U'\uFF0C'},
    {U'-', U'\uFF0D'},  {U'.', U'\uFF0E'},  {U'/', U'\u00F7'},  {U'<', U'\uFF1C'},
    {U'>', U'\uFF1E'},  {U'?', U'\uFF1F'},  {U'@', U'\uFF20'},  {U'[', U'\uFF3B'},
    {U'\\', U'\uFFE5'}, {U']', U'\uFF3D'},  {U'^', U'\uFF3E'},  {U'`', U'\u2018'},
    {U'{', U'\uFF5B'},  {U'|', U'\uFF5C'},  {U'}', U'\uFF5D'},  {U'~', U'\uFFE3'},
    {U'\uFF62', U'\u300C'},  // ｢ -> 「
    {U'\uFF63', U'\u300D'},  // ｣ -> 」
    {U'\uFF64', U'\u3001'},  // ､ -> 、
    {U'\uFF70', U'\uFF0D'},  // ｰ -> －
};

template <size_t N>
char32_t Lookup(const Mapping (&table)[N], char32_t c) {
  auto it = std::lower_bound(std::begin(table), std::end(table), c,
                             [](const Mapping& m, char32_t key) { return m.from < key; });
  return (it != std::end(table) && it->from == c) ? it->to : c;
}

}  // namespace

char32_t HalfWidthOf(char32_t c) {
  if (c < 0x80) return c;
  if (c >= U'\uFF10' && c <= U'\uFF19') return c - 0xFF10 + U'0';
  if (c >= U'\uFF21' && c <= U'\uFF3A') return c - 0xFF21 + U'A';
  if (c >= U'\uFF41' && c <= U'\uFF5A') return c - 0xFF41 + U'a';
  return Lookup(kHalfWidth, c);
}

char32_t FullWidthOf(char32_t c) {
  if (c >= U'0' && c <= U'9') return c - U'0' + 0xFF10;
  if (c >= U'A' && c <= U'Z') return c - U'A' + 0xFF21;
  if (c >= U'a' && c <= U'z') return c - U'a' + 0xFF41;
  return Lookup(kFullWidth, c);
}

void ToHalfWidthInPlace(std::u32string& text) {
  for (char32_t& c : text) c = HalfWidthOf(c);
}

char32_t FormulaCharacterBeyondAscii(char32_t c) {
  switch (c) {
    case U'\uFF1D': return U'=';
    case U'\uFF1A': return U':';
    case U'\uFF1B': return U';';
    default: return HalfWidthOf(c);
  }
}

void ToFormulaCharactersInPlace(std::u32string& text) {
  for (char32_t& c : text) c = FormulaCharacterOf(c);
}

void ToFullWidthInPlace(std::u32string& text) {
  for (char32_t& c : text) c = FullWidthOf(c);
}

std::u32string ToHalfWidth(std::u32string_view text) {
  std::u32string out(text);
  ToHalfWidthInPlace(out);
  return out;
}

std::u32string ToFullWidth(std::u32string_view text) {
  std::u32string out(text);
  ToFullWidthInPlace(out);
  return out;
}

}  // namespace orvel
