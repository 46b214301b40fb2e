#include "ui/qt/HintBalloon.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <algorithm>

namespace orvel::qt {

HintBalloon::HintBalloon(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("Hint"));
  setWordWrap(true);
  setFrameShape(QFrame::Box);
  setMargin(4);
  // The toolkit's colours for notes of this kind, both of them, so the text
  // reads on a light desktop and a dark one alike.
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
  colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
  setPalette(colours);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(QStringLiteral("ヒント"));
  hide();
}

void HintBalloon::ShowAt(const QString& text, QPoint place, int width) {
  setText(text);
  setAccessibleDescription(text);
  const QWidget* area = parentWidget();
  width = std::max(80, std::min(width, area->width() - place.x()));
  setFixedWidth(width);
  adjustSize();
  QPoint corner = place;
  corner.setY(std::max(0, std::min(corner.y(), area->height() - height())));
  move(corner);
  raise();
  show();
  if (!watching_) {
    qApp->installEventFilter(this);
    watching_ = true;
  }
  QAccessibleEvent shown(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&shown);
}

// The next key or click goes on to where it was going; it only takes the
// note away on its way.
bool HintBalloon::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
      hide();
      break;
    default:
      break;
  }
  return QLabel::eventFilter(watched, event);
}

void HintBalloon::hideEvent(QHideEvent* event) {
  if (watching_) {
    qApp->removeEventFilter(this);
    watching_ = false;
  }
  QLabel::hideEvent(event);
}

}  // namespace orvel::qt
