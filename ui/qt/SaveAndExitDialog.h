// The save-and-exit dialog Form1: three boxes for the three data files, OK
// and Cancel. Esc and the dialog's frame leave it as Cancel does.
#pragma once

#include <QDialog>
#include <array>

class QCheckBox;

namespace orvel::qt {

class SaveAndExitDialog : public QDialog {
 public:
  SaveAndExitDialog(const std::array<bool, 3>& ticks, QWidget* parent);
  std::array<bool, 3> Ticks() const;

 private:
  std::array<QCheckBox*, 3> boxes_{};
};

}  // namespace orvel::qt
