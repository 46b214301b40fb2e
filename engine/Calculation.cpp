// The road of one submitted input: the dispatch by calculation mode, the
// calculation from the text stages to the recorded result, the history and
// the result line written into the input box and the caption.

#include <algorithm>
#include <cstdint>

#include "engine/CharacterWidth.h"
#include "engine/Engine.h"
#include "engine/PanelRows.h"
#include "engine/ReadingNotes.h"
#include "engine/ResultFormat.h"
#include "engine/Text.h"
#include "engine/Version.h"

namespace orvel {

CalculatorState::CalculatorState() { SeedNumericVariables(*this); }

InputOutcome DispatchInput(CalculatorState& state, Frontend& frontend, std::u32string_view text) {
  if (text.empty()) return InputOutcome::Nothing;
  ReadingStart reading{state.NumericVariables.Count() + 1, 1};
  state.ReadingCues = 0;
  // The input box takes pasted text over several lines, but every store
  // entry is one line of its data file: a formula over several lines is
  // taken as one line, its line breaks as blanks (and a note says so).
  std::u32string oneLine;
  if (std::any_of(text.begin(), text.end(), [](char32_t c) { return c == U'\r' || c == U'\n'; })) {
    reading.lines = CountFilledLines(text);
    if (reading.lines > 1) CueReadingNote(state, kSeveralLines);
    oneLine.assign(text);
    std::replace_if(oneLine.begin(), oneLine.end(), [](char32_t c) { return c == U'\r' || c == U'\n'; }, U' ');
    text = oneLine;
  }
  InputOutcome outcome;
  switch (state.CalcMode) {
    case CalcMode::SameFunction:
      if (!state.SameFunctionHead.empty()) {
        // The new input becomes the argument of the remembered function head.
        std::u32string& wrapped = state.WrappedInput;
        wrapped.assign(state.SameFunctionHead);
        wrapped += text;
        wrapped += U')';
        outcome = RunCalculation(state, frontend, wrapped);
      } else {
        outcome = RunCalculation(state, frontend, text);
      }
      break;
    case CalcMode::Definition:
      DefineUserFunction(state, frontend, text);
      outcome = InputOutcome::Definition;
      break;
    default:
      state.SameFunctionHead.clear();
      outcome = RunCalculation(state, frontend, text);
      break;
  }
  frontend.FocusInput();
  ShowReadingNotes(state, frontend, reading, outcome);
  // A refused formula has no answer, and the last one read out would pass
  // for it.
  if (outcome != InputOutcome::Refused) ReadOutResult(state, frontend, state.ResultText);
  return outcome;
}

InputOutcome RunCalculation(CalculatorState& state, Frontend& frontend, std::u32string_view text) {
  // A shown result is removed from its last "＝ " on, unless that stands at
  // the very beginning.
  size_t tail = text.rfind(U"＝ ");
  if (tail != std::u32string_view::npos && tail > 0) text = text.substr(0, tail);
  // The formula is copied into the state's buffer, as the caller's text may
  // be the input box's mirror, which the result line overwrites.
  std::u32string& formula = state.Formula;
  std::u32string_view trimmed = TrimView(text);
  auto address = [](const char32_t* p) { return reinterpret_cast<uintptr_t>(p); };
  if (address(trimmed.data()) >= address(formula.data()) &&
      address(trimmed.data() + trimmed.size()) <= address(formula.data() + formula.size())) {
    // The text already lies in that buffer (the terminal decodes into it):
    // only its blanks are cut, and it moves only past blanks in front.
    size_t from = static_cast<size_t>(trimmed.data() - formula.data());
    formula.resize(from + trimmed.size());
    formula.erase(0, from);
  } else {
    formula.assign(trimmed);
  }

  std::u32string_view stage;
  if (!ApplyTextStages(state, frontend, formula, stage)) {
    ShowInputText(state, frontend, state.StageText);
    return InputOutcome::StringStatement;
  }
  const int variablesBefore = state.NumericVariables.Count();
  const bool fitted = Tokenise(state, frontend, stage);
  ReleaseLargeBuffer(state.StageText);
  ReleaseLargeBuffer(state.ExpandedText);
  ReleaseLargeBuffer(state.WorkText);
  if (!fitted) {
    // The part that fitted would give a number the formula does not have:
    // after the message nothing is answered, assigned or recorded, and an
    // assignment's target made for it goes again.
    if (state.AssignTarget > variablesBefore) state.NumericVariables.RemoveAt(state.AssignTarget);
    state.AssignTarget = 0;
    ReleaseLargeBuffer(formula);
    return InputOutcome::Refused;
  }

  state.TokenCursor = 0;
  state.LastResult = Evaluate(state, frontend, LevelMode::Normal);

  if (state.AssignTarget > 0) {
    state.NumericVariables[state.AssignTarget].value = state.LastResult;
    ShowNumericVariables(state, frontend);
  }
  // The formula becomes the last expression; the old one's buffer is kept
  // for the next formula.
  state.LastExpression.swap(formula);
  ReleaseLargeBuffer(formula);
  FormatResult(state, frontend, state.LastExpression, state.LastResult);
  AddHistoryEntry(state, state.InputMirror);
  ShowHistory(state, frontend);
  return InputOutcome::Calculated;
}

void PressEscape(CalculatorState& state, Frontend& frontend) {
  state.TokenCount = 0;
  state.AssignTarget = 0;
  ShowInputText(state, frontend, U"");
}

void ShowInputText(CalculatorState& state, Frontend& frontend, std::u32string_view text) {
  state.InputMirror.assign(text);
  state.InputCursor = static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX));
  frontend.SetInputText(text);
}

