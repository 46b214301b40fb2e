// The design's fonts are Windows fonts that a Linux desktop does not have;
// the IPA fonts have the same proportional Gothic and Mincho shapes.
#pragma once

namespace orvel::qt {

void InstallFontSubstitutes();

}  // namespace orvel::qt
