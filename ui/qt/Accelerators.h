// Captions carry two accelerator marks, the Latin key and the half-width
// kana on the same key of a Japanese keyboard: " RAD/DEG(&R&ｽ)". Qt would
// underline both and bind only the first, so the window shows the caption
// with the second mark taken out and binds the kana with a shortcut of its
// own.
#pragma once

#include <QString>
#include <optional>
#include <string_view>

namespace orvel::qt {

// The caption as a Qt widget shows it: every mark after the first removed.
QString DisplayedCaption(std::u32string_view caption);
// The character after the second mark, if the caption has one.
std::optional<char32_t> SecondAccelerator(std::u32string_view caption);
// The full-width form of a half-width kana, which is what a Japanese
// keyboard sends in kana input; nothing for any other character.
std::optional<char32_t> FullWidthKana(char32_t halfWidth);

}  // namespace orvel::qt
