// A note beside the input box that asks for nothing: it stays until the
// next key or mouse click anywhere in the program, then goes away by itself.
// The hint after a name written like a call is shown in it, so that the
// calculation's own flow and its message boxes stay as they are.
#pragma once

#include <QLabel>

namespace orvel::qt {

class HintBalloon : public QLabel {
 public:
  explicit HintBalloon(QWidget* parent);

  // Shows `text` with its top left corner at `place` (in the parent), no
  // wider than `width`, kept inside the parent.
  void ShowAt(const QString& text, QPoint place, int width);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  bool watching_ = false;
};

}  // namespace orvel::qt
