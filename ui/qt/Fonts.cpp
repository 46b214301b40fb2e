/*
 * Registers the IPA Gothic and Mincho fonts as Qt substitutes for the two Windows proportional
 * Japanese font families.
 */
#include "ui/qt/Fonts.h"

#include <QFont>

namespace orvel::qt {

void InstallFontSubstitutes() {
  QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
  QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho"));
}

}  // namespace orvel::qt
