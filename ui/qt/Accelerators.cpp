/*
 * Splits a caption that carries two accelerator marks into the text Qt shows and the kana that is
 * bound on its own. It also maps a half-width kana to the full-width form that kana input sends.
 */
#include "ui/qt/Accelerators.h"

#include <string>

#include "ui/qt/QtText.h"

namespace orvel::qt {

QString DisplayedCaption(std::u32string_view caption) {
  size_t first = caption.find(U'&');
  if (first == std::u32string_view::npos) return ToQString(caption);
  // Only the first mark is kept: "&R&ｽ" becomes "&Rｽ". An escaped "&&" after that mark loses both
  // of its marks.
  std::u32string shown(caption.substr(0, first + 1));
  for (char32_t c : caption.substr(first + 1))
    if (c != U'&') shown += c;
  return ToQString(shown);
}

std::optional<char32_t> SecondAccelerator(std::u32string_view caption) {
  size_t first = caption.find(U'&');
  if (first == std::u32string_view::npos) return std::nullopt;
  size_t second = caption.find(U'&', first + 1);
  // A mark at the very end has no character after it, so there is no second key.
  if (second == std::u32string_view::npos || second + 1 >= caption.size()) return std::nullopt;
  return caption[second + 1];
}

std::optional<char32_t> FullWidthKana(char32_t halfWidth) {
  // U+FF66 to U+FF9F in order.
  static constexpr std::u32string_view kFull =
      U"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
  if (halfWidth < 0xFF66 || halfWidth > 0xFF9F) return std::nullopt;
  return kFull[halfWidth - 0xFF66];
}

}  // namespace orvel::qt
