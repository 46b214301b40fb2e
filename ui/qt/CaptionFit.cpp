/*
 * Fits a caption to its control by shrinking the font from the design size one pixel at a time
 * until the measured text fits. The design font and the window's deferral flag are kept as dynamic
 * properties, which FitCaption reads back on every call. UncoveredRect trims the bands that later
 * siblings cover, and a label is given those bands as contents margins before it is measured.
 * MeasureCaption lays the text out as the style would, then checks its advance against the room
 * and its ink against the uncovered part.
 */
#include "ui/qt/CaptionFit.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVariant>

namespace orvel::qt {

namespace {

// Dynamic property names: the first is set on each widget, the second on its window.
constexpr char kDesignFontProperty[] = "orvelDesignFont";
constexpr char kLaterProperty[] = "orvelCaptionsFittedLater";
// The smallest type a caption is taken down to, in pixels.
constexpr double kSmallestPixels = 7;

// The text as drawn: "&&" is one ampersand, a single "&" marks the mnemonic.
QString WithoutMnemonics(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // An ampersand followed by another character is dropped and that character is kept, so "&&"
    // gives "&" and "&R" gives "R". A trailing "&" stays.
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

}  // namespace

QRect UncoveredRect(const QWidget& widget) {
  QRect uncovered = widget.rect();
  const QWidget* parent = widget.parentWidget();
  if (!parent) return uncovered;
  const QObjectList& siblings = parent->children();
  // Children are stacked in the order of the list, the last on top.
  for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(&widget)) + 1; i > 0 && i < siblings.size(); ++i) {
    auto* above = qobject_cast<QWidget*>(siblings[i]);
    // Hidden siblings and separate windows cover nothing.
    if (!above || above->isHidden() || above->isWindow()) continue;
    // Moved into the widget's own coordinates, where uncovered is kept.
    const QRect r = above->geometry().translated(-widget.pos());
    if (!r.intersects(uncovered)) continue;
    // Of the edges the control reaches over, give up the band that loses
    // the least.
    QRect best;
    auto area = [](const QRect& rect) { return rect.width() * rect.height(); };
    auto consider = [&](const QRect& candidate) {
      if (candidate.isValid() && (!best.isValid() || area(candidate) > area(best))) best = candidate;
    };
    const QRect u = uncovered;
    // Each test needs r to reach one edge but not the opposite one. Example: for a label 100 px
    // tall with a button over rows 80 to 120, the first test keeps rows 0 to 79.
    if (r.bottom() >= u.bottom() && r.top() > u.top()) consider(u.adjusted(0, 0, 0, r.top() - 1 - u.bottom()));
    if (r.top() <= u.top() && r.bottom() < u.bottom()) consider(u.adjusted(0, r.bottom() + 1 - u.top(), 0, 0));
    if (r.right() >= u.right() && r.left() > u.left()) consider(u.adjusted(0, 0, r.left() - 1 - u.right(), 0));
    if (r.left() <= u.left() && r.right() < u.right()) consider(u.adjusted(r.right() + 1 - u.left(), 0, 0, 0));
    // A sibling that touches neither edge, or one that covers the whole rect, leaves no valid
    // candidate and changes nothing.
    if (best.isValid()) uncovered = best;
  }
  return uncovered;
}

QString CaptionOf(const QWidget& widget) {
  if (auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
  return {};
}

CaptionMeasure MeasureCaption(const QWidget& widget, const QFont& font) {
  CaptionMeasure m;
  m.bounds = UncoveredRect(widget);
  const QString text = CaptionOf(widget);
  if (text.isEmpty()) {
    m.fits = true;
    return m;
  }
  int flags = Qt::TextShowMnemonic;
  if (auto* button = qobject_cast<const QPushButton*>(&widget)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    // The style may give a default or auto-default button different contents room, so the option
    // has to say so for the rect to match.
    if (button->autoDefault() || button->isDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
    m.room = widget.style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    flags |= Qt::AlignCenter;
  } else if (auto* label = qobject_cast<const QLabel*>(&widget)) {
    // The margin property is not inside contentsRect, so it is taken off all four sides.
    // contentsRect already allows for the margins FitCaption sets.
    m.room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    flags |= static_cast<int>(label->alignment());
    if (label->wordWrap()) flags |= Qt::TextWordWrap;
  } else {
    m.room = m.bounds;
  }
  QFontMetrics metrics(font);
  m.text = metrics.boundingRect(m.room, flags, text);
  if (flags & Qt::TextWordWrap) {
    // Several lines: their boxes stand for their ink.
    m.ink = m.text;
  } else {
    // Ink is measured on the text as it is drawn, then moved from its baseline origin to the
    // laid-out box's left edge and top plus the ascent.
    m.ink = metrics.tightBoundingRect(WithoutMnemonics(text)).translated(m.text.left(), m.text.top() + metrics.ascent());
  }
  // The width is checked against the room, but the height only through the ink staying within the
  // uncovered part.
  m.fits = m.text.width() <= m.room.width() && m.bounds.contains(m.ink);
  return m;
}

void SetDesignFont(QWidget& widget, const QFont& font) {
  widget.setProperty(kDesignFontProperty, QVariant::fromValue(font));
  widget.setFont(font);
}

void SetCaptionsFittedLater(QWidget& window, bool later) { window.setProperty(kLaterProperty, later); }
bool CaptionsFittedLater(const QWidget& window) { return window.property(kLaterProperty).toBool(); }

void FitCaption(QWidget& widget) {
  const QVariant design = widget.property(kDesignFontProperty);
  if (!design.isValid()) return;
  if (widget.window()->property(kLaterProperty).toBool()) return;
  QFont font = design.value<QFont>();
  // A label lays its caption out in the part no control above it covers.
  if (auto* label = qobject_cast<QLabel*>(&widget)) {
    const QRect whole = label->rect(), uncovered = UncoveredRect(*label);
    const QMargins margins(uncovered.left() - whole.left(), uncovered.top() - whole.top(),
                           whole.right() - uncovered.right(), whole.bottom() - uncovered.bottom());
    // Compared first, so an unchanged label is not laid out again.
    if (label->contentsMargins() != margins) label->setContentsMargins(margins);
  }
  if (!CaptionOf(widget).isEmpty()) {
    const double points = font.pointSizeF();
    // One pixel in points: 0.75 pt at 96 dpi. A 9 pt font then steps through 8.25 and 7.5, down to
    // 5.25 pt, which is 7 px.
    const double onePixel = 72.0 / widget.logicalDpiY();
    // If no size fits, the font keeps the last size tried, the smallest at or above 7 px.
    for (double size = points; size * widget.logicalDpiY() / 72.0 >= kSmallestPixels; size -= onePixel) {
      font.setPointSizeF(size);
      if (MeasureCaption(widget, font).fits) break;
    }
  }
  // The font is set only when it differs from the current one.
  if (widget.font() != font) widget.setFont(font);
}

}  // namespace orvel::qt
