// The result while typing, in a quiet line of its own at the foot of the
// input box: the box gives up a strip below its text for it, so the value
// never covers what is typed. The value comes from LiveResultText (the
// quiet evaluation); it is computed once the event loop is back after a
// change of the box, so a change that a command makes (a key of the
// on-screen keyboard) is shown as well, once the command has ended.
//
// A screen reader reads the label's text: it has no accessible name of its
// own, since a fixed name would hide the text (Qt 6.4), and it is hidden
// while it has nothing to say.
#pragma once

#include <QLabel>

#include "engine/CalculatorState.h"

namespace orvel::qt {

class InputBox;

class LiveResultLabel : public QLabel {
 public:
  LiveResultLabel(CalculatorState& state, InputBox* box, QWidget* parent);

  // Shows the value of the box's text now.
  void Refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Schedule();
  void Place();

  CalculatorState& state_;
  InputBox* box_;
  bool scheduled_ = false;
  int reservedFoot_ = 0;
};

}  // namespace orvel::qt
