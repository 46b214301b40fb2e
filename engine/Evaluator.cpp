// The evaluator: turns the token list into one double, reporting every
// failure and going on, so that a formula always yields a number.
//
// Levels. Each bracket is evaluated by a Level of its own, a recursive call
// that reads tokens until its closing bracket (any of the five kinds) or the
// end of the list. A level keeps a stack of operands: "+" and "-" push the
// next value (negated for "-"), while "*", "/", "\", "%" and MOD combine it
// with the top at once, so multiplication binds before addition without
// precedence tables; the level's value is the sum of its stack.
//
// Segments. ";" or "|" closes a segment: its sum becomes the next cell of
// the argument list and the stack starts empty. When the level ends, its
// segment sums are handed to the built-ins in ArgumentList and the value of
// the level is its last segment, so a function called just before the bracket
// sees every argument and "(1;2)" alone is worth 2.
//
// The look-ahead power. Before a value is combined, a following "^" is taken
// at once: an exponent level reads the exponent and stops, giving the token
// back, at the first "+", "-", "*", "/", "\", "%", ";", "|" or closing
// bracket. It looks ahead in turn, so powers group from the right and bind
// before everything else (-2^2 is -4, 2^3^2 is 512). A sign ends the exponent
// too: 2^-3 reads as 2^0-3, and a negative exponent is written 2^(-3).
//
// The held-back sign. A sign right after an operator ("2*-3") does not
// replace the operator: the operator is held back, the signed value is
// pushed, and then that value is combined with the entry below it by the
// held-back operator.
//
// All levels share one arena in the state for their stacks and segment
// sums, so an evaluation does not allocate once the arena has grown.
#include <cmath>
#include <cstdint>

#include "builtins/Arithmetic.h"
#include "engine/CatalogueSearch.h"
#include "engine/Delimiters.h"
#include "engine/Engine.h"
#include "engine/Messages.h"
#include "engine/ReadingNotes.h"
#include "engine/StackRoom.h"
#include "engine/Text.h"

namespace orvel {

namespace {

using namespace std::literals;

enum class Operator : uint8_t { None, Plus, Minus, Times, Divide, Percent, Power, IntegerDivide, Mod };
enum class Kind : uint8_t { Operand, Sign, Operator, Power };

constexpr int kOperandSlots = 1024;
constexpr int kResultSlots = 2048;
// Every operand and every segment value of all open levels lives in one
// arena; a level's results and then its operands sit above those of the
// level that called it.
constexpr size_t kArenaSize = 3 * kTokenSlots + 64;

// One row per era: its letter and the year before its first year.
struct Era {
  char32_t letter;
  int yearBefore;
};

constexpr Era kEraTable[] = {
    {U'M', 1867},  // Meiji
    {U'T', 1911},  // Taisho
    {U'S', 1925},  // Showa
    {U'H', 1988},  // Heisei, from 8 January 1989
    {U'R', 2018},  // Reiwa, from 1 May 2019
};

// Every bracket and every exponent opens one more level, and levels call
// each other. Each inner level is opened by a token it consumes (its bracket
// or its "^"), so a formula of 2,048 tokens nests at most 2,048 levels below
// the whole formula, as "((((...1" does; the bound follows from that and is
// never met by a formula the tokeniser lets through. A level takes some
// 300-500 bytes of stack (Run with its inner level's record, and Apply for
// an exponent), so the deepest formula needs about 1 MB, an eighth of a main
// thread's 8 MB. The room left on the stack is asked as well: on a thread
// with a smaller stack the formula ends with the stack message while there
// is still room for the message box and the built-ins.
constexpr int kMaxLevelNesting = kTokenSlots + 1;
constexpr size_t kStackReserve = 256 * 1024;



class Level {
 public:
  Level(CalculatorState& state, Frontend& frontend, LevelMode mode, size_t base, int nesting, uintptr_t stackFloor)
      : state_(state), frontend_(frontend), mode_(mode), base_(base), nesting_(nesting), stackFloor_(stackFloor) {}

