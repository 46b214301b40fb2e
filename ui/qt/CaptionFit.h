// Captions that fit their controls. The IPA fonts run wider than the
// design's Windows fonts in places, and a desktop may draw buttons with wider
// margins: a caption that does not fit its control at the design's type is
// drawn one pixel smaller at a time, down to the largest type at which it
// fits. A wrapping label wraps before it shrinks. No caption is ever cut.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QWidget;

namespace orvel::qt {

// The caption a button or label shows, mnemonic marks included; empty for
// other widgets.
QString CaptionOf(const QWidget& widget);

// The widget's rectangle less the bands along its edges that controls
// stacked above it cover (the design lays a few buttons and lists over the
// lower edge of its labels).
QRect UncoveredRect(const QWidget& widget);

// Where the caption, drawn in `font`, has its ink and its advance, against
// the room the widget's style gives it; `fits` when nothing is cut.
struct CaptionMeasure {
  QRect room;     // where the style lays out the text (the contents)
  QRect bounds;   // the part of the widget that shows (UncoveredRect)
  QRect text;     // the laid-out text: advance and line boxes
  QRect ink;      // the glyphs' ink
  bool fits = false;
};
CaptionMeasure MeasureCaption(const QWidget& widget, const QFont& font);

// Fitting measures the captions in their fonts, and the first measure loads
// the fonts (fontconfig, FreeType): a window that is not on the screen yet
// may leave that until the request to show it has gone out, as its first
// paint would. While `later` is set, FitCaption passes over the window's
// widgets; the window then fits them all itself.
void SetCaptionsFittedLater(QWidget& window, bool later);
bool CaptionsFittedLater(const QWidget& window);

// The type the widget was designed with; the fitting never goes above it.
void SetDesignFont(QWidget& widget, const QFont& font);
// Gives the widget its design type, or the largest smaller type at which its
// current caption fits; a label's caption is laid out in its uncovered part.
// Call after every change of the caption, and for labels after the controls
// around them have moved.
void FitCaption(QWidget& widget);

}  // namespace orvel::qt
