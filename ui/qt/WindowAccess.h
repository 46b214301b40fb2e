// The window for a screen reader and for the keyboard alone: the main
// window's role, the mark of the focused control, and the on-screen keys as
// one group that the arrow keys move through.
#pragma once

#include <QFocusFrame>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

class QPushButton;

namespace orvel::qt {

// The top-level widget named "ORVEL" is told to readers as a window (a
// plain widget would be a "filler").
void InstallWindowRole();

// A frame around the focused control of `window`: 2 px white inside 2 px
// black, so it shows on the dark keyboard and on the light lists alike. It
// follows the control when the layout moves or resizes it. A drawing, not a
// control: as a focus frame it stays out of what screen readers are shown.
class FocusMark : public QFocusFrame {
 public:
  explicit FocusMark(QWidget* window);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Follow(QWidget* focused);
  void Place();
  // The control and its containers up to the window, whose moves move it.
  void Watch(QWidget* control, bool on);
  QPointer<QWidget> target_;
};

// The keys as one Tab stop: the key last focused is the stop, and the arrow
// keys move to the nearest key in their direction.
class KeyGroup : public QObject {
 public:
  KeyGroup(std::vector<QPushButton*> keys, QObject* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MakeStop(QPushButton* key);
  QPushButton* Neighbour(QPushButton* from, int key) const;
  std::vector<QPushButton*> keys_;
};

}  // namespace orvel::qt
