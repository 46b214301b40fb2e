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

constexpr char kDesignFontProperty[] = "orvelDesignFont";
// The smallest type a caption is taken down to, in pixels.
constexpr double kSmallestPixels = 7;

// The text as drawn: "&&" is one ampersand, a single "&" marks the mnemonic.
QString WithoutMnemonics(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

}  // namespace

QString CaptionOf(const QWidget& widget) {
  if (auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
  return {};
}

CaptionMeasure MeasureCaption(const QWidget& widget, const QFont& font) {
  CaptionMeasure m;
  m.bounds = widget.rect();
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
    if (button->autoDefault() || button->isDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
    m.room = widget.style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    flags |= Qt::AlignCenter;
  } else if (auto* label = qobject_cast<const QLabel*>(&widget)) {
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
    m.ink = metrics.tightBoundingRect(WithoutMnemonics(text)).translated(m.text.left(), m.text.top() + metrics.ascent());
  }
  m.fits = m.text.width() <= m.room.width() && m.bounds.contains(m.ink);
  return m;
}

void SetDesignFont(QWidget& widget, const QFont& font) {
  widget.setProperty(kDesignFontProperty, QVariant::fromValue(font));
  widget.setFont(font);
}

void FitCaption(QWidget& widget) {
  const QVariant design = widget.property(kDesignFontProperty);
  if (!design.isValid()) return;
  QFont font = design.value<QFont>();
  if (!CaptionOf(widget).isEmpty()) {
    const double points = font.pointSizeF();
    const double onePixel = 72.0 / widget.logicalDpiY();
    for (double size = points; size * widget.logicalDpiY() / 72.0 >= kSmallestPixels; size -= onePixel) {
      font.setPointSizeF(size);
      if (MeasureCaption(widget, font).fits) break;
    }
  }
  if (widget.font() != font) widget.setFont(font);
}

}  // namespace orvel::qt
