// The operations of the calculation engine over CalculatorState.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/CalculatorState.h"
#include "engine/Frontend.h"
#include "engine/Messages.h"

namespace orvel {

// What one submitted input came to. Refused: a formula beyond the token
// table, which is not answered at all (a part of it would be a wrong number).
enum class InputOutcome { Nothing, Calculated, StringStatement, Definition, Refused };

// Request flow.
InputOutcome DispatchInput(CalculatorState& state, Frontend& frontend, std::u32string_view text);
InputOutcome RunCalculation(CalculatorState& state, Frontend& frontend, std::u32string_view text);
void PressEscape(CalculatorState& state, Frontend& frontend);

// Writes the text into the input box Txt1 and keeps InputMirror equal to it,
// the insertion point of the on-screen keyboard at its end, as the box's
// change handler would.
void ShowInputText(CalculatorState& state, Frontend& frontend, std::u32string_view text);

// Around every modal dialog: with WindowPosition "TOP" the main window stops
// being topmost while the dialog is open.
void LeaveTopmostForDialog(const CalculatorState& state, Frontend& frontend);
void RestoreTopmostAfterDialog(const CalculatorState& state, Frontend& frontend);

// The voice read-out of a result text: the wave files of the sound table,
// played one after the other through the front end.
void ReadOutResult(CalculatorState& state, Frontend& frontend, std::u32string_view resultText);

// History.
void AddHistoryEntry(CalculatorState& state, std::u32string_view line);
void RemoveHistoryEntry(CalculatorState& state, std::u32string_view line);
void ClearHistory(CalculatorState& state, Frontend& frontend);
void ShowHistory(CalculatorState& state, Frontend& frontend);

// Result text, input box and caption after a calculation.
void FormatResult(CalculatorState& state, Frontend& frontend, std::u32string_view expression,
                  double value);
// The whole window caption that shows a result.
std::u32string BuildWindowCaption(std::u32string_view resultText);
void AppendWindowCaption(std::u32string& caption, std::u32string_view resultText);

// The work buffers of the request path keep their room between formulas up
// to this many characters; a larger one is freed after use.
inline constexpr size_t kKeptBufferCharacters = 1 << 16;
void ReleaseLargeBuffer(std::u32string& buffer);

// Text colours of the input box: a negative result is red.
inline constexpr Colour kInputTextColour = 0x00FFFFFF;
inline constexpr Colour kNegativeInputTextColour = 0x000000FF;

// Text stages before evaluation.
int ApplyStringVariables(CalculatorState& state, Frontend& frontend, std::u32string& text);
// Both text stages of a formula: string variables, then user functions.
// `stage` is the text to tokenise: the formula itself where the stages leave
// it as it is (no "$" name, nothing to normalise, no call of a user
// function), else the stages' output in the state's buffer. False for a
// string statement, whose text is then in state.StageText.
bool ApplyTextStages(CalculatorState& state, Frontend& frontend, const std::u32string& formula,
                     std::u32string_view& stage);
std::u32string ExpandUserFunctions(CalculatorState& state, Frontend& frontend,
                                   std::u32string_view text);
// The same in place: blanks after the first "=" are dropped (a string
// variable's text brings its own), then the calls are expanded; a text
// without blanks or calls is left as it is.
void ExpandUserFunctionsInPlace(CalculatorState& state, Frontend& frontend, std::u32string& text);
// False when the formula yields more tokens than the table holds.
bool Tokenise(CalculatorState& state, Frontend& frontend, std::u32string_view text);

// Evaluation.
enum class LevelMode { Normal, Exponent };
double Evaluate(CalculatorState& state, Frontend& frontend, LevelMode mode);

// Variable stores.
int FindOrAddNumericVariable(CalculatorState& state, Frontend& frontend, std::u32string_view name);
int FindOrAddStringVariable(CalculatorState& state, Frontend& frontend, std::u32string_view name);
// The value a name in a formula reads: the variable's, found or added (0 for
// a new one); during a quiet evaluation the plotted variable's value.
double ReadNumericVariable(CalculatorState& state, Frontend& frontend, std::u32string_view name);
void RemoveNumericVariable(CalculatorState& state, std::u32string_view name);
void RemoveStringVariable(CalculatorState& state, std::u32string_view name);
void ResetNumericVariables(CalculatorState& state, Frontend& frontend);
// Empties the numeric store but for EN and PI, which every fresh store holds.
void SeedNumericVariables(CalculatorState& state);
void ClearStringVariables(CalculatorState& state, Frontend& frontend);
void ShowNumericVariables(CalculatorState& state, Frontend& frontend);
void ShowStringVariables(CalculatorState& state, Frontend& frontend);

// User-defined functions.
void DefineUserFunction(CalculatorState& state, Frontend& frontend, std::u32string_view text);
int StoreUserFunction(CalculatorState& state, Frontend& frontend, std::u32string_view definition);
int FindUserFunction(const CalculatorState& state, std::u32string_view name);
void RemoveUserFunction(CalculatorState& state, std::u32string_view definition);
// Fills List2 or List3 with the user functions, oldest first.
void ShowUserFunctions(CalculatorState& state, Frontend& frontend, Panel panel);

// A stage's message: its prefix, the line break the stage uses and the detail.
void ShowStageMessage(Frontend& frontend, std::u32string_view prefix, std::u32string_view lineBreak,
                      std::u32string_view detail);
inline void ShowFormulaMessage(Frontend& frontend, std::u32string_view detail) {
  ShowStageMessage(frontend, MessageText(MessageKind::FormulaError), U"\r\n", detail);
}
// The evaluator's messages are separated by two line feeds.
inline void ShowEvaluatorMessage(Frontend& frontend, std::u32string_view detail) {
  ShowStageMessage(frontend, MessageText(MessageKind::FormulaError), U"\n\n", detail);
}
inline void ShowDefinitionMessage(Frontend& frontend, std::u32string_view detail) {
  ShowStageMessage(frontend, MessageText(MessageKind::DefinitionError), U"\r\n", detail);
}
inline void ShowFormulaMessage(Frontend& frontend, MessageKind kind) {
  ShowFormulaMessage(frontend, MessageText(kind));
}
inline void ShowDefinitionMessage(Frontend& frontend, MessageKind kind) {
  ShowDefinitionMessage(frontend, MessageText(kind));
}

}  // namespace orvel
