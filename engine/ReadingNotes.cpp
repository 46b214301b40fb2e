#include "engine/ReadingNotes.h"

#include <algorithm>
#include <cstdint>

#include "engine/CharacterWidth.h"
#include "engine/Delimiters.h"
#include "engine/NameHints.h"
#include "engine/Text.h"

namespace orvel {

namespace {

using namespace std::literals;

// --- Numbers with a tail -----------------------------------------------------------

// The part of a number token the evaluator reads: digits, a point, digits,
// and an exponent ("E", a sign, digits) as the number reader takes it.
size_t NumberLength(std::u32string_view token) {
  size_t i = 0;
  bool anyDigit = false;
  auto digits = [&] {
    for (; i < token.size() && IsDigit(token[i]); ++i) anyDigit = true;
  };
  digits();
  if (i < token.size() && token[i] == U'.') {
    ++i;
    digits();
  }
  if (anyDigit && i < token.size() && token[i] == U'E') {
    ++i;
    if (i < token.size() && (token[i] == U'+' || token[i] == U'-')) ++i;
    digits();
  }
  return i;
}

// The number words after which a number means ten to a power.
struct NumberWord {
  char32_t word;
  int power;
};
constexpr NumberWord kNumberWords[] = {{U'万', 4}, {U'億', 8}, {U'兆', 12}};

// Dashes that are no minus sign (the hyphens and the minus sign are read as
// "-" already).
bool IsDash(char32_t c) { return (c >= U'\u2012' && c <= U'\u2015') || c == U'\uFE58' || c == U'\uFE63'; }

// The characters a message of the string stage or the tokeniser reports
// already.
bool IsReportedCharacter(char32_t c) {
  return c == U'#' || c == U'\'' || c == U'`' || c == U'@' || c == U'?' || c == U'$';
}

bool CanBeginName(char32_t c) { return c >= 0x80 || (c >= U'A' && c <= U'Z'); }

// "10KM", "5!", "1万", "5–3": the evaluator reads the number and passes over
// the rest of the token. Empty when there is nothing to say.
std::u32string NumberTailNote(std::u32string_view token, size_t length) {
  const std::u32string_view number = token.substr(0, length), tail = token.substr(length);
  const char32_t first = tail.front();
  if (IsReportedCharacter(first)) return {};
  std::u32string note(token);
  note += U" は "sv;
  note += number;
  note += U" と読みました"sv;
  if (first == U'!') {
    note += U" (数の後の「!」は計算に入りません)。階乗なら !("sv;
    note += number;
    note += U") または FACT("sv;
    note += number;
    note += U") と書いてください。"sv;
    return note;
  }
  for (const NumberWord& word : kNumberWords) {
    if (first != word.word) continue;
    note += U" (万・億・兆は数として読みません)。"sv;
    note += number;
    note += word.word;
    note += U" なら "sv;
    note += number;
    note += U"*10^"sv;
    note += word.power == 4 ? U"4"sv : word.power == 8 ? U"8"sv : U"12"sv;
    note += U" と書いてください。"sv;
    return note;
  }
  if (IsDash(first)) {
    note += U" (「"sv;
    note += first;
    note += U"」は引き算の記号ではありません)。引き算なら "sv;
    note += number;
    note += U'-';
    note += tail.substr(1);
    note += U" と書いてください。"sv;
    return note;
  }
  note += U" (数の後の「"sv;
  note += tail;
  note += U"」は計算に入りません)。"sv;
  if (CanBeginName(first)) {
    note += U"掛け算なら "sv;
    note += number;
    note += U'*';
    note += tail;
    note += U" と書いてください。"sv;
  }
  return note;
}

// --- Functions without their bracket -------------------------------------------

// The built-in functions written as one sign, which users put after a
// number or before one without a bracket.
struct SignFunction {
  char32_t sign;
  std::u32string_view what;
};
constexpr SignFunction kSignFunctions[] = {{U'!', U"階乗"}, {U'√', U"平方根"}};

const SignFunction* SignFunctionOf(char32_t c) {
  for (const SignFunction& function : kSignFunctions)
    if (function.sign == c) return &function;
  return nullptr;
}

// "√9", "!5": one name of value 0, as the sign is no delimiter.
std::u32string SignNameNote(std::u32string_view token, const SignFunction& function) {
  std::u32string note(token);
  note += U" はカッコが無いため、"sv;
  note += function.what;
  note += U"ではなく値 0 の名前として読みました。"sv;
  note += function.what;
  note += U"なら "sv;
  note += function.sign;
  note += U'(';
  note += token.substr(1);
  note += U") と書いてください。"sv;
  return note;
}

// "(5)!", "2*√": the function waits for an operand that never comes.
std::u32string LoneSignNote(const SignFunction& function) {
  std::u32string note(U"「"sv);
  note += function.sign;
  note += U"」の後に数が無いため、"sv;
  note += function.what;
  note += U"を計算しませんでした。"sv;
  note += function.sign;
  note += U"(5) のように、数をカッコに入れて後ろに書いてください。"sv;
  return note;
}

// --- Commas between arguments ------------------------------------------------------

bool IsComma(char32_t c) { return c == U',' || c == U'､'; }

// The formula as the string stage reads it, a character at a time: folded
// to half width, blanks passed over. Nothing is copied, so a formula whose
// commas all separate thousands costs one pass and no allocation.
class StageReading {
 public:
  static constexpr size_t kNone = std::u32string_view::npos;