  double Run();

 private:
  std::u32string_view NextToken() {
    ++state_.TokenCursor;
    if (state_.TokenCursor >= 1 && state_.TokenCursor <= state_.TokenCount)
      return state_.TokenList[static_cast<size_t>(state_.TokenCursor)];
    return {};
  }
  void GiveBack() { --state_.TokenCursor; }

  void Message(std::u32string_view detail) { ShowEvaluatorMessage(frontend_, detail); }
  double RunInnerLevel(LevelMode mode);
  void Failure(BuiltinErrorKind kind) { Message(DescribeBuiltinError(kind)); }

  // Operands of the current segment sit above the results of the level.
  size_t OperandBase() const { return base_ + static_cast<size_t>(results_); }
  double& Top() { return state_.EvaluationArena[OperandBase() + static_cast<size_t>(depth_) - 1]; }
  bool Push(double v);
  bool Combine(Operator op, double v);
  void Apply(double v);
  void EndSegment();
  void StartSegment();

  void HandleSign(std::u32string_view token, Operator sign);
  void HandleOperator(std::u32string_view token, Operator op, Kind kind);
  void HandleName(std::u32string_view token);
  bool ReadDecimal(std::u32string_view token, double& v);
  bool ReadRadixOrTime(std::u32string_view token, double& v);
  double ReadEraDate(std::u32string_view token);
  bool ReadRadix(std::u32string_view token, unsigned base, MessageKind message, double& v);

