// The About box: the calculator's name, version and date on light yellow,
// its icon, and 了解 to close it.
#pragma once

#include <QDialog>

namespace orvel::qt {

class AboutBox : public QDialog {
 public:
  explicit AboutBox(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace orvel::qt
