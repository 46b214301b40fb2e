// A front end that keeps every call of the core for assertions.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/CalculatorState.h"
#include "engine/Engine.h"
#include "engine/Frontend.h"
#include "engine/Text.h"
#include "storage/FunctionCatalogue.h"

namespace orvel::testing {

// Stands in for the window. Each override shown here stores what it is given in a public field, so
// a test can read that field after the call. The dialogs answer from scripts that the test fills
// in before the call. The core can therefore be run without a screen.
class RecordingFrontend : public Frontend {
 public:
  // Calculator clears this before each Calc or Submit, so after one of them it holds only the
  // messages of that call.
  void ShowMessage(std::u32string_view text) override { messages.emplace_back(text); }
  void ShowHint(std::u32string_view text) override { hints.emplace_back(text); }

  // The dialogs answer from scripts: the next answer or name is taken from
  // the front; an empty script answers No, cancels the file dialog, and
  // leaves the save-and-exit dialog through its frame.
  bool AskYesNo(std::u32string_view question) override {
    // The question is recorded even when the script is empty and the answer falls back to No.
    questions.emplace_back(question);
    return TakeFront(yesNoAnswers, false);
  }
  std::optional<std::filesystem::path> ChooseFile(DataKind kind, std::u32string_view verb,
                                                  const std::filesystem::path& proposedName) override {
    // The request is stored before it is answered, so a test can check the proposed name and verb
    // even when the dialog is cancelled.
    fileDialogs.push_back({kind, std::u32string(verb), proposedName});
    return TakeFront(chosenFiles, std::optional<std::filesystem::path>());
  }
  SaveAndExitAnswer AskSaveAndExit(const SaveChecks& ticked) override {
    saveDialogs.push_back(ticked);
    // When no answer is scripted, the dialog reports Closed and hands back the ticked checks
    // unchanged.
    return TakeFront(saveAnswers, SaveAndExitAnswer{SaveAndExitAnswer::Button::Closed, ticked});
  }

  void SetInputText(std::u32string_view text) override { input.assign(text); }
  void SetInputTextColour(Colour colour) override { inputColour = colour; }
  // This is a count rather than a flag, so a test can require exactly one focus per input by
  // comparing it with a running total.
  void FocusInput() override { ++inputFocused; }

  void ShowMainWindow() override { ++mainWindowShown; }
  void SetWindowCaption(std::u32string_view text) override { caption.assign(text); }
  // Every height is kept in call order, not just the last one.
  void SetWindowHeight(int twips) override { windowHeights.push_back(twips); }
  void SetTopmost(bool on) override { topmost.push_back(on); }
  // waitCursor holds the current state, while waitCursorShown counts only the switches on.
  // Together they show that the cursor appeared and was later turned off.
  void SetWaitCursor(bool on) override {
    waitCursor = on;
    if (on) ++waitCursorShown;
  }
  void SetClipboardText(std::u32string_view text) override { clipboard.assign(text); }

  // Each piece of a look replaces what the control showed.
  void ShowLook(Control control, const Look& look) override {
    // The Control value is used directly as an array index, so it must convert to a number below
    // kControlCount.
    RecordedLook& shown = looks[static_cast<size_t>(control)];
    if (look.caption) shown.caption.assign(*look.caption);
    if (look.foreground) shown.foreground = look.foreground;
    if (look.background) shown.background = look.background;
  }
  // Entries stay empty optionals until a call sets them, so never set can be told apart from
  // hidden.
  void SetVisible(Control control, bool on) override { visible[static_cast<size_t>(control)] = on; }
  void ShowKeyCaptions(std::span<const std::u32string_view> captions) override {
    // Only the views are copied, so the text they point to must still exist when a test reads
    // keyCaptions.
    keyCaptions.assign(captions.begin(), captions.end());
  }

  // Reports that panels are shown; ShowRows and SetCurrentRow below record what fills them.
  bool ShowsPanels() const override { return true; }
  void ShowRows(Panel panel, std::span<const std::u32string> shown) override {
    rows[static_cast<size_t>(panel)].assign(shown.begin(), shown.end());
    // The count rises on every call, even when the rows are the same, so a test can see how often
    // a panel was refilled.
    ++refills[static_cast<size_t>(panel)];
  }
  void SetCurrentRow(Panel panel, int row) override { currentRow[static_cast<size_t>(panel)] = row; }

