/*
 * Gives a dialog a fixed-size frame with only a title and a close button, and centres a window's
 * frame on the screen of its parent, of itself when it has no parent, or else on the primary
 * screen.
 */
#include "ui/qt/DialogPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace orvel::qt {

void RemoveSystemMenuItems(QWidget* window) {
  window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint);
}

void CentreOnScreen(QWidget* window) {
  QWidget* owner = window->parentWidget() ? window->parentWidget() : window;
  QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  // With no screen at all, the window keeps its place.
  if (!screen) return;
  QRect area = screen->geometry();
  QSize size = window->frameGeometry().size();
  window->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

}  // namespace orvel::qt
