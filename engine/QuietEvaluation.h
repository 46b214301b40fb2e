// The evaluation without side effects: a formula evaluated against the
// state as it is, changing nothing of it. No history line, no variable made
// or assigned, no string variable assigned, no message shown (there is no
// front end to show one), the stores, the settings, the random generator,
// the statistics table and the argument table as they were. What a normal
// calculation would have shown as a message makes it a failure instead.
//
// It is the one way a preview evaluates: the plots of the terminal and the
// window and the window's result while typing all come through here, and the
// normal calculation (RunCalculation) stays the only road that records.
//
// How it stays quiet. It runs the stages of the normal calculation (text
// stages, tokeniser, evaluator) with a front end of its own that keeps the
// first message, and with state.QuietRun set. That pointer is the one hook
// in the stages: while it is set, a name is looked up but never added to a
// store (FindOrAddNumericVariable, FindOrAddStringVariable), a string
// statement assigns nothing (ApplyStringVariables), and the plotted variable
// is read from the run (ReadNumericVariable). What the stages change besides
// their work areas is put back afterwards. The work areas of the state
// (token list, operand arena, stage texts) are scratch between calculations
// and are left as the evaluation used them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CalculatorState.h"

namespace orvel {

// Why a quiet evaluation gave no value.
enum class QuietFailure {
  None,             // a value
  Empty,            // nothing to calculate: a blank text
  StringStatement,  // "$A=..." or "$A": Enter would show a text, not a value
  Definition,       // the calculation mode defines functions: Enter defines one
  Message,          // the calculation would show a message (kept in `message`)
  Busy,             // a command of the window is under way: nothing was evaluated
};

struct QuietResult {
  QuietFailure failure = QuietFailure::Empty;
  double value = 0.0;      // the value when failure is None
  std::u32string message;  // the first message the calculation would show
  bool HasValue() const { return failure == QuietFailure::None; }
};

// How the text is taken.
enum class QuietReading {
  // As Enter takes the box's text: lines joined, a shown "＝ result" cut
  // off, wrapped in the remembered function in same-function mode, and no
  // value in function definition mode.
  AsEntered,
  // The formula alone, whatever the calculation mode: a plot.
  Formula,
};

// The variable a plot runs over: wherever the formula (or a user function
// it calls) reads this name, it reads `value`, whether or not the store has
// a variable of that name.
struct PlotVariable {
  std::u32string_view name;
  double value = 0.0;
};

// What the hooks of the stages see while a quiet evaluation runs. The names
// a normal calculation would have added to a store are only noted here, so
// that a full store fails at the same name it would fail at.
struct QuietRun {
  std::optional<PlotVariable> variable;
  std::vector<std::u32string> pretendNumeric;
  std::vector<std::u32string> pretendString;
};

QuietResult EvaluateQuietly(CalculatorState& state, std::u32string_view text,
                            QuietReading reading = QuietReading::AsEntered,
                            std::optional<PlotVariable> variable = std::nullopt);

}  // namespace orvel
