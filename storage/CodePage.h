// Files are CP932 (the Japanese Windows code page, where 0x5C is the
// backslash) on disk and Unicode inside.
#pragma once

#include <string>
#include <string_view>

namespace orvel {

// Bytes that are not CP932 become U+FFFD; `clean` tells whether there were none.
std::u32string DecodeCp932(std::string_view bytes, bool* clean = nullptr);
// Characters CP932 cannot hold become "?"; `clean` tells whether there were none.
std::string EncodeCp932(std::u32string_view text, bool* clean = nullptr);

}  // namespace orvel