  CalculatorState& state_;
  Frontend& frontend_;
  LevelMode mode_;
  size_t base_;
  int nesting_;
  uintptr_t stackFloor_;  // no level opens with its frame below this address
  int16_t depth_ = 0;
  int16_t results_ = 0;
  double lastSegment_ = 0.0;
  Operator pending_ = Operator::Plus;
  Operator saved_ = Operator::None;
  std::u32string_view pendingFunction_;
  double operand_ = 0.0;
  Kind previous_ = Kind::Operand;
};

// A level deeper than the bound is not run: the message is shown once and
// the rest of the formula is skipped, so every open level ends with what it
// has and the formula still gives a number.
double Level::RunInnerLevel(LevelMode mode) {
  if (nesting_ >= kMaxLevelNesting || FrameAddress() < stackFloor_) {
    Message(MessageText(MessageKind::StackOverflow));
    state_.TokenCursor = state_.TokenCount;
    return 0.0;
  }
  return Level(state_, frontend_, mode, OperandBase() + static_cast<size_t>(depth_), nesting_ + 1, stackFloor_).Run();
}

bool Level::Push(double v) {
  size_t at = OperandBase() + static_cast<size_t>(depth_);
  if (depth_ >= kOperandSlots || at >= kArenaSize) {
    Message(MessageText(MessageKind::StackOverflow));
    return false;
  }
  state_.EvaluationArena[at] = v;
  ++depth_;
  return true;
}

// True when the value was pushed as a new entry.
bool Level::Combine(Operator op, double v) {
  if (op == Operator::Plus) return Push(v);
  if (op == Operator::Minus) return Push(-v);
  if (depth_ == 0) {
    Message(MessageText(MessageKind::NoOperand));
    return false;
  }
  double& top = Top();
  try {
    switch (op) {
      case Operator::Times: top = Finite(top * v); break;
      case Operator::Divide: top = Divide(top, v); break;
      case Operator::Percent: top = Finite(Divide(top, v) * 100); break;
      case Operator::Power: top = Power(top, v); break;
      case Operator::IntegerDivide:
      case Operator::Mod: {
        int64_t p = ToInt32(top), q = ToInt32(v);
        if (q == 0) Fail(BuiltinErrorKind::DivisionByZero);
        int64_t r = op == Operator::Mod ? p % q : p / q;
        if (r > INT32_MAX) Fail(BuiltinErrorKind::Overflow);
        top = static_cast<double>(r);
        break;
      }
      default: break;
    }
  } catch (const BuiltinError& error) {
    Failure(error.kind);  // the top keeps its value
  }
  return false;
}

void Level::Apply(double v) {
  if (!pendingFunction_.empty()) {
    try {
      EvaluateBuiltin(pendingFunction_, v, state_.Arguments, state_.AngleArgumentFactor,
                      state_.AngleResultFactor, state_.Statistics, state_.Random);
    } catch (const BuiltinError& error) {
      Failure(error.kind);  // the call's value is what the library left in it
    }
    pendingFunction_ = {};
  }
  // Powers are taken by look-ahead; the exponent level looks ahead in turn,
  // so they group from the right.
  if (state_.TokenCursor < state_.TokenCount &&
      state_.TokenList[static_cast<size_t>(state_.TokenCursor) + 1] == U"^"sv) {
    ++state_.TokenCursor;
    double exponent = RunInnerLevel(LevelMode::Exponent);
    try {
      v = Power(v, exponent);
    } catch (const BuiltinError& error) {
      Failure(error.kind);
    }
  }
  bool pushed = Combine(pending_, v);
  if (pending_ == Operator::Minus) v = -v;
  if (saved_ != Operator::None) {
    // An operator held back while the sign after it was applied: the signed
    // value just pushed is combined with the entry below it instead.
    if (pushed) --depth_;
    Combine(saved_, v);
    saved_ = Operator::None;
  }
}

void Level::EndSegment() {
  double sum = 0.0;
  for (int16_t i = 0; i < depth_; ++i) {
    double next = sum + state_.EvaluationArena[OperandBase() + static_cast<size_t>(i)];
    if (std::isinf(next)) Failure(BuiltinErrorKind::Overflow);
    else sum = next;
  }
  depth_ = 0;
  lastSegment_ = sum;
  if (results_ >= kResultSlots || OperandBase() >= kArenaSize) {
    Message(MessageText(MessageKind::StackOverflow));
    return;
  }
  state_.EvaluationArena[OperandBase()] = sum;
  ++results_;
}

void Level::StartSegment() {
  pending_ = Operator::Plus;
  saved_ = Operator::None;
  pendingFunction_ = {};
  depth_ = 0;
  previous_ = Kind::Operand;
}

void Level::HandleSign(std::u32string_view token, Operator sign) {
  if (previous_ == Kind::Sign) {
    Message(MessageWith(MessageKind::OddOperator, token));
    pending_ = sign;
  } else if (previous_ == Kind::Operand) {
    pending_ = sign;
  } else {
    saved_ = pending_;
    pending_ = sign;
  }
  previous_ = Kind::Sign;
}

void Level::HandleOperator(std::u32string_view token, Operator op, Kind kind) {
  if (previous_ != Kind::Operand) Message(MessageWith(MessageKind::OddOperator, token));
  pending_ = op;
  previous_ = kind;
}

bool Level::ReadDecimal(std::u32string_view token, double& v) {
  bool overflow = false;
  // Only digits, one point and an exponent count; "2PI" is 2, and a note
  // may say so.
  size_t read;
  double value = NumberValueOfText(token, &overflow, &read);
  if (read < token.size()) CueReadingNote(state_, kNumberReadInPart);
  if (overflow) {
    Failure(BuiltinErrorKind::Overflow);
    return false;
  }
  v = value;
  return true;
}

bool Level::ReadRadix(std::u32string_view token, unsigned base, MessageKind message,
                      double& v) {
  auto digitOf = [base](char32_t c) -> int {
    int d = -1;
    if (IsDigit(c)) d = static_cast<int>(c - U'0');
    else if (c >= U'A' && c <= U'F') d = static_cast<int>(c - U'A') + 10;
    return (d >= 0 && d < static_cast<int>(base)) ? d : -1;
  };
  for (size_t i = 2; i < token.size(); ++i)
    if (digitOf(token[i]) < 0) Message(MessageWith(message, token));
  uint64_t value = 0;
  bool tooLarge = false;
  for (size_t i = 2; i < token.size() && digitOf(token[i]) >= 0; ++i) {
    value = value * base + static_cast<unsigned>(digitOf(token[i]));
    if (value > 0xFFFFFFFFull) {
      tooLarge = true;
      break;
    }
  }
  if (tooLarge) {
    Failure(BuiltinErrorKind::Overflow);
    return false;
  }
  // Read as the two's complement of 16 bits when it fits, else of 32 bits.
  if (value <= 0xFFFF) v = static_cast<int16_t>(static_cast<uint16_t>(value));
  else v = static_cast<int32_t>(static_cast<uint32_t>(value));
  return true;
}

bool Level::ReadRadixOrTime(std::u32string_view token, double& v) {
  if (token.size() < 3) Message(MessageWith(MessageKind::OddRadixNumber, token));
  char32_t kind = token.size() >= 2 ? token[1] : U'\0';
  if (kind == U'H') return ReadRadix(token, 16, MessageKind::OddHexadecimal, v);
  if (kind == U'O') return ReadRadix(token, 8, MessageKind::OddOctal, v);
  if (kind == U'T') {
    // Hours, minutes, seconds: part k counts 1/60^k of an hour.
    double value = 0.0, scale = 1.0;
    std::u32string& part = state_.LookupKey;  // scratch, see ReadEraDate
    part.clear();
    auto addPart = [&]() {
      value += NumberValueOfText(part) / scale;
      part.clear();
    };
    int partIndex = 0;
    for (size_t i = 2; i < token.size(); ++i) {
      char32_t c = token[i];
      if (c == U':') {
        addPart();
        ++partIndex;
        scale *= 60;
        if (partIndex >= 3) Message(MessageWith(MessageKind::OddTime, token));
      } else if (IsDigit(c) || c == U'.' || c == U',' || c == U'､') {
        part.push_back(c);
      } else {
        Message(MessageWith(MessageKind::OddTime, token));
      }
    }
    addPart();
    v = value;
    return true;
  }
  Message(MessageWith(MessageKind::OddRadixNumber, token));
  return false;  // ignored: no operand, the pending operator stays
}

double Level::ReadEraDate(std::u32string_view written) {
  // The literal is read from the scratch text of the state, so that a
  // literal costs no allocation.
  std::u32string& token = state_.LookupKey;
  token.assign(written);
  // A quote followed by digits means the era H.
  if (token.size() >= 2 && IsDigit(token[1])) token.insert(1, 1, U'H');
  if (token.size() < 3 || token.size() > 8)
    Message(MessageWith(MessageKind::EraDigitCount, token));
  for (size_t i = 2; i < token.size(); ++i)
    if (!IsDigit(token[i])) Message(MessageWith(MessageKind::EraNotDigits, token));
  double n = token.size() > 2 ? NumberValueOfText(std::u32string_view(token).substr(2)) : 0.0;
  double multiplier = n > 9999 ? 10000 : (n > 99 ? 100 : 1);
  if (token.size() >= 2) {
    for (const Era& era : kEraTable)
      if (era.letter == ToCapital(token[1])) return n + multiplier * era.yearBefore;
  }
  Message(MessageWith(MessageKind::EraName, token));
  return n;
}

void Level::HandleName(std::u32string_view token) {
  std::u32string& key = state_.LookupKey;
  key.assign(token);
  key.push_back(U'(');
  if (FindCatalogueName(state_.Catalogue, key) != 0) {
    // "(5)!" leaves the function without its operand: a note may say so.
    if (token.size() == 1) CueReadingNote(state_, kSignFunction);
    pendingFunction_ = token;
    if (state_.SameFunctionHead.empty()) state_.SameFunctionHead = key;
    previous_ = Kind::Operand;
    return;
  }
  double v;
  if (token == U"PI"sv || token == U"PAI"sv) v = kPi;
  else if (token == U"EN"sv || token == U"EXN"sv) v = kEn;
  else v = ReadNumericVariable(state_, frontend_, token);
  operand_ = v;
  Apply(v);
  previous_ = Kind::Operand;
}

double Level::Run() {
  std::u32string_view token = NextToken();
  for (;;) {
    char32_t first = token.empty() ? U'\0' : token[0];
    const bool single = token.size() == 1;
    if (IsDigit(first) || first == U'.' || first == U',' || first == U'､') {
      double v = operand_;
      if (ReadDecimal(token, v)) operand_ = v;
      Apply(v);
      previous_ = Kind::Operand;
    } else if (first == U'&') {
      double v = operand_;
      bool read = ReadRadixOrTime(token, v);
      bool ignored = token.size() < 2 || (token[1] != U'H' && token[1] != U'O' && token[1] != U'T');
      if (!ignored) {
        if (read) operand_ = v;
        Apply(v);
      }
      previous_ = Kind::Operand;
    } else if (first == U'"') {
      double v = ReadEraDate(token);
      operand_ = v;
      Apply(v);
      previous_ = Kind::Operand;
    } else if (single && (first == U'+' || first == U'-')) {
      if (mode_ == LevelMode::Exponent) {
        GiveBack();
        break;
      }
      HandleSign(token, first == U'+' ? Operator::Plus : Operator::Minus);
    } else if (single && (first == U'*' || first == U'/' || first == U'\\' || first == U'%')) {
      if (mode_ == LevelMode::Exponent) {
        GiveBack();
        break;
      }
      Operator op = first == U'*' ? Operator::Times
                  : first == U'/' ? Operator::Divide
                  : first == U'\\' ? Operator::IntegerDivide
                                   : Operator::Percent;
      HandleOperator(token, op, Kind::Operator);
    } else if (single && first == U'^') {
      HandleOperator(token, Operator::Power, Kind::Power);
    } else if (token == U"MOD"sv) {
      HandleOperator(token, Operator::Mod, Kind::Operator);
    } else if (single && (first == U';' || first == U'|')) {
      if (mode_ == LevelMode::Exponent) {
        GiveBack();
        break;
      }
      if (previous_ != Kind::Operand) Message(MessageWith(MessageKind::OddSeparator, token));
      EndSegment();
      StartSegment();
    } else if (single && IsOpeningBracket(first)) {
      double v = RunInnerLevel(LevelMode::Normal);
      operand_ = v;
      Apply(v);
      previous_ = Kind::Operand;
    } else if (single && IsClosingBracket(first)) {
      // The exponent level gives the bracket back so that the enclosing
      // level ends at it too.
      if (mode_ == LevelMode::Exponent) GiveBack();
      break;
    } else {
      HandleName(token);
    }
    if (state_.TokenCursor >= state_.TokenCount) break;
    token = NextToken();
  }

  EndSegment();
  ArgumentTable& args = state_.Arguments;
  for (int i = 1; i <= args.count; ++i) args.cell[static_cast<size_t>(i)] = 0.0;
  for (int i = 1; i <= results_; ++i)
    args.cell[static_cast<size_t>(i)] = state_.EvaluationArena[base_ + static_cast<size_t>(i) - 1];
  args.count = results_;
  return lastSegment_;
}

}  // namespace

double Evaluate(CalculatorState& state, Frontend& frontend, LevelMode mode) {
  if (state.EvaluationArena.size() < kArenaSize) state.EvaluationArena.assign(kArenaSize, 0.0);
  uintptr_t low = StackLowEnd();
  return Level(state, frontend, mode, 0, 1, low == 0 ? 0 : low + kStackReserve).Run();
}

}  // namespace orvel
