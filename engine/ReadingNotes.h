// Notes on how an input was read. The formula language reads everything it
// is given: an unknown name is a new variable of value 0, commas vanish as
// thousands separators, the rest of a number token after its digits is
// passed over, a function name needs its bracket. Where that reading is most
// likely not what was meant (a unit after a number, commas between
// arguments, a postfix factorial, a root without a bracket, several pasted
// lines), a note says how the input was read and what to type instead.
//
// A note changes nothing: the result, the stores and the messages are what
// they would be without it. It is not a message either: it never starts
// like one, so that a reader and a script can tell the two apart.
//
// The notes cost a calculation next to nothing: the stages cue them where
// they meet something worth a note (a line break, a comma dropped, a number
// token read only in part, a name that cannot be a variable, a function
// written as one sign, a variable made). Only an input that cued them is
// looked at again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CalculatorState.h"
#include "engine/Engine.h"

namespace orvel {

// What a stage met; bits of CalculatorState::ReadingCues, emptied when an
// input is dispatched.
enum ReadingCue : uint8_t {
  kSeveralLines = 1,       // the submitted text held line breaks
  kCommaDropped = 2,       // the string stage dropped a "," or "､"
  kNumberReadInPart = 4,   // a number token had more after its number
  kNameRefused = 8,        // a name that cannot be a variable was read as 0
  kSignFunction = 16,      // "!" or "√", which want their operand in a bracket
  kVariableAdded = 32,     // a numeric variable was made
};

inline void CueReadingNote(CalculatorState& state, ReadingCue cue) { state.ReadingCues |= cue; }

// A comma the string stage drops that plainly separates thousands (ASCII
// digits, three after it, one to three before it that begin a number or
// three after another comma) needs no look; any other cues one, whose look
// decides. `kept` is what the stage kept before the comma, `afterLastComma`
// its size after the comma dropped before (npos for none), `rest` the text
// after the comma, not yet read.
bool IsPlainThousandsComma(std::u32string_view kept, size_t afterLastComma, std::u32string_view rest);

// What the notes need to know from before an input was calculated.
struct ReadingStart {
  int firstNewVariable = 1;  // the slot of the first numeric variable the input adds
  int lines = 1;             // the submitted text's lines that hold more than blanks
};

// The lines of a text that hold more than blanks; "\r\n" is one break.
int CountFilledLines(std::u32string_view text);

// The notes on the input just handled: none unless it was calculated (a
// string statement can only have been read over several lines).
std::vector<std::u32string> ReadingNotes(const CalculatorState& state, ReadingStart start,
                                         InputOutcome outcome);

// Each note beside the input box, through the front end's hint. An input
// that cued nothing has none, which is told without a call.
void ShowCuedReadingNotes(const CalculatorState& state, Frontend& frontend, ReadingStart start,
                          InputOutcome outcome);
inline void ShowReadingNotes(const CalculatorState& state, Frontend& frontend, ReadingStart start,
                             InputOutcome outcome) {
  if (state.ReadingCues != 0) ShowCuedReadingNotes(state, frontend, start, outcome);
}

}  // namespace orvel
