#include "ui/qt/ApplicationIcon.h"

#include <QImageReader>
#include <QPixmap>
#include <QString>

namespace orvel::qt {

// The sizes rendered at build time (ui/qt/CMakeLists.txt).
constexpr int kRenderedSizes[] = {ORVEL_ICON_SIZES};

// Each picture is read as the PNG it is, by Qt's own reader: guessing the
// format would load every image plugin there is.
QIcon ApplicationIcon() {
  QIcon icon;
  for (int size : kRenderedSizes) {
    QImageReader reader(QStringLiteral(":/orvel/icon-%1.png").arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    icon.addPixmap(QPixmap::fromImage(reader.read()));
  }
  return icon;
}

}  // namespace orvel::qt