  void PlaySound(std::u32string_view file) override { played.emplace_back(file); }

  // The caption stays empty and the colours stay unset until a look supplies them.
  struct RecordedLook {
    std::u32string caption;
    std::optional<Colour> foreground, background;
  };
  struct FileDialog {
    DataKind kind;
    std::u32string verb;
    std::filesystem::path proposedName;
  };

  // The accessors index the arrays by the same enum casts as the overrides.
  const RecordedLook& LookOf(Control control) const { return looks[static_cast<size_t>(control)]; }
  std::optional<bool> VisibleOf(Control control) const { return visible[static_cast<size_t>(control)]; }
  const std::vector<std::u32string>& RowsOf(Panel panel) const { return rows[static_cast<size_t>(panel)]; }
  int RefillsOf(Panel panel) const { return refills[static_cast<size_t>(panel)]; }

  std::vector<std::u32string> messages;
  std::vector<std::u32string> hints;
  // Answers are taken from the front: with {true, false}, the first question gets Yes, the second
  // No, and any later one No by default.
  std::vector<bool> yesNoAnswers;
  std::vector<std::u32string> questions;
  std::vector<std::optional<std::filesystem::path>> chosenFiles;
  std::vector<FileDialog> fileDialogs;
  std::vector<SaveAndExitAnswer> saveAnswers;
  std::vector<SaveChecks> saveDialogs;

  std::u32string input;
  std::optional<Colour> inputColour;
  int inputFocused = 0;

  int mainWindowShown = 0;
  std::u32string caption;
  std::vector<int> windowHeights;
  std::vector<bool> topmost;
  bool waitCursor = false;
  int waitCursorShown = 0;
  std::u32string clipboard;

  std::array<RecordedLook, kControlCount> looks{};
  std::array<std::optional<bool>, kControlCount> visible{};
  std::vector<std::u32string_view> keyCaptions;
  std::array<std::vector<std::u32string>, kPanelCount> rows{};
  std::array<int, kPanelCount> refills{};
  // Each entry stays unset until SetCurrentRow names a row for that panel.
  std::array<std::optional<int>, kPanelCount> currentRow{};

  std::vector<std::u32string> played;

 private:
  // Moves the first entry out and erases it, so each scripted answer is used once. An empty script
  // returns otherwise and is left unchanged.
  template <class T>
  static T TakeFront(std::vector<T>& script, T otherwise) {
    if (script.empty()) return otherwise;
    T answer = std::move(script.front());
    script.erase(script.begin());
    return answer;
  }
};

// A small catalogue of the names the engine tests call.
inline void LoadTestCatalogue(CalculatorState& state) {
  // A throwaway front end takes any messages the loading produces, so they never reach the front
  // end a test inspects.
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

  // Every Calculator starts with the same catalogue, so tests do not depend on one another.
  Calculator() { LoadTestCatalogue(state); }

  // Only this formula's messages are left behind. The result is read back from state.LastResult as
  // RunCalculation left it.
  double Calc(std::u32string_view formula) {
    frontend.messages.clear();
    RunCalculation(state, frontend, formula);
    return state.LastResult;
  }
  // Goes through the full input path, where the result is also shown, recorded and focused, and
  // returns the kind of input it was.
  InputOutcome Submit(std::u32string_view text) {
    frontend.messages.clear();
    return DispatchInput(state, frontend, text);
  }
  // TokenList is read from index 1 to TokenCount, so slot 0 is never part of the result.
  std::vector<std::u32string> Tokens() const {
    std::vector<std::u32string> tokens;
    for (int i = 1; i <= state.TokenCount; ++i) tokens.push_back(state.TokenList[i]);
    return tokens;
  }
  // Likewise takes count values starting at cell 1. For example, a count of 2 copies cells 1 and
  // 2.
  std::vector<double> Arguments() const {
    return std::vector<double>(state.Arguments.cell.begin() + 1,
                               state.Arguments.cell.begin() + 1 + state.Arguments.count);
  }
};

}  // namespace orvel::testing
