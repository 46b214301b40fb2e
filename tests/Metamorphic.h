// Checks that compare the calculator with itself on random formulas, shared
// by the test suite and the fuzz target:
//  (a) blanks and commas typed anywhere leave the result unchanged;
//  (b) a formula whose tail is kept in a string variable, with blanks beside
//      its operators, gives the result of the formula typed whole;
//  (c) the user-function expansion gives the text of a plain expansion,
//      written here character by character as the rules read, with no
//      concern for speed.
// The formulas draw on every character class the text stages know: digits,
// points, exponents, the operators, the ten brackets, ";" and "|", "MOD",
// names, "$" names, full-width forms, blanks, commas and "､".
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RecordingFrontend.h"
#include "engine/Messages.h"
#include "engine/Text.h"

namespace orvel::testing::metamorphic {

// Any source of small choices: a seeded engine in the tests, the fuzzer's
// bytes in the fuzz target.
class Choices {
 public:
  virtual ~Choices() = default;
  // A number in 0..n-1.
  virtual unsigned Below(unsigned n) = 0;
  bool OneIn(unsigned n) { return Below(n) == 0; }
  template <class T, size_t N>
  const T& Pick(const T (&items)[N]) { return items[Below(N)]; }
};

// The fuzzer's bytes, one per choice. Once they run out every choice is
// the last one, which ends each repetition ("one in n" is then never true).
class ByteChoices : public Choices {
 public:
  ByteChoices(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  unsigned Below(unsigned n) override {
    if (n <= 1) return 0;
    if (at_ >= size_) return n - 1;
    unsigned value = data_[at_++];
    if (n > 256 && at_ < size_) value = value * 256 + data_[at_++];
    return value % n;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A small linear congruential engine: the same sequence on every library.
class SeededChoices : public Choices {
 public:
  explicit SeededChoices(uint64_t seed) : state_(seed * 6364136223846793005ull + 1442695040888963407ull) {}
  unsigned Below(unsigned n) override {
    if (n <= 1) return 0;
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>((state_ >> 33) % n);
  }

 private:
  uint64_t state_;
};

inline constexpr char32_t kOpenings[] = {U'(', U'[', U'{', U'\uFF62', U'<'};
inline constexpr char32_t kClosings[] = {U')', U']', U'}', U'\uFF63', U'>'};

inline bool IsOpening(char32_t c) {
  for (char32_t b : kOpenings)
    if (b == c) return true;
  return false;
}
inline bool IsClosing(char32_t c) {
  for (char32_t b : kClosings)
    if (b == c) return true;
  return false;
}

// The user functions every check defines, in function definition mode.
inline constexpr std::u32string_view kDefinitions[] = {
    U"F(X;Y)=X*Y+X", U"G(X)=X^2", U"H(A|B)=(A-B)/2+SIN(A)", U"K(X)=F(X)+[X]MODX", U"L()=7",
    U"M(X;Y;Z)=Z:X-Y%1",
};

// Random formulas. `dollars` allows "$" names (string variables $A and $B),
// `wide` full-width forms.
class FormulaMaker {
 public:
  FormulaMaker(Choices& choices, bool dollars, bool wide) : c_(choices), dollars_(dollars), wide_(wide) {}

  std::u32string Formula() {
    out_.clear();
    Expression(0);
    // Now and then a stray piece anywhere: a bracket of either side, a
    // separator or an operator, so that unbalanced and odd formulas come too.
    int strays = c_.OneIn(4) ? static_cast<int>(c_.Below(3)) + 1 : 0;
    for (int i = 0; i < strays; ++i) {
      static constexpr std::u32string_view kStrays[] = {U"(", U")", U"]", U"<", U"\uFF63", U";", U"|",
                                                        U"+", U"*", U"^", U"MOD", U"-", U"E"};
      out_.insert(c_.Below(static_cast<unsigned>(out_.size()) + 1), c_.Pick(kStrays));
    }
    return out_;
  }

 private:
  void Put(std::u32string_view text) {
    for (char32_t ch : text) out_.push_back(wide_ && c_.OneIn(6) ? Wide(ch) : ch);
  }
  static char32_t Wide(char32_t ch) {
    if (ch >= U'0' && ch <= U'9') return ch - U'0' + U'\uFF10';
    if (ch >= U'A' && ch <= U'Z') return ch - U'A' + U'\uFF21';
    switch (ch) {
      case U'+': return U'\uFF0B';
      case U'-': return U'\uFF0D';
      case U'*': return U'\u00D7';
      case U'/': return U'\u00F7';
      case U'^': return U'\uFF3E';
      case U'.': return U'\uFF0E';
      case U'(': return U'\uFF08';
      case U')': return U'\uFF09';
      case U'[': return U'\uFF3B';
      case U']': return U'\uFF3D';
      case U';': return U'\uFF1B';
      case U'|': return U'\uFF5C';
      case U'<': return U'\uFF1C';
      case U'>': return U'\uFF1E';
      case U'\uFF62': return U'\u300C';
      case U'\uFF63': return U'\u300D';
      default: return ch;
    }
  }

  void Number() {
    static constexpr std::u32string_view kNumbers[] = {
        U"0", U"1", U"2", U"7", U"12", U"365", U"1.5", U".5", U"0.25", U"3.", U"1E3", U"2E-3", U"1.5E+2",
        U"6.02E23", U"1E400", U"&HFF", U"&O17", U"1:30", U"00012", U"9.99"};
    Put(c_.Pick(kNumbers));
  }
  void Name() {
    static constexpr std::u32string_view kNames[] = {U"A", U"X", U"PI", U"EN", U"AB", U"Y2", U"Q"};
    Put(c_.Pick(kNames));
  }
  void Operator() {
    static constexpr std::u32string_view kOperators[] = {U"+", U"-", U"*", U"/", U"^", U"\\", U"%", U"MOD",
                                                         U"+", U"-", U"*"};
    Put(c_.Pick(kOperators));
  }
  void Operand(int depth) {
    unsigned kind = c_.Below(depth >= 4 ? 3u : 8u);
    if (c_.OneIn(6)) Put(c_.OneIn(2) ? U"-" : U"+");
    switch (kind) {
      case 0: case 1: Number(); break;
      case 2:
        if (dollars_ && c_.OneIn(2)) Put(c_.OneIn(2) ? U"$A" : U"$B");
        else Name();
        break;
      case 3: case 4: Bracket(depth); break;
      case 5: {  // a built-in function
        static constexpr std::u32string_view kBuiltins[] = {U"SIN", U"ABS", U"SQR", U"ROUND", U"LOG"};
        Put(c_.Pick(kBuiltins));
        Bracket(depth);
        break;
      }
      default: {  // a user function, called with one to three arguments
        static constexpr std::u32string_view kUser[] = {U"F", U"G", U"H", U"K", U"L", U"M"};
        Put(c_.Pick(kUser));
        Bracket(depth);
        break;
      }
    }
  }
  void Bracket(int depth) {
    unsigned kind = c_.Below(5);
    out_.push_back(kOpenings[kind]);
    Expression(depth + 1);
    while (c_.OneIn(3)) {
      Put(c_.OneIn(2) ? U";" : U"|");
      Expression(depth + 1);
    }
    // Brackets of different kinds match each other freely.
    out_.push_back(c_.OneIn(3) ? kClosings[c_.Below(5)] : kClosings[kind]);
  }
  void Expression(int depth) {
    Operand(depth);
    unsigned more = c_.Below(depth >= 3 ? 2u : 4u);
    for (unsigned i = 0; i < more; ++i) {
      Operator();
      Operand(depth);
    }
  }

  Choices& c_;
  bool dollars_;
  bool wide_;
  std::u32string out_;
};

// Blanks, commas and "､" (in either width) put anywhere into a formula.
inline std::u32string WithSeparators(Choices& c, std::u32string_view formula) {
  static constexpr char32_t kSeparators[] = {U' ', U' ', U',', U'\uFF64', U'\u3001', U'\uFF0C', U'\u3000'};
  std::u32string out;
  for (char32_t ch : formula) {
    // A "$" name stands first only with nothing before it (blanks are
    // trimmed off): a comma there makes a display into a calculation.
    if (out.empty() && ch == U'$') out.append(c.Below(3), U' ');
    else
      while (c.OneIn(4)) out.push_back(c.Pick(kSeparators));
    out.push_back(ch);
  }
  while (c.OneIn(4)) out.push_back(c.Pick(kSeparators));
  return out;
}

// Blanks beside the operators and separators of a text, and now and then
// anywhere else.
inline std::u32string WithBlanksBesideOperators(Choices& c, std::u32string_view text) {
  std::u32string out;
  for (char32_t ch : text) {
    bool op = ch == U'+' || ch == U'-' || ch == U'*' || ch == U'/' || ch == U'^' || ch == U';' || ch == U'|' ||
              ch == U'\\' || ch == U'%' || IsOpening(ch) || IsClosing(ch);
    if (op ? !c.OneIn(3) : c.OneIn(8)) out.append(1 + c.Below(2), U' ');
    out.push_back(ch);
    if (op && !c.OneIn(3)) out.append(1 + c.Below(2), U' ');
  }
  return out;
}

// ---- The plain expansion ----------------------------------------------------

class PlainExpansion {
 public:
  PlainExpansion(const CalculatorState& state, std::vector<std::u32string>& messages, std::u32string& head)
      : state_(state), messages_(messages), head_(head) {}

  std::u32string Expand(std::u32string_view text) {
    if (text.empty()) return {};
    std::u32string out;
    size_t from = 0;
    if (size_t equals = text.find(U'='); equals != std::u32string_view::npos) {
      out = text.substr(0, equals + 1);
      from = equals + 1;
    }
    std::u32string word;
    int depth = 0, callDepth = 0, function = 0;
    bool open = false;
    std::vector<std::u32string> arguments;
    for (char32_t ch : text.substr(from)) {
      if (ch == U' ') continue;
      bool separator = ch == U';' || ch == U'|';
      if (separator && open && depth == callDepth) {
        arguments.push_back(Expand(word));
        word.clear();
      } else if (separator || ch == U'+' || ch == U'-' || ch == U'*' || ch == U'/' || ch == U'^' ||
                 ch == U'\\' || ch == U'%' || ch == U':' || ch == U'=') {
        if (open) {
          word.push_back(ch);
        } else {
          out += word;
          out.push_back(ch);
          word.clear();
        }
      } else if (IsOpening(ch)) {
        ++depth;
        if (open) {
          word.push_back(ch);
          continue;
        }
        int found = 0;
        if (!word.empty()) {
          found = Find(word);
          if (head_.empty()) head_ = word + U"(";
        }
        if (found > 0) {
          open = true;
          function = found;
          callDepth = depth;
          arguments.clear();
        } else {
          out += word;
          out.push_back(ch);
        }
        word.clear();
      } else if (IsClosing(ch)) {
        --depth;
        if (open && callDepth == depth + 1) {
          arguments.push_back(Expand(word));
          out += Insert(function, arguments);
          word.clear();
          open = false;
        } else {
          if (depth < 0 && callDepth != depth + 1) messages_.push_back(Formula(MessageKind::BracketClosedEarly));
          word.push_back(ch);
        }
      } else {
        word.push_back(ch);
      }
    }
    if (depth != 0) messages_.push_back(Formula(MessageKind::BracketsUnbalanced));
    if (!open) out += word;
    return out;
  }

 private:
  static std::u32string Formula(MessageKind detail) {
    std::u32string text(MessageText(MessageKind::FormulaError));
    text += U"\r\n";
    text += MessageText(detail);
    return text;
  }
  static std::u32string Capitals(std::u32string_view text) {
    std::u32string out;
    for (char32_t ch : text) out.push_back(ToCapital(ch));
    return out;
  }
  // The first function whose definition, in capitals, begins with the name
  // and "(".
  int Find(std::u32string_view name) const {
    std::u32string key = Capitals(TrimView(name)) + U"(";
    for (int slot = 1; slot <= state_.UserFunctions.Count(); ++slot)
      if (Capitals(state_.UserFunctions[slot]).starts_with(key)) return slot;
    return 0;
  }
  std::u32string Insert(int slot, const std::vector<std::u32string>& arguments) const {
    std::u32string_view definition = state_.UserFunctions[slot];
    size_t open = definition.find(U'(');
    size_t equals = definition.find(U'=');
    std::vector<std::u32string> parameters;
    std::u32string piece;
    for (char32_t ch : definition.substr(open, equals - open)) {
      if (IsOpening(ch)) continue;
      if (ch == U';' || ch == U'|' || IsClosing(ch)) {
        parameters.push_back(piece);
        piece.clear();
      } else {
        piece.push_back(ch);
      }
    }
    auto put = [&](std::u32string_view word) -> std::u32string {
      for (size_t i = 0; i < parameters.size(); ++i)
        if (Capitals(parameters[i]) == Capitals(word)) return i < arguments.size() ? arguments[i] : U"";
      return std::u32string(word);
    };
    std::u32string out, word;
    for (char32_t ch : definition.substr(equals + 1)) {
      if (IsOpening(ch)) {
        out += word;
        out.push_back(ch);
        word.clear();
      } else if (IsClosing(ch) || ch == U'+' || ch == U'-' || ch == U'*' || ch == U'/' || ch == U'^' ||
                 ch == U'\\' || ch == U'%' || ch == U':' || ch == U';' || ch == U'|') {
        out += put(word);
        out.push_back(ch);
        word.clear();
      } else {
        word.push_back(ch);
      }
    }
    return out + put(word);
  }

  const CalculatorState& state_;
  std::vector<std::u32string>& messages_;
  std::u32string& head_;
};

// ---- The checks -------------------------------------------------------------

// A calculator with the user functions defined and $A, $B assigned.
struct Subject {
  Calculator calc;
  Subject() {
    calc.state.CalcMode = CalcMode::Definition;
    for (std::u32string_view definition : kDefinitions) calc.Submit(definition);
    Reset();
  }
  // Back to what the constructor left, for a next check: what a calculation
  // changes is emptied or set again (the user functions it never changes).
  void Reset() {
    CalculatorState& state = calc.state;
    state.CalcMode = CalcMode::Normal;
    state.History.Clear();
    state.StringVariables.Clear();
    ResetNumericVariables(state, calc.frontend);
    state.SameFunctionHead.clear();
    state.LastExpression.clear();
    state.ResultText.clear();
    state.LastResult = 0;
    state.Statistics = {};
    state.Random = {};
    calc.Submit(U"$A=1 + 2");
    calc.Submit(U"$B= 3");
    calc.frontend.messages.clear();
  }
  struct Outcome {
    double value;
    std::u32string text;
    std::vector<std::u32string> messages;
  };
  Outcome Run(std::u32string_view formula) {
    calc.Calc(formula);
    return {calc.state.LastResult, calc.state.ResultText, calc.frontend.messages};
  }
};

// One of two calculators kept for the whole run, brought back to the start:
// building them anew for every check would cost more than the check.
inline Subject& Fresh(int which) {
  static Subject* const subjects[2] = {new Subject, new Subject};
  Subject& subject = *subjects[which];
  subject.Reset();
  return subject;
}

inline bool Same(const Subject::Outcome& a, const Subject::Outcome& b) {
  bool value = std::bit_cast<uint64_t>(a.value) == std::bit_cast<uint64_t>(b.value) ||
               (std::isnan(a.value) && std::isnan(b.value));
  return value && a.text == b.text && a.messages == b.messages;
}

inline std::string Describe(std::u32string_view what, std::u32string_view one, const Subject::Outcome& a,
                            std::u32string_view other, const Subject::Outcome& b) {
  auto line = [](std::u32string_view formula, const Subject::Outcome& o) {
    std::string text = "\n  " + ToUtf8(formula) + "  ->  " + ToUtf8(o.text);
    for (const std::u32string& message : o.messages) text += "\n      " + ToUtf8(message);
    return text;
  };
  return ToUtf8(what) + line(one, a) + line(other, b);
}

// (a): nullopt when the check holds, else what differed.
inline std::optional<std::string> CheckSeparators(Choices& c) {
  std::u32string formula = FormulaMaker(c, true, true).Formula();
  std::u32string spaced = WithSeparators(c, formula);
  Subject &plain = Fresh(0), &separated = Fresh(1);
  Subject::Outcome a = plain.Run(formula), b = separated.Run(spaced);
  if (Same(a, b)) return std::nullopt;
  return Describe(U"blanks and commas changed the result", formula, a, spaced, b);
}

// (b): the formula's tail from a random point kept in $S with blanks.
inline std::optional<std::string> CheckStringVariable(Choices& c) {
  std::u32string formula = FormulaMaker(c, false, true).Formula();
  if (formula.size() < 2) return std::nullopt;
  size_t cut = 1 + c.Below(static_cast<unsigned>(formula.size() - 1));
  std::u32string tail = WithBlanksBesideOperators(c, std::u32string_view(formula).substr(cut));
  std::u32string typed = formula.substr(0, cut) + U"$S";
  Subject &whole = Fresh(0), &stored = Fresh(1);
  stored.calc.Submit(U"$S=" + tail);
  Subject::Outcome a = whole.Run(formula), b = stored.Run(typed);
  if (Same(a, b)) return std::nullopt;
  return Describe(U"a string variable with blanks changed the result", formula, a,
                  typed + U"  with $S=" + tail, b);
}

// (c): the expansion of a formula after the string stage (half-width, with
// blanks, now and then an "=" in front) against the plain one.
inline std::optional<std::string> CheckExpansion(Choices& c) {
  std::u32string formula = FormulaMaker(c, false, false).Formula();
  if (c.OneIn(4)) formula = (c.OneIn(2) ? U"X=" : U"2+3=") + formula;
  formula = WithBlanksBesideOperators(c, formula);
  Subject &fast = Fresh(0), &plain = Fresh(1);
  fast.calc.frontend.messages.clear();
  fast.calc.state.SameFunctionHead.clear();
  std::u32string expanded = ExpandUserFunctions(fast.calc.state, fast.calc.frontend, formula);
  std::vector<std::u32string> messages;
  std::u32string head;
  std::u32string expected = PlainExpansion(plain.calc.state, messages, head).Expand(formula);
  if (expanded == expected && fast.calc.frontend.messages == messages && fast.calc.state.SameFunctionHead == head)
    return std::nullopt;
  std::u32string text = U"the expansion differs from the plain one\n  formula  " + formula + U"\n  expanded " +
                        expanded + U"  head " + fast.calc.state.SameFunctionHead;
  for (const std::u32string& message : fast.calc.frontend.messages) text += U"\n      " + message;
  text += U"\n  plain    " + expected + U"  head " + head;
  for (const std::u32string& message : messages) text += U"\n      " + message;
  return ToUtf8(text);
}

}  // namespace orvel::testing::metamorphic
