// ORVEL's own icon, for the window and the About box: the desktop entry's
// SVG (packaging/org.orvel.Orvel.svg), rendered into PNGs when the program
// is built.
#pragma once

#include <QIcon>

namespace orvel::qt {

// The name the icon and the desktop entry are installed under.
inline constexpr char kApplicationId[] = "org.orvel.Orvel";

QIcon ApplicationIcon();

}  // namespace orvel::qt
