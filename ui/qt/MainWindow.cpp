#include "ui/qt/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>

#include "engine/Engine.h"
#include "storage/DataFiles.h"
#include "ui/qt/InputBox.h"
#include "ui/qt/QtText.h"
#include "ui/qt/SaveAndExitDialog.h"

namespace orvel::qt {

namespace {

// Message texts of the core break lines with CR LF.
QString MessageText(std::u32string_view text) { return ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// The core's messages while the program ends on a signal: nobody is there to
// close a box, so they go to the terminal, if any.
class QuietFrontend : public Frontend {
 public:
  void ShowMessage(std::u32string_view text) override { qWarning("%s", qPrintable(MessageText(text))); }
  void SetInputText(std::u32string_view) override {}
};

}  // namespace

MainWindow::MainWindow(CalculatorState& state, const SettingsFile& settings)
    : state_(state), settings_(settings), input_(new InputBox(this)) {
  input_->setObjectName(QStringLiteral("Txt1"));
  input_->keyPressHandler = [this](int code) { return PressKeyInInput(code); };
}

int MainWindow::PressKeyInInput(int code) {
  if (code == 13) {
    DispatchInput(state_, *this, FromQString(input_->toPlainText()));
    return 0;
  }
  if (code == 27) {
    PressEscape(state_, *this);
    return 0;
  }
  return code;
}

void MainWindow::ShowMessage(std::u32string_view text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ORVEL"), MessageText(text), QMessageBox::Ok, this);
  box.exec();
}

void MainWindow::SetInputText(std::u32string_view text) { input_->setPlainText(ToQString(text)); }

void MainWindow::SetInputNegative(bool negative) {
  QPalette palette = input_->palette();
  palette.setColor(QPalette::Text, negative ? Qt::red : Qt::white);
  input_->setPalette(palette);
}

void MainWindow::ShowAnswerInCaption(std::u32string_view resultText) {
  setWindowTitle(ToQString(BuildWindowCaption(resultText)));
}

void MainWindow::FocusInput() { input_->setFocus(); }

bool MainWindow::AskYesNo(std::u32string_view question) {
  return QMessageBox::question(this, QStringLiteral("ORVEL"), MessageText(question),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void MainWindow::SetWaitCursor(bool on) {
  if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

void MainWindow::SetTopmost(bool on) {
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  // Changing the flag hides the window; the rule also puts it top left.
  move(0, 0);
  show();
}

void MainWindow::ShowMainWindow(const CalculatorState&) { show(); }

std::optional<std::array<bool, 3>> MainWindow::AskSaveAndExit(const std::array<bool, 3>& ticks) {
  SaveAndExitDialog dialog(ticks, this);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Ticks();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (exitConfirmed_) return event->accept();
  bool ends = ExitMainWindow(state_, *this, [this] {
    // Esc and the dialog's frame count as Cancel: the window stays open.
    std::optional<std::array<bool, 3>> ticks = AskSaveAndExit(ReadSaveAndExitChecks(settings_));
    if (ticks) SaveAndExitOk(state_, *this, settings_, *ticks);
    else SaveAndExitCancel(state_);
  });
  if (!ends) return event->ignore();
  exitConfirmed_ = true;
  event->accept();
  QApplication::quit();
}

void MainWindow::SaveQuietly() {
  QuietFrontend quiet;
  SaveAndExitOk(state_, quiet, settings_, ReadSaveAndExitChecks(settings_));
  state_.QuietFlag = 0;
}

}  // namespace orvel::qt