void LeaveTopmostForDialog(const CalculatorState& state, Frontend& frontend) {
  if (state.Settings.WindowPosition == WindowPosition::Top) frontend.SetTopmost(false);
}

void RestoreTopmostAfterDialog(const CalculatorState& state, Frontend& frontend) {
  if (state.Settings.WindowPosition == WindowPosition::Top) frontend.SetTopmost(true);
}

void AddHistoryEntry(CalculatorState& state, std::u32string_view line) {
  // Only the newest line is compared: an equal line further back is added again.
  int16_t count = state.History.Count();
  if (count > 0 && EqualText(state.History[count], line)) return;
  state.History.Append(line);
}

void RemoveHistoryEntry(CalculatorState& state, std::u32string_view line) {
  for (int slot = 1; slot <= state.History.Count(); ++slot) {
    if (EqualText(state.History[slot], line)) {
      state.History.RemoveAt(slot);
      return;
    }
  }
}

void ClearHistory(CalculatorState& state, Frontend& frontend) {
  state.History.Clear();
  ShowHistory(state, frontend);
}

void ShowHistory(CalculatorState& state, Frontend& frontend) {
  const HistoryStore& history = state.History;
  const int count = history.Count();
  ShowPanelRows(state, frontend, Panel::List2, count,
                [&](int i, std::u32string& row) { row = history[count - i]; });
}

void FormatResult(CalculatorState& state, Frontend& frontend, std::u32string_view expression,
                  double value) {
  BuildResultText(value, state.Settings.DisplayMode, state.Settings.DigitCount, state.ResultText);
  if (state.Settings.ResultWidth == ResultWidth::Full) ToFullWidthInPlace(state.ResultText);
  frontend.SetInputTextColour(value < 0 ? kNegativeInputTextColour : kInputTextColour);
  // The box shows formula, " ＝ " and the result: the same line the history
  // records, so that Enter on it calculates the formula again. It is built
  // in the box's mirror itself (the expression may be a part of it: assign
  // copes with that).
  std::u32string& line = state.InputMirror;
  const size_t size = expression.size() + 3 + state.ResultText.size();
  if (line.capacity() < size) {
    // A longer line is built in a buffer of its exact size, never grown
    // (and copied) on the way.
    std::u32string longer;
    longer.reserve(size);
    longer.swap(line);
    line.assign(expression);  // `expression` may lie in the old buffer, now `longer`
  } else {
    line.assign(expression);
  }
  line += std::u32string_view(U" ＝ ");
  line += state.ResultText;
  state.InputCursor = static_cast<int16_t>(std::min<size_t>(line.size(), INT16_MAX));
  frontend.SetInputText(line);
  AppendWindowCaption(state.Caption, state.ResultText);
  frontend.SetWindowCaption(state.Caption);
}

void AppendWindowCaption(std::u32string& caption, std::u32string_view resultText) {
  using namespace std::literals;
  caption.clear();
  caption.append(U"（答 "sv);
  caption += resultText;
  caption += U" ) ＯＲＶＥＬ(高級関数電卓) Ver "sv;
  caption += kVersionText;
}

std::u32string BuildWindowCaption(std::u32string_view resultText) {
  std::u32string caption;
  AppendWindowCaption(caption, resultText);
  return caption;
}

void ReleaseLargeBuffer(std::u32string& buffer) {
  // A formula of a few thousand characters keeps its buffer for the next
  // one; the buffer of a huge line is given back at once.
  if (buffer.capacity() > kKeptBufferCharacters) std::u32string().swap(buffer);
}

}  // namespace orvel
