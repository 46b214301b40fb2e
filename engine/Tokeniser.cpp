// The tokeniser cuts the preprocessed text into numbers, names, operators,
// separators and brackets, sets the angle factors, and notes an assignment
// "name=" at the front as the target of the result.
#include "builtins/Arithmetic.h"
#include "engine/Delimiters.h"
#include "engine/Engine.h"
#include "engine/Text.h"

namespace orvel {

namespace {

enum class Marker { None, Time, Ampersand, EraDate };

struct TokenWriter {
  CalculatorState& state;
  Frontend& frontend;
  bool full = false;

  void Append(std::u32string_view prefix, std::u32string_view text) {
    if (state.TokenCount >= kTokenSlots) {
      // A formula beyond the token table is not evaluated at all.
      if (!full) ShowFormulaMessage(frontend, MessageKind::TooManyTokens);
      full = true;
      return;
    }
    std::u32string& slot = state.TokenList[static_cast<size_t>(++state.TokenCount)];
    // Appending into the emptied slot is the cheapest copy into its room;
    // a token is held in capitals.
    slot.clear();
    slot.append(prefix);
    size_t from = slot.size();
    slot.append(text);
    for (size_t k = from; k < slot.size(); ++k) slot[k] = ToCapital(slot[k]);
  }
};

}  // namespace

bool Tokenise(CalculatorState& state, Frontend& frontend, std::u32string_view source) {
  state.TokenCount = 0;
  state.AssignTarget = 0;

  if (state.Settings.AngleMode == AngleMode::Degrees) {
    // From the 15-digit pi the whole calculator uses, not the nearest double.
    state.AngleArgumentFactor = kPi / 180;
    state.AngleResultFactor = 180 / kPi;
  } else {
    state.AngleArgumentFactor = 1.0;
    state.AngleResultFactor = 1.0;
  }

  // The text is read as capitals where it lies, never copied whole.
  const std::u32string_view text = source;
  if (text.empty()) return true;

  TokenWriter writer{state, frontend};
  size_t start = 0;
  Marker marker = Marker::None;
  int opening = 0, closing = 0;
  bool produced = false;

  // A blank reaches this stage only from a string variable's text in front
  // of the first "=": it is no part of the number or name beside it, so the
  // pending token is taken without blanks at its ends (" 2" is the number 2,
  // not a name).
  auto pending = [&](size_t end) {
    std::u32string_view token = text.substr(start, end - start);
    return token.empty() || (token.front() != U' ' && token.back() != U' ') ? token : TrimView(token);
  };
  auto flushPending = [&](size_t end) {
    std::u32string_view token = end > start ? pending(end) : std::u32string_view{};
    if (!token.empty()) {
      writer.Append(marker == Marker::Time ? U"&T" : U"", token);
      produced = true;
    }
  };
  auto makeToken = [&](size_t at, size_t length) {
    flushPending(at);
    writer.Append(U"", text.substr(at, length));
    produced = true;
    start = at + length;
    marker = Marker::None;
  };

  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = ToCapital(text[i]);
    switch (c) {
      case U'&':
        marker = Marker::Ampersand;
        continue;
      case U'"':
        marker = Marker::EraDate;
        continue;
      case U':':
        if (marker == Marker::None) marker = Marker::Time;
        continue;
      case U'=':
        if (!produced) {
          // The name in capitals, in the evaluator's scratch text (it is
          // not in use before the evaluation).
          std::u32string& name = state.LookupKey;
          name.assign(TrimView(text.substr(0, i)));
          ToCapitalsInPlace(name);
          state.AssignTarget = static_cast<int16_t>(FindOrAddNumericVariable(state, frontend, name));
        } else {
          ShowFormulaMessage(frontend, MessageKind::OddEquals);
        }
        start = i + 1;
        marker = Marker::None;
        continue;
      case U'+': case U'-':
        // The sign of an exponent stays in its number: 1.5E-3.
        if (i > start && ToCapital(text[i - 1]) == U'E') {
          std::u32string_view number = pending(i);
          if (!number.empty() && (IsDigit(number[0]) || number[0] == U'.')) continue;
        }
        makeToken(i, 1);
        continue;
      case U'$':
        ShowFormulaMessage(frontend, MessageKind::OddStringVariable);
        continue;
      default:
        break;
    }
    // The other operator signs, the separators and the brackets are tokens
    // of one character.
    const uint8_t classes = DelimiterClassesOf(c);
    if (classes & kOpeningBracket) {
      ++opening;
      makeToken(i, 1);
    } else if (classes & kClosingBracket) {
      if (++closing > opening) ShowFormulaMessage(frontend, MessageKind::BracketClosedEarly);
      makeToken(i, 1);
    } else if (classes & (kOperatorSign | kArgumentSeparator)) {
      makeToken(i, 1);
    } else if (c == U'M' && i + 2 < text.size() && ToCapital(text[i + 1]) == U'O' && ToCapital(text[i + 2]) == U'D') {
      makeToken(i, 3);
      i += 2;
    }
  }
  if (opening != closing) ShowFormulaMessage(frontend, MessageKind::BracketsUnbalanced);
  flushPending(text.size());
  return !writer.full;
}

}  // namespace orvel
