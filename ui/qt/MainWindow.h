// The main window ORVEL: the widgets built from the control tables, each
// named after its control, the core's Frontend in one or two lines a call,
// and every event handed on to the command that the rules give it.
#pragma once

#include <QWidget>
#include <array>
#include <optional>

#include "engine/CalculatorState.h"
#include "engine/Frontend.h"
#include "storage/Settings.h"

namespace orvel::qt {

class InputBox;

class MainWindow : public QWidget, public Frontend {
 public:
  MainWindow(CalculatorState& state, const SettingsFile& settings);

  CalculatorState& State() { return state_; }

  // The save-and-exit dialog: the ticks the user confirmed with OK, or
  // nothing for Cancel, Esc or the dialog's frame.
  virtual std::optional<std::array<bool, 3>> AskSaveAndExit(const std::array<bool, 3>& ticks);

  // The families WRITEDT1..3 ask for, written without any dialog, as the
  // save-and-exit dialog's OK would: for SIGTERM and the end of the session.
  void SaveQuietly();

  // Frontend
  void ShowMessage(std::u32string_view text) override;
  void SetInputText(std::u32string_view text) override;
  void SetInputNegative(bool negative) override;
  void ShowAnswerInCaption(std::u32string_view resultText) override;
  void FocusInput() override;
  bool AskYesNo(std::u32string_view question) override;
  void SetWaitCursor(bool on) override;
  void SetTopmost(bool on) override;
  void ShowMainWindow(const CalculatorState&) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  int PressKeyInInput(int code);

  CalculatorState& state_;
  const SettingsFile& settings_;
  InputBox* input_;
  bool exitConfirmed_ = false;
};

}  // namespace orvel::qt
