// The seam between the core and whatever shows it: the window, the terminal
// front end, or the recorder of the tests. The core never touches a screen;
// where the rules say "show", "refresh" or "write into the input box" it calls
// one of these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvel {

struct CalculatorState;

enum class FunctionPanel { List2, List3 };

class Frontend {
 public:
  virtual ~Frontend() = default;

  // A message box with one OK button.
  virtual void ShowMessage(std::u32string_view text) = 0;
  // The text of the input box Txt1.
  virtual void SetInputText(std::u32string_view text) = 0;
  // Red text for a negative result, white otherwise.
  virtual void SetInputNegative(bool) {}
  // The answer shown in the window caption.
  virtual void ShowAnswerInCaption(std::u32string_view) {}
  virtual void FocusInput() {}

  // Panels refilled from the state.
  virtual void ShowHistory(const CalculatorState&) {}
  virtual void ShowUserFunctions(const CalculatorState&, FunctionPanel) {}
  virtual void ShowNumericVariables(const CalculatorState&) {}
  virtual void ShowStringVariables(const CalculatorState&) {}

  // Questions and choices of the data-file commands.
  virtual bool AskYesNo(std::u32string_view) { return false; }
  // The file dialog: the full name of the chosen file, or nothing when the
  // user cancelled. `kind` is the data-file kind, `verb` "読み込み" or "記録".
  virtual std::optional<std::u32string> ChooseFile(int /*kind*/, std::u32string_view /*verb*/,
                                                   std::u32string_view /*proposedName*/) {
    return std::nullopt;
  }
  virtual void SetWaitCursor(bool) {}
  // Topmost on or off; both also move the window to the top left corner.
  virtual void SetTopmost(bool) {}

  // Start-up steps of the window.
  virtual void ShowMainWindow(const CalculatorState&) {}
  virtual void ShowDigitCountLabel(std::u32string_view) {}
  virtual void ShowWidthButtonCaption(std::u32string_view) {}
  virtual void FillFunctionList(const CalculatorState&, int /*group*/) {}

  // The voice: one wave file played to its end before the call returns, and
  // the colour of the indicator (&H00BBGGRR) for the voice setting.
  virtual void PlaySound(std::u32string_view /*file*/) {}
  virtual void ShowVoiceIndicator(uint32_t /*colour*/) {}
};

}  // namespace orvel
