/*
 * Makes the main window usable by screen readers and by keyboard alone. InstallWindowRole
 * registers an accessibility factory once. FocusMark follows the application's focus changes and
 * watches the focused control and its containers for moves, resizes, shows and hides, so it can
 * move a hollow frame over that control. KeyGroup filters its buttons so that one button is the
 * Tab stop and the arrow keys move focus between buttons.
 */
#include "ui/qt/WindowAccess.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <limits>

namespace orvel::qt {

namespace {

// For every other object this returns nullptr, which leaves Qt to build that object's accessible
// interface as usual.
QAccessibleInterface* MainWindowAccessible(const QString& key, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (key == QLatin1String("QWidget") && widget && widget->isWindow() &&
      widget->objectName() == QLatin1String("ORVEL"))
    return new QAccessibleWidget(widget, QAccessible::Window);
  return nullptr;
}

constexpr int kMarkWidth = 2;

}  // namespace

void InstallWindowRole() {
  // The guard keeps repeated calls from registering the factory more than once.
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(MainWindowAccessible);
}

FocusMark::FocusMark(QWidget* window) : QFocusFrame(window) {
  setObjectName(QStringLiteral("FocusMark"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  hide();
  // With `this` as the context object, the connection ends when the mark is destroyed.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
}

void FocusMark::Watch(QWidget* control, bool on) {
  // The walk stops before the window, because the mark is itself a child of the window. A null
  // control does nothing.
  for (QWidget* widget = control; widget && widget != parentWidget(); widget = widget->parentWidget()) {
    if (on) widget->installEventFilter(this);
    else widget->removeEventFilter(this);
  }
}

void FocusMark::Follow(QWidget* focused) {
  // The old chain is unhooked before the new one is hooked, so each control is watched only while
  // it has focus.
  Watch(target_, false);
  QWidget* window = parentWidget();
  // Focus on the window itself, or in another top-level window, leaves no target, and Place hides
  // the mark.
  const bool ours = focused && focused != window && focused->window() == window;
  target_ = ours ? focused : nullptr;
  Watch(target_, true);
  Place();
}

bool FocusMark::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      Place();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void FocusMark::Place() {
  QWidget* window = parentWidget();
  if (!target_ || !target_->isVisibleTo(window)) {
    hide();
    return;
  }
  // For example, a 40×20 control at (100,50) gives a 44×24 frame at (98,48). The mask leaves a 4
  // px ring: 2 px black on the outside and 2 px white over the control's edge.
  const QRect place(target_->mapTo(window, QPoint(0, 0)), target_->size());
  setGeometry(place.adjusted(-kMarkWidth, -kMarkWidth, kMarkWidth, kMarkWidth));
  // A hollow frame: the control itself stays visible and clickable.
  setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(2 * kMarkWidth, 2 * kMarkWidth, -2 * kMarkWidth,
                                                             -2 * kMarkWidth))));
  // Raising keeps the mark above sibling controls that would otherwise cover it.
  raise();
  show();
}

void FocusMark::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  painter.fillRect(rect().adjusted(kMarkWidth, kMarkWidth, -kMarkWidth, -kMarkWidth), Qt::white);
}

KeyGroup::KeyGroup(std::vector<QPushButton*> keys, QObject* parent) : QObject(parent), keys_(std::move(keys)) {
  for (QPushButton* key : keys_) {
    key->setFocusPolicy(Qt::ClickFocus);
    key->installEventFilter(this);
  }
  // The first key starts as the stop, so Tab can reach the group before any key has been focused.
  if (!keys_.empty()) keys_.front()->setFocusPolicy(Qt::StrongFocus);
}

void KeyGroup::MakeStop(QPushButton* key) {
  for (QPushButton* other : keys_) other->setFocusPolicy(other == key ? Qt::StrongFocus : Qt::ClickFocus);
}

// The nearest key whose centre lies in the arrow's direction; a key in the
// same row or column counts nearer than one off it.
QPushButton* KeyGroup::Neighbour(QPushButton* from, int key) const {
  const QPoint origin = from->geometry().center();
  QPushButton* best = nullptr;
  long bestScore = std::numeric_limits<long>::max();
  for (QPushButton* other : keys_) {
    if (other == from || !other->isVisible()) continue;
    const QPoint d = other->geometry().center() - origin;
    long along = 0, across = 0;
    switch (key) {
      case Qt::Key_Left: along = -d.x(), across = d.y(); break;
      case Qt::Key_Right: along = d.x(), across = d.y(); break;
      case Qt::Key_Up: along = -d.y(), across = d.x(); break;
      // Down is the default case; the event filter only calls this with one of the four arrow
      // keys.
      default: along = d.y(), across = d.x(); break;
    }
    if (along <= 0) continue;
    // Example, pressing Right from centre (0,0): a key at (30,0) scores 30, and a key at (10,20)
    // scores 10+60=70.
    const long score = along + 3 * std::abs(across);
    if (score < bestScore) bestScore = score, best = other;
  }
  return best;
}

bool KeyGroup::eventFilter(QObject* watched, QEvent* event) {
  // A key being destroyed still sends events from QWidget's destructor, when
  // it is no longer a QPushButton: those pass through.
  auto* key = qobject_cast<QPushButton*>(watched);
  if (!key) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::FocusIn) {
    MakeStop(key);
  } else if (event->type() == QEvent::KeyPress) {
    const int pressed = static_cast<QKeyEvent*>(event)->key();
    if (pressed == Qt::Key_Left || pressed == Qt::Key_Right || pressed == Qt::Key_Up || pressed == Qt::Key_Down) {
      // The new key's FocusIn then makes it the stop through MakeStop.
      if (QPushButton* next = Neighbour(key, pressed)) next->setFocus(Qt::TabFocusReason);
      // An arrow is consumed even when no key lies in its direction, so focus stays where it is.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace orvel::qt
