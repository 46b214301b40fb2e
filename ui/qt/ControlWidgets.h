// Widgets made from rows of the control tables: the right Qt class for the
// kind, the name, font, caption and colours of the row, and the place.
#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>

#include "engine/Frontend.h"
#include "ui/ControlTable.h"

namespace orvel::qt {

// A label that runs a command when clicked.
class ClickableLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> onClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// Shape1: a filled rectangle with its border drawn inside.
class ShapeWidget : public QWidget {
 public:
  ShapeWidget(QWidget* parent, int borderWidth) : QWidget(parent), borderWidth_(borderWidth) {}
  QColor border, fill;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int borderWidth_;
};

QFont FontOf(const FontRow& spec);

// The widget for a table row (frames, buttons, labels, check boxes, the
// shape; the window makes its text box and lists itself), named after the
// control, with the row's font, look, visibility and rectangle.
// A row that fixes a background and names no text colour gets the design's
// window text (black) with it, so that a dark desktop palette never puts
// light text on the design's light backgrounds.
QWidget* CreateControlWidget(const ControlRow& spec, QWidget* parent, double twipsPerPixel = 15);
// Sets up a widget the caller made: name, font, look, visibility, place.
void DressControlWidget(QWidget* widget, const ControlRow& spec, double twipsPerPixel = 15);

// Caption and colours of a control of this kind; empty pieces stay. A new
// caption takes the largest type up to the design's at which it fits.
void ApplyLook(QWidget* widget, ControlKind kind, const Look& look);

// Twips are logical inches: 1440 to the inch, so a widget's logical dots per
// inch give its twips per pixel (15 at 96 dpi, 10 at 144 dpi). The layout
// then grows with the type the desktop's dpi setting gives the fonts.
double TwipsPerPixel(const QWidget& widget);
QRect PixelRectOf(const TwipRect& rect, double twipsPerPixel = 15);

}  // namespace orvel::qt
