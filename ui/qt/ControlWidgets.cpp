#include "ui/qt/ControlWidgets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "ui/Layout.h"
#include "ui/qt/Accelerators.h"
#include "ui/qt/CaptionFit.h"
#include "ui/qt/QtText.h"

namespace orvel::qt {

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick) onClick();
}

void ShapeWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), border);
  painter.fillRect(rect().adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_), fill);
}

QFont FontOf(const FontRow& spec) {
  QFont font(ToQString(spec.name));
  font.setPointSizeF(spec.points > 0 ? spec.points : kDefaultPoints);
  font.setBold(spec.bold);
  return font;
}

double TwipsPerPixel(const QWidget& widget) {
  const int dpi = widget.logicalDpiX();
  return dpi > 0 ? 1440.0 / dpi : 15;
}

QRect PixelRectOf(const TwipRect& rect, double twipsPerPixel) {
  return QRect(TwipsToPixels(rect.left, twipsPerPixel), TwipsToPixels(rect.top, twipsPerPixel),
               TwipsToPixels(rect.width, twipsPerPixel), TwipsToPixels(rect.height, twipsPerPixel));
}

namespace {

// The design's window text, for controls that fix only their background.
constexpr Colour kDesignWindowText = 0x00000000;

void SetColour(QWidget* widget, QPalette::ColorRole role, Colour colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, ColorFromBgr(colour));
  widget->setPalette(palette);
}

}  // namespace

void ApplyLook(QWidget* widget, ControlKind kind, const Look& look) {
  if (kind == ControlKind::Shape) {
    auto* shape = static_cast<ShapeWidget*>(widget);
    if (look.foreground) shape->border = ColorFromBgr(*look.foreground);
    if (look.background) shape->fill = ColorFromBgr(*look.background);
    shape->update();
    return;
  }
  if (look.caption) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(DisplayedCaption(*look.caption));
    else if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(ToQString(*look.caption));
    FitCaption(*widget);
  }
  bool textual = kind == ControlKind::TextBox || kind == ControlKind::List;
  bool button = kind == ControlKind::Button;
  if (look.foreground)
    SetColour(widget, textual ? QPalette::Text : button ? QPalette::ButtonText : QPalette::WindowText, *look.foreground);
  if (look.background) {
    SetColour(widget, textual ? QPalette::Base : button ? QPalette::Button : QPalette::Window, *look.background);
    if (!textual && !button) widget->setAutoFillBackground(true);
  }
  // A check box is a button to Qt: it fills its background with the button
  // colour and may draw its text in the button text colour. On a fixed
  // background it takes that background and its text colour in both roles,
  // so no band of the desktop's button colour lies under dark or light text.
  if (kind == ControlKind::CheckBox) {
    if (look.foreground) SetColour(widget, QPalette::ButtonText, *look.foreground);
    if (look.background) SetColour(widget, QPalette::Button, *look.background);
  }
}

void DressControlWidget(QWidget* widget, const ControlRow& spec, double twipsPerPixel) {
  widget->setObjectName(QString::fromLatin1(spec.name.data(), static_cast<qsizetype>(spec.name.size())));
  SetDesignFont(*widget, FontOf(spec.font));
  // The place first: the caption is fitted to it.
  widget->setGeometry(PixelRectOf(spec.rect, twipsPerPixel));
  Look look;
  if (!spec.caption.empty()) look.caption = spec.caption;
  look.foreground = spec.foreground;
  if (!look.foreground && spec.background && spec.kind != ControlKind::Frame && spec.kind != ControlKind::Shape)
    look.foreground = kDesignWindowText;
  look.background = spec.background;
  ApplyLook(widget, spec.kind, look);
  widget->setVisible(spec.visible);
}

QWidget* CreateControlWidget(const ControlRow& spec, QWidget* parent, double twipsPerPixel) {
  QWidget* widget = nullptr;
  switch (spec.kind) {
    case ControlKind::Button: widget = new QPushButton(parent); break;
    case ControlKind::CheckBox: widget = new QCheckBox(parent); break;
    case ControlKind::Shape: widget = new ShapeWidget(parent, spec.borderWidth); break;
    case ControlKind::Label: {
      auto* label = new ClickableLabel(parent);
      if (spec.border) label->setFrameStyle(QFrame::Box | QFrame::Plain);
      // Wrapped lines start at the top, as the design's labels draw them;
      // a single line is centred in the height.
      Qt::Alignment alignment = spec.centred ? Qt::AlignHCenter : Qt::AlignLeft;
      alignment |= spec.wordWrap ? Qt::AlignTop : Qt::AlignVCenter;
      label->setAlignment(alignment);
      label->setWordWrap(spec.wordWrap);
      widget = label;
      break;
    }
    default: widget = new QWidget(parent); break;
  }
  DressControlWidget(widget, spec, twipsPerPixel);
  return widget;
}

}  // namespace orvel::qt