  explicit StageReading(std::u32string_view formula) : formula_(formula) {}
  size_t Size() const { return formula_.size(); }
  char32_t At(size_t i) const { return FormulaCharacterOf(formula_[i]); }
  // The next or the previous character that is no blank, kNone at the ends.
  size_t Next(size_t i) const {
    for (++i; i < formula_.size(); ++i)
      if (At(i) != U' ') return i;
    return kNone;
  }
  size_t Previous(size_t i) const {
    while (i-- > 0)
      if (At(i) != U' ') return i;
    return kNone;
  }
  // "MOD" ends at `i`: an operator, which the tokeniser cuts out anywhere.
  bool ModEndsAt(size_t i) const {
    size_t o = Previous(i), m = o == kNone ? kNone : Previous(o);
    return m != kNone && ToCapital(At(i)) == U'D' && ToCapital(At(o)) == U'O' && ToCapital(At(m)) == U'M';
  }

 private:
  std::u32string_view formula_;
};

// The comma at `at` stands between groups of three digits, as in 1,234 and
// 12,345,678.5: one to three digits (three after another comma) that begin
// a number, and exactly three after it.
bool IsThousandsComma(const StageReading& reading, size_t at) {
  constexpr size_t kNone = StageReading::kNone;
  size_t after = 0, k = reading.Next(at);
  for (; k != kNone && IsDigit(reading.At(k)); k = reading.Next(k)) ++after;
  if (after != 3) return false;
  size_t before = 0;
  for (k = reading.Previous(at); k != kNone && IsDigit(reading.At(k)); k = reading.Previous(k)) ++before;
  if (before == 0 || before > 3) return false;
  if (k == kNone) return true;
  const char32_t previous = reading.At(k);
  if (IsComma(previous)) return before == 3;
  return EndsToken(previous) || previous == U'=' || reading.ModEndsAt(k);
}

// "AVERAGE(3,5,7)": the commas inside the brackets of a call that are no
// thousands separators, so that "3,5,7" became 357. The note shows the
// formula with ";" in their places, when it is short enough to read.
std::u32string CommaNote(std::u32string_view formula) {
  const StageReading reading(formula);
  size_t i = 0;
  for (; i < reading.Size(); ++i)
    if (IsComma(reading.At(i)) && !IsThousandsComma(reading, i)) break;
  if (i == reading.Size()) return {};

  std::vector<bool> calls;  // per open bracket: whether it opened a call
  int callsOpen = 0;
  char32_t wordFirst = 0;   // the first character of the word before, 0 for none
  std::vector<size_t> commas;
  for (i = 0; i < reading.Size(); ++i) {
    const char32_t c = reading.At(i);
    if (c == U' ') continue;
    if (IsComma(c)) {
      if (callsOpen > 0 && !IsThousandsComma(reading, i)) commas.push_back(i);
      continue;
    }
    if (IsOpeningBracket(c)) {
      const bool call = wordFirst != 0 && !IsDigit(wordFirst) && wordFirst != U'.' && !IsLiteralMark(wordFirst);
      calls.push_back(call);
      callsOpen += call;
      wordFirst = 0;
    } else if (IsClosingBracket(c)) {
      if (!calls.empty()) {
        callsOpen -= calls.back();
        calls.pop_back();
      }
      wordFirst = 0;
    } else if (EndsToken(c) || c == U'=' || reading.ModEndsAt(i)) {
      wordFirst = 0;
    } else if (wordFirst == 0) {
      wordFirst = c;
    }
  }
  if (commas.empty()) return {};
  std::u32string note(U"関数のカッコの中の「,」は桁区切りとして読み飛ばしました。引数は「;」で区切ってください"sv);
  constexpr size_t kShownFormula = 80;
  if (formula.size() > kShownFormula) return note + U"。"s;
  std::u32string corrected(formula);
  for (size_t at : commas) corrected[at] = U';';
  note += U": "sv;
  note += corrected;
  return note;
}

// --- Names read before they have a value ---------------------------------------------

bool IsReadToken(const CalculatorState& state, int read, std::u32string_view name) {
  for (int t = 1; t <= read; ++t)
    if (EqualText(state.TokenList[static_cast<size_t>(t)], name)) return true;
  return false;
}

// The variables this input added by reading them: every new one but an
// assignment's target that the formula does not read itself ("X=5"), a name
// written like a call (its own hint says more) and a sign function's name
// ("√9", noted as such).
std::u32string UnknownNameNote(const CalculatorState& state, ReadingStart start, int read) {
  const auto& variables = state.NumericVariables;
  const std::vector<std::u32string> called = VariablesCalledAsFunctions(state, start.firstNewVariable);
  std::u32string names;
  std::u32string_view firstName;
  for (int slot = start.firstNewVariable; slot <= variables.Count(); ++slot) {
    const std::u32string& name = variables[slot].name;
    if (name.empty() || SignFunctionOf(name.front())) continue;
    if (std::find(called.begin(), called.end(), name) != called.end()) continue;
    // "X=X+1" with X new reads X before it has a value, as any other name.
    if (slot == state.AssignTarget && !IsReadToken(state, read, name)) continue;
    if (firstName.empty()) firstName = name;
    else names += U"、"sv;
    names += name;
  }
  if (names.empty()) return {};
  std::u32string note = names;
  note += U" は値の無い名前なので、値 0 の新しい変数として読みました。変数なら先に "sv;
  note += firstName;
  note += U"=数値 と代入し、関数や定数のつもりなら名前を確かめてください。"sv;
  return note;
}

// --- The token look ------------------------------------------------------------------

// The notes on the tokens the evaluation read, one of each kind.
void AddTokenNotes(const CalculatorState& state, ReadingStart start, int read,
                   std::vector<std::u32string>& notes) {
  bool tailNoted = false, signNameNoted = false, loneSignNoted = false;
  for (int t = 1; t <= read; ++t) {
    const std::u32string_view token = state.TokenList[static_cast<size_t>(t)];
    if (token.empty()) continue;
    const char32_t first = token.front();
    if (IsDigit(first) || first == U'.') {
      const size_t length = NumberLength(token);
      if (length == token.size() || tailNoted) continue;
      std::u32string note = NumberTailNote(token, length);
      if (note.empty()) continue;
      notes.push_back(std::move(note));
      tailNoted = true;
      continue;
    }
    const SignFunction* function = SignFunctionOf(first);
    if (!function) continue;
    if (token.size() > 1) {
      // A name that held a value already was meant as a name.
      int slot = state.NumericVariables.Find(token);
      if (signNameNoted || (slot != 0 && slot < start.firstNewVariable)) continue;
      notes.push_back(SignNameNote(token, *function));
      signNameNoted = true;
    } else if (!loneSignNoted) {
      // The function takes the next operand its level reads; with none
      // before the level ends, it is dropped.
      const std::u32string_view next = t < state.TokenCount ? std::u32string_view(state.TokenList[static_cast<size_t>(t) + 1]) : U""sv;
      if (!next.empty() && !IsClosingBracket(next.front()) && !IsArgumentSeparator(next.front())) continue;
      notes.push_back(LoneSignNote(*function));
      loneSignNoted = true;
    }
  }
}

std::u32string LinesNote(int lines) {
  std::u32string note = FromUtf8(std::to_string(lines));
  note += U" 行の入力を 1 つの式として読みました (改行は空白と同じです)。行ごとに計算するには、1 行ずつ入力してください。"sv;
  return note;
}

}  // namespace

bool IsPlainThousandsComma(std::u32string_view kept, size_t afterLastComma, std::u32string_view rest) {
  if (rest.size() < 3 || !IsDigit(rest[0]) || !IsDigit(rest[1]) || !IsDigit(rest[2])) return false;
  if (rest.size() > 3 && (IsDigit(rest[3]) || rest[3] == U' ' || rest[3] >= 0x80)) return false;
  size_t before = 0;
  while (before < 4 && before < kept.size() && IsDigit(kept[kept.size() - 1 - before])) ++before;
  if (afterLastComma != std::u32string_view::npos && afterLastComma + 3 == kept.size() && before >= 3) return true;
  if (before == 0 || before > 3) return false;
  if (before == kept.size()) return true;
  const char32_t previous = kept[kept.size() - 1 - before];
  return EndsToken(previous) || previous == U'=';
}

int CountFilledLines(std::u32string_view text) {
  int lines = 0;
  bool filled = false;
  for (char32_t c : text) {
    if (c == U'\r' || c == U'\n') {
      lines += filled;
      filled = false;
    } else if (c != U' ' && c != U'\t' && c != U'　') {
      filled = true;
    }
  }
  return lines + filled;
}

std::vector<std::u32string> ReadingNotes(const CalculatorState& state, ReadingStart start,
                                         InputOutcome outcome) {
  std::vector<std::u32string> notes;
  if (outcome != InputOutcome::Calculated && outcome != InputOutcome::StringStatement) return notes;
  if (start.lines > 1) notes.push_back(LinesNote(start.lines));
  if (outcome != InputOutcome::Calculated) return notes;

  const int read = std::min(state.TokenCursor, state.TokenCount);
  const bool newVariables = (state.ReadingCues & kVariableAdded) != 0;
  if (state.ReadingCues & kCommaDropped) {
    std::u32string note = CommaNote(state.LastExpression);
    if (!note.empty()) notes.push_back(std::move(note));
  }
  // "√9" is a new variable, "!5" a refused name.
  if ((state.ReadingCues & (kNumberReadInPart | kNameRefused | kSignFunction)) || newVariables)
    AddTokenNotes(state, start, read, notes);
  if (newVariables) {
    std::u32string names = UnknownNameNote(state, start, read);
    if (!names.empty()) notes.push_back(std::move(names));
  }
  return notes;
}

void ShowCuedReadingNotes(const CalculatorState& state, Frontend& frontend, ReadingStart start,
                          InputOutcome outcome) {
  for (const std::u32string& note : ReadingNotes(state, start, outcome)) frontend.ShowHint(note);
}

}  // namespace orvel
