// The save-and-exit dialog Form1, built from its table: three boxes for the
// three data files, OK and Cancel. Esc and the dialog's frame leave it as
// "closed", which the exit flow takes as Cancel.
#pragma once

#include <QDialog>
#include <array>

#include "engine/Frontend.h"

class QCheckBox;

namespace orvel::qt {

class SaveAndExitDialog : public QDialog {
 public:
  SaveAndExitDialog(const SaveChecks& ticked, QWidget* parent);

  // Shows the dialog modally and tells how it was left.
  SaveAndExitAnswer Ask();
  SaveChecks Ticks() const;

 private:
  std::array<QCheckBox*, 3> boxes_{};
};

}  // namespace orvel::qt
