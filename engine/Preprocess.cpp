// The text stages before tokenising: string variables ("$" names) are
// assigned or replaced by their texts, then calls of user functions are
// replaced by their bodies (UserFunctionExpansion.cpp).

#include "engine/CharacterWidth.h"
#include "engine/Delimiters.h"
#include "engine/Engine.h"
#include "engine/ReadingNotes.h"
#include "engine/Text.h"
#include "engine/UserFunctionExpansion.h"

namespace orvel {

namespace {

// Characters that have no place in a formula; each is reported and kept.
bool IsOddCharacter(char32_t c) {
  return c == U'#' || c == U'\'' || c == U'`' || c == U'@' || c == U'?';
}

void ShowOddCharacter(Frontend& frontend, char32_t c) {
  ShowFormulaMessage(frontend, MessageWith(MessageKind::OddCharacter, std::u32string(1, c)));
}

// A "$" name can only begin at a "$", half or full width.
bool HoldsStringName(std::u32string_view text) {
  for (char32_t c : text)
    if (c == U'$' || c == U'＄') return true;
  return false;
}

// Follows the commas the string stage drops: one that may have been meant
// between arguments cues a note on the input's reading.
class CommaWatch {
 public:
  // A comma dropped after `kept` (what the stage has kept so far) and
  // before `rest` (the text it has yet to read).
  void Dropped(CalculatorState& state, std::u32string_view kept, std::u32string_view rest) {
    if (!IsPlainThousandsComma(kept, afterLastComma_, rest)) CueReadingNote(state, kCommaDropped);
    afterLastComma_ = kept.size();
  }

 private:
  size_t afterLastComma_ = std::u32string_view::npos;
};

// The string stage of a formula without "$" names: the characters
// normalised, blanks and commas dropped and odd characters reported, all in
// one pass over the text itself.
void NormaliseFormulaInPlace(CalculatorState& state, Frontend& frontend, std::u32string& text) {
  char32_t* const kept = text.data();
  const char32_t* const end = kept + text.size();
  char32_t* out = kept;
  CommaWatch commas;
  for (const char32_t* at = kept; at != end; ++at) {
    const char32_t c = FormulaCharacterOf(*at);
    if (c == U' ') continue;
    if (c == U',' || c == U'､') {
      commas.Dropped(state, {kept, static_cast<size_t>(out - kept)}, {at + 1, static_cast<size_t>(end - at - 1)});
      continue;
    }
    if (IsOddCharacter(c)) ShowOddCharacter(frontend, c);
    *out++ = c;
  }
  text.resize(static_cast<size_t>(out - kept));
}

// True when the string stage of a formula without "$" names would leave it
// as it is; `odd` tells whether it holds characters to report.
bool IsNormalFormula(std::u32string_view text, bool& odd) {
  odd = false;
  for (char32_t c : text) {
    if (FormulaCharacterOf(c) != c || c == U' ' || c == U',' || c == U'､') return false;
    odd |= IsOddCharacter(c);
  }
  return true;
}

// Characters that end a "$" name before they go to the output: every
// delimiter, the literal marks too.
bool EndsStringName(char32_t c) { return DelimiterClassesOf(c) != 0; }

}  // namespace

void ShowStageMessage(Frontend& frontend, std::u32string_view prefix, std::u32string_view lineBreak,
                      std::u32string_view detail) {
  std::u32string text(prefix);
  text += lineBreak;
  text += detail;
  frontend.ShowMessage(text);
}

int ApplyStringVariables(CalculatorState& state, Frontend& frontend, std::u32string& text) {
  state.LastStringStatement = 0;
  if (!HoldsStringName(text)) {
    NormaliseFormulaInPlace(state, frontend, text);
    return 0;
  }
  ToFormulaCharactersInPlace(text);

  std::u32string& out = state.WorkText;
  out.clear();
  bool collecting = false;
  std::u32string name;
  size_t dollarPosition = 0;  // 1-based position of the name's "$"
  bool sawEquals = false;

  auto replaceName = [&]() {
    collecting = false;
    int slot = FindOrAddStringVariable(state, frontend, name);
    out += state.StringVariables[slot].text;
  };

  CommaWatch commas;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c == U' ') continue;
    if (c == U',' || c == U'､') {
      commas.Dropped(state, out, std::u32string_view(text).substr(i + 1));
      continue;
    }
    if (c == U'$') {
      collecting = true;
      name.assign(1, U'$');
      dollarPosition = i + 1;
      continue;
    }
    if (c == U'=') {
      sawEquals = true;
      if (!collecting) {
        out.push_back(c);
        continue;
      }
      if (dollarPosition != 1) ShowFormulaMessage(frontend, MessageKind::OddStringVariable);
      int slot = FindOrAddStringVariable(state, frontend, name);
      // A quiet evaluation only learns that this is a string statement.
      if (!state.QuietRun) {
        if (slot > 0) state.StringVariables[slot].text.assign(text, i + 1);
        ShowStringVariables(state, frontend);
      }
      text = out;
      state.LastStringStatement = 1;
      return 1;
    }
    if (IsOddCharacter(c)) {
      ShowOddCharacter(frontend, c);
      out.push_back(c);
      continue;
    }
    if (EndsStringName(c)) {
      if (collecting) replaceName();
      out.push_back(c);
      continue;
    }
    if (collecting) name.push_back(ToCapital(c));
    else out.push_back(c);
  }

  if (collecting) {
    if (dollarPosition == 1 && !sawEquals) {
      int slot = FindOrAddStringVariable(state, frontend, name);
      text = name + U"=" + state.StringVariables[slot].text;
      state.LastStringStatement = 2;
      return 2;
    }
    replaceName();
  }
  text.swap(out);
  return 0;
}

bool ApplyTextStages(CalculatorState& state, Frontend& frontend, const std::u32string& formula,
                     std::u32string_view& stage) {
  std::u32string& work = state.StageText;
  bool odd = false;
  if (!HoldsStringName(formula) && IsNormalFormula(formula, odd)) {
    // What the string stage would do to it: report its odd characters.
    state.LastStringStatement = 0;
    if (odd) {
      for (char32_t c : formula)
        if (IsOddCharacter(c)) ShowOddCharacter(frontend, c);
    }
    if (ScanWithoutCalls(state, frontend, formula)) {
      stage = formula;
      return true;
    }
    work.assign(formula);
    ExpandCalls(state, frontend, work);
  } else {
    work.assign(formula);
    if (ApplyStringVariables(state, frontend, work) != 0) return false;
    ExpandUserFunctionsInPlace(state, frontend, work);
  }
  work.swap(state.ExpandedText);
  stage = state.ExpandedText;
  return true;
}

}  // namespace orvel
