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
// The notes cost the request almost nothing: each kind has a cheap trigger
// (a line break, a variable added, a character of the formula), and only a
// trigger that fired runs the look at the tokens behind it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/CalculatorState.h"
#include "engine/Engine.h"

namespace orvel {

// What the notes need to know from before an input was calculated.
struct ReadingStart {
  int firstNewVariable = 1;  // the slot of the first numeric variable the input adds
  int lines = 1;             // the submitted text's lines that hold more than blanks
};

// The lines of a text that hold more than blanks; "\r\n" is one break.
int CountFilledLines(std::u32string_view text);

// The notes on the input just handled: none unless it was calculated (a
// string statement can only have been read over several lines).
std::vector<std::u32string> ReadingNotes(const CalculatorState& state, const ReadingStart& start,
                                         InputOutcome outcome);

// Each note beside the input box, through the front end's hint.
void ShowReadingNotes(const CalculatorState& state, Frontend& frontend, const ReadingStart& start,
                      InputOutcome outcome);

}  // namespace orvel
