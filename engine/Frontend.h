// The seam between the core and whatever shows it: the window, the terminal
// front end, or the recorder of the tests. The core never touches a screen;
// where the rules say "show", "refresh" or "write into the input box" it calls
// one of these.
#pragma once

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

  // The read-out of a result after every submitted input.
  virtual void ReadOutResult(const CalculatorState&) {}
};

}  // namespace orvel
