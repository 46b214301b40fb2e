// The version as the program shows it: in the window's caption, behind each
// answer in the caption, and in the About box.
#pragma once

#include <string_view>

namespace orvel {

inline constexpr std::u32string_view kVersionText = U" ＯＲＶＥＬ for Windows95 Ver 3.00";

}  // namespace orvel
