#include "ui/qt/SaveAndExitDialog.h"

#include <QCheckBox>
#include <QPushButton>

namespace orvel::qt {

SaveAndExitDialog::SaveAndExitDialog(const std::array<bool, 3>& ticks, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form1"));
  for (size_t i = 0; i < boxes_.size(); ++i) {
    boxes_[i] = new QCheckBox(this);
    boxes_[i]->setObjectName(QStringLiteral("Chk1(%1)").arg(i + 1));
    boxes_[i]->setChecked(ticks[i]);
  }
  auto* ok = new QPushButton(this);
  ok->setObjectName(QStringLiteral("Cmd1"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(this);
  cancel->setObjectName(QStringLiteral("Cmd2"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::array<bool, 3> SaveAndExitDialog::Ticks() const {
  return {boxes_[0]->isChecked(), boxes_[1]->isChecked(), boxes_[2]->isChecked()};
}

}  // namespace orvel::qt
