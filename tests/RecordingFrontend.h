// A front end that keeps every call of the core for assertions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/CalculatorState.h"
#include "engine/Engine.h"
#include "engine/Frontend.h"
#include "engine/Text.h"
#include "storage/FunctionCatalogue.h"

namespace orvel::testing {

class RecordingFrontend : public Frontend {
 public:
  void ShowMessage(std::u32string_view text) override { messages.emplace_back(text); }
  void SetInputText(std::u32string_view text) override { input.assign(text); }
  void SetInputNegative(bool negative) override { inputNegative = negative; }
  void ShowAnswerInCaption(std::u32string_view text) override { caption = BuildWindowCaption(text); }
  void ShowHistory(const CalculatorState&) override { ++historyShown; }
  void ShowUserFunctions(const CalculatorState&, FunctionPanel) override { ++functionsShown; }
  void ShowNumericVariables(const CalculatorState&) override { ++numericShown; }
  void ShowStringVariables(const CalculatorState&) override { ++stringShown; }
  void PlaySound(std::u32string_view file) override { played.emplace_back(file); }

  // The data-file dialogs answer from scripts: the next answer or name is
  // taken from the front; an empty script answers No or cancels.
  bool AskYesNo(std::u32string_view question) override {
    questions.emplace_back(question);
    if (yesNoAnswers.empty()) return false;
    bool answer = yesNoAnswers.front();
    yesNoAnswers.erase(yesNoAnswers.begin());
    return answer;
  }
  std::optional<std::u32string> ChooseFile(int kind, std::u32string_view verb,
                                           std::u32string_view proposedName) override {
    fileDialogs.push_back({kind, std::u32string(verb), std::u32string(proposedName)});
    if (chosenFiles.empty()) return std::nullopt;
    std::optional<std::u32string> chosen = chosenFiles.front();
    chosenFiles.erase(chosenFiles.begin());
    return chosen;
  }
  void SetWaitCursor(bool on) override {
    waitCursor = on;
    if (on) ++waitCursorShown;
  }
  void SetTopmost(bool on) override { topmost.push_back(on); }
  void ShowMainWindow(const CalculatorState&) override { ++mainWindowShown; }
  void ShowDigitCountLabel(std::u32string_view caption) override { digitLabel.assign(caption); }
  void ShowWidthButtonCaption(std::u32string_view caption) override { widthCaption.assign(caption); }
  void FillFunctionList(const CalculatorState&, int group) override { functionListGroups.push_back(group); }
  void FocusInput() override { ++inputFocused; }

  std::vector<std::u32string> messages;
  std::u32string input;
  std::u32string caption;
  bool inputNegative = false;
  int historyShown = 0, functionsShown = 0, numericShown = 0, stringShown = 0;
  std::vector<std::u32string> played;

  struct FileDialog {
    int kind;
    std::u32string verb;
    std::u32string proposedName;
  };
  std::vector<bool> yesNoAnswers;
  std::vector<std::u32string> questions;
  std::vector<std::optional<std::u32string>> chosenFiles;
  std::vector<FileDialog> fileDialogs;
  bool waitCursor = false;
  int waitCursorShown = 0;
  std::vector<bool> topmost;
  int mainWindowShown = 0;
  std::u32string digitLabel;
  std::u32string widthCaption;
  std::vector<int> functionListGroups;
  int inputFocused = 0;
};

// A small catalogue of the names the engine tests call.
inline void LoadTestCatalogue(CalculatorState& state) {
  RecordingFrontend quiet;
  LoadFunctionCatalogueText(state.Catalogue, quiet,
                            "G,0,All,\n"
                            "*,2,ABS(x),\n"
                            "*,1,COS(x),\n"
                            "*,2,LOG(x),\n"
                            "*,2,LOGH(x),\n"
                            "*,3,ROUND(x;n),\n"
                            "*,1,SIN(x),\n"
                            "*,2,SQR(x),\n");
}

// One state with the test catalogue, a front end, and a way to submit input.
struct Calculator {
  CalculatorState state;
  RecordingFrontend frontend;

  Calculator() { LoadTestCatalogue(state); }

  double Calc(std::u32string_view formula) {
    frontend.messages.clear();
    RunCalculation(state, frontend, formula);
    return state.LastResult;
  }
  InputOutcome Submit(std::u32string_view text) {
    frontend.messages.clear();
    return DispatchInput(state, frontend, text);
  }
  std::vector<std::u32string> Tokens() const {
    std::vector<std::u32string> tokens;
    for (int i = 1; i <= state.TokenCount; ++i) tokens.push_back(state.TokenList[i]);
    return tokens;
  }
  std::vector<double> Arguments() const {
    return std::vector<double>(state.Arguments.cell.begin() + 1,
                               state.Arguments.cell.begin() + 1 + state.Arguments.count);
  }
};

}  // namespace orvel::testing
