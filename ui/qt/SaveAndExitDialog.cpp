/*
 * Builds the dialog from its control table, sized to hold both every control and the design's
 * outer size, and turns the way it was left into an answer. The table's first three widgets are
 * held as the check boxes, in the order of SaveChecks, and start from the given ticks. OK and
 * Cancel, found by name, end the dialog with their own codes, and Ask reads the ticks back after
 * exec returns.
 */
#include "ui/qt/SaveAndExitDialog.h"

#include <QCheckBox>
#include <QPushButton>

#include "ui/ControlTable.h"
#include "ui/Layout.h"
#include "ui/qt/ControlWidgets.h"
#include "ui/qt/QtText.h"

namespace orvel::qt {

namespace {

// QDialog's own codes are Rejected (0, also Esc and the frame) and Accepted.
constexpr int kOk = QDialog::Accepted;
// 2 lies outside Rejected and Accepted, so Cancel can be told apart from Esc or the frame's close.
constexpr int kCancel = 2;

}  // namespace

SaveAndExitDialog::SaveAndExitDialog(const SaveChecks& ticked, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(ToQString(kSaveAndExitDialog.caption));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ColorFromBgr(kSaveAndExitDialog.background));
  setPalette(palette);
  // The design gives the outer size; the frame of a fixed dialog is taken as
  // the main window's border and caption bar.
  const double twipsPerPixel = TwipsPerPixel(*this);
  // These grow to the farthest control edge, so no control is cut off even when the design's outer
  // size is smaller.
  int right = 0, bottom = 0;
  for (const ControlRow& spec : kSaveAndExitControls) {
    QRect place = PixelRectOf(spec.rect, twipsPerPixel);
    right = std::max(right, place.right());
    bottom = std::max(bottom, place.bottom());
  }
  setFixedSize(std::max(right, TwipsToPixels(kSaveAndExitDialog.outerWidth - 120, twipsPerPixel)),
               std::max(bottom, TwipsToPixels(kSaveAndExitDialog.outerHeight - 405, twipsPerPixel)));

  for (size_t i = 0; i < kSaveAndExitControls.size(); ++i) {
    QWidget* widget = CreateControlWidget(kSaveAndExitControls[i], this, twipsPerPixel);
    if (i < boxes_.size()) {
      boxes_[i] = static_cast<QCheckBox*>(widget);
      boxes_[i]->setChecked(ticked[i]);
    }
  }
  auto* ok = static_cast<QPushButton*>(findChild<QPushButton*>(QStringLiteral("Cmd1")));
  auto* cancel = static_cast<QPushButton*>(findChild<QPushButton*>(QStringLiteral("Cmd2")));
  // Enter chooses OK.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { done(kOk); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(kCancel); });
}

SaveChecks SaveAndExitDialog::Ticks() const {
  return {boxes_[0]->isChecked(), boxes_[1]->isChecked(), boxes_[2]->isChecked()};
}

SaveAndExitAnswer SaveAndExitDialog::Ask() {
  int code = exec();
  // Esc or the frame's close returns 0, which becomes Closed.
  auto button = code == kOk ? SaveAndExitAnswer::Button::Ok
                : code == kCancel ? SaveAndExitAnswer::Button::Cancel
                                  : SaveAndExitAnswer::Button::Closed;
  return {button, Ticks()};
}

}  // namespace orvel::qt
