// ORVEL's own icon (data/orvel.svg), for the window and the About box.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace orvel::qt {

// The icon from the shipped SVG. Where Qt has no SVG reader, the file is
// painted by PaintSimpleSvg, which knows the rectangles and circles the
// icon is drawn with. An empty icon when the file is missing.
QIcon ApplicationIcon();

// Paints an SVG made of <rect> (x, y, width, height, rx, fill) and <circle>
// (cx, cy, r, fill, stroke, stroke-width) at `size` pixels square; other
// elements are passed over. A null pixmap when the file cannot be read.
QPixmap PaintSimpleSvg(const QString& file, int size);

}  // namespace orvel::qt
