// The expansion of user-function calls: each call is replaced by its
// function's body with the arguments put in, arguments first, with no
// brackets added and the body not expanded again. It works in an area kept
// in the state, bounded in depth and in growth so that runaway input stops
// with a message.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Delimiters.h"
#include "engine/Engine.h"
#include "engine/StackRoom.h"
#include "engine/Text.h"
#include "engine/UserFunctionExpansion.h"

namespace orvel {

namespace {

// Where the expansion ends a word: at an operator sign, a separator or the
// ":" of a time, besides the brackets. "&" and the double quote stay in the
// word, with the literal they begin. The formula's words end at "=" too, a
// body's do not.
constexpr bool EndsWord(uint8_t classes, char32_t c) {
  return (classes & (kOperatorSign | kArgumentSeparator)) || c == U':';
}
constexpr bool EndsWord(char32_t c) { return EndsWord(DelimiterClassesOf(c), c); }

// An expansion can grow without bound (a body that names its parameter
// several times, called inside its own argument again and again): beyond
// this growth over the formula's own length the rest is left unexpanded and
// reported once. A formula that calls no function never meets the bound;
// its length is limited by the tokeniser's 2,048 tokens.
constexpr size_t kMaxExpansionGrowth = 1u << 16;

// Each argument is expanded one call deeper. A formula of 2,048 tokens nests
// at most 682 calls (name, bracket and closing bracket each), so only
// runaway input meets this bound. The stack is asked as well, as the
// evaluator asks it: a level opens only while its frame is above the floor
// (a level's word and call live in the work area, so a level takes a few
// hundred bytes, more or less as the compiler optimises), and deeper calls
// stay as they were written, with the stack message.
constexpr int kMaxCallNesting = 1024;
// Below its deepest level the expansion calls only what grows its buffers
// and reads a body: its messages wait until it has unwound (Say), so it
// keeps far less room than the evaluator, whose deepest level may still
// show a message box.
constexpr size_t kExpansionStackReserve = 64 * 1024;

constexpr uint32_t kNoMatch = UINT32_MAX;

using Piece = ExpansionArea::Piece;
using Body = ExpansionArea::Body;

// Reads a definition "NAME(A;B)=BODY" into `body`, in the area's buffers.
void ReadBody(ExpansionArea& area, std::u32string_view definition, Body& body) {
  body.text.clear();
  body.pieces.clear();
  body.inOrder = true;
  auto addText = [&](std::u32string_view piece) {
    if (piece.empty()) return;
    if (!body.pieces.empty() && body.pieces.back().argument == Piece::kText) {
      body.pieces.back().length += piece.size();
    } else {
      body.pieces.push_back({body.text.size(), piece.size(), Piece::kText});
    }
    body.text += piece;
  };
  // The arguments stay in order while each place names a later argument
  // than every place before it.
  int lastArgument = -1;
  auto addArgument = [&](size_t position) {
    int argument = static_cast<int>(position);
    if (argument <= lastArgument) body.inOrder = false;
    lastArgument = std::max(lastArgument, argument);
    body.pieces.push_back({0, 0, argument});
  };

  size_t open = definition.find(U'(');
  size_t equals = definition.find(U'=');
  std::u32string_view parameterPart, text;
  if (open != std::u32string_view::npos && equals != std::u32string_view::npos && open < equals)
    parameterPart = definition.substr(open, equals - open);
  if (equals != std::u32string_view::npos) text = definition.substr(equals + 1);

  // Each parameter name and its position, sorted by name and then position,
  // so that a long definition is looked up by name rather than by a scan
  // per word, and a name given twice takes its first position.
  std::u32string& names = area.parameterNames;
  auto& parameters = area.parameters;
  names.clear();
  parameters.clear();
  size_t begin = 0;
  size_t position = 0;
  for (char32_t c : parameterPart) {
    if (IsOpeningBracket(c)) continue;
    if (IsArgumentSeparator(c) || IsClosingBracket(c)) {
      parameters.push_back({begin, names.size() - begin, position++});
      begin = names.size();
    } else {
      names.push_back(ToCapital(c));
    }
  }
  auto nameOf = [&](const ExpansionArea::Parameter& p) {
    return std::u32string_view(names).substr(p.begin, p.length);
  };
  std::sort(parameters.begin(), parameters.end(), [&](const auto& a, const auto& b) {
    int order = nameOf(a).compare(nameOf(b));
    return order != 0 ? order < 0 : a.position < b.position;
  });
  auto positionOf = [&](std::u32string_view word) -> std::optional<size_t> {
    auto found = std::lower_bound(parameters.begin(), parameters.end(), word,
                                  [&](const auto& p, std::u32string_view w) { return nameOf(p) < w; });
    if (found == parameters.end() || nameOf(*found) != word) return std::nullopt;
    return found->position;
  };

  // The word being read lies at the end of the body's text until it is
  // known to be a parameter, when it is taken off again.
  size_t wordStart = 0;
  bool inWord = false;
  auto flushWord = [&]() {
    if (!inWord) return;
    inWord = false;
    std::u32string_view word = std::u32string_view(body.text).substr(wordStart);
    // An empty word is no name, even where a parameter is empty.
    if (word.empty()) return;
    if (std::optional<size_t> position = positionOf(word)) {
      // The word goes back off the text it was written to.
      Piece& last = body.pieces.back();
      last.length -= word.size();
      if (last.length == 0) body.pieces.pop_back();
      body.text.resize(wordStart);
      addArgument(*position);
    }
  };
  for (char32_t c : text) {
    c = ToCapital(c);
    if (IsOpeningBracket(c)) {
      inWord = false;  // a name before a bracket is a function, never a parameter
      addText(std::u32string_view(&c, 1));
    } else if (IsClosingBracket(c) || EndsWord(c)) {
      flushWord();
      addText(std::u32string_view(&c, 1));
    } else {
      if (!inWord) {
        inWord = true;
        wordStart = body.text.size();
      }
      addText(std::u32string_view(&c, 1));
    }
  }
  flushWord();
}

struct Expansion {
  CalculatorState& state;
  ExpansionArea& area;
  size_t maxLength;
  // Every level of the expansion writes into the area's one output: a
  // level's text begins where the output ended when the level began, and a
  // call's argument is expanded where the body wants it, so that nothing
  // deep is copied once for every call around it.
  std::u32string& out;
  // The whole text being expanded. Arguments are parts of it, so a call's
  // end is found by jumping over the brackets inside it (through the area's
  // table of matching brackets) instead of reading its every character once
  // per enclosing call.
  std::u32string_view whole;
  bool tooLong = false;
  bool tooDeep = false;
  StackGuard stack{kExpansionStackReserve};
  // The messages, in order, shown once the expansion has unwound: a message
  // box opened at the deepest level would need the stack that level has
  // not got.
  std::vector<MessageKind> said;
  void Say(MessageKind kind) { said.push_back(kind); }

  Expansion(CalculatorState& s, std::u32string_view text)
      : state(s), area(s.Expansion), maxLength(text.size() + kMaxExpansionGrowth),
        out(s.Expansion.out), whole(text) {
    out.clear();
    out.reserve(text.size());
    area.match.assign(text.size(), kNoMatch);
    area.equalsSigns.clear();
    area.open.clear();
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == U'=') area.equalsSigns.push_back(static_cast<uint32_t>(i));
      if (IsOpeningBracket(text[i])) {
        area.open.push_back(static_cast<uint32_t>(i));
      } else if (IsClosingBracket(text[i]) && !area.open.empty()) {
        area.match[area.open.back()] = static_cast<uint32_t>(i);
        area.open.pop_back();
      }
    }
    // A word and a call for every level there can be, made once.
    if (area.calls.size() < kMaxCallNesting + 1) {
      area.calls.resize(kMaxCallNesting + 1);
      area.words.resize(kMaxCallNesting + 1);
    }
    if (area.bodyOfSlot.empty()) area.bodyOfSlot.assign(kStoreSlots + 1, 0);
    area.bodyCount = 0;
  }
  ~Expansion() {
    for (int slot : area.readSlots) area.bodyOfSlot[static_cast<size_t>(slot)] = 0;
    area.readSlots.clear();
  }

  // The index in `text` (a part of the whole text) of the bracket that closes
  // the opening bracket at index `at`, or npos when it is not closed within
  // `text`. Bracket depth only differs by a constant between the two texts,
  // so the pairs are the same.
  size_t MatchWithin(std::u32string_view text, size_t at) const {
    size_t offset = static_cast<size_t>(text.data() - whole.data());
    uint32_t m = area.match[offset + at];
    if (m == kNoMatch || m - offset >= text.size()) return std::u32string_view::npos;
    return m - offset;
  }
  // The index of the first "=" in `text` (a part of the whole text), or npos;
  // a search of the part would read it again for every call around it.
  size_t FirstEquals(std::u32string_view text) const {
    auto offset = static_cast<uint32_t>(text.data() - whole.data());
    auto found = std::lower_bound(area.equalsSigns.begin(), area.equalsSigns.end(), offset);
    if (found == area.equalsSigns.end() || *found - offset >= text.size()) return std::u32string_view::npos;
    return *found - offset;
  }
  // The index in the area's bodies of the function in `slot`, read at its
  // first call in this formula.
  [[gnu::noinline]] int BodyOf(int slot) {
    int32_t& known = area.bodyOfSlot[static_cast<size_t>(slot)];
    if (known == 0) {
      if (area.bodies.size() <= area.bodyCount) area.bodies.emplace_back();
      ReadBody(area, state.UserFunctions[slot], area.bodies[area.bodyCount]);
      known = static_cast<int32_t>(++area.bodyCount);
      area.readSlots.push_back(slot);
    }
    return known - 1;
  }

  void Expand(std::u32string_view text, int nesting);
  // Adds `piece` to the text of the level that began at `base`; a level's
  // text never grows beyond the bound, and what fits is kept, so that the
  // formula is evaluated as far as it goes.
  void Append(size_t base, std::u32string_view piece) {
    size_t size = out.size() - base;
    if (size + piece.size() > maxLength) {
      if (!tooLong) Say(MessageKind::FormulaTooLong);
      tooLong = true;
      piece = piece.substr(0, maxLength - std::min(size, maxLength));
    }
    out += piece;
  }
  // The same for a piece already written at `from`.
  [[gnu::noinline]] void Bound(size_t base, size_t from) {
    size_t before = from - base;
    if (out.size() - base > maxLength) {
      if (!tooLong) Say(MessageKind::FormulaTooLong);
      tooLong = true;
      out.resize(base + std::max(before, maxLength));
    }
  }

  // A call opens at a level: its arguments, as the call's text gives them
  // one by one, are expanded into their places in the body.
  void OpenCall(int nesting, int body, size_t base) {
    ExpansionArea::Call& call = area.calls[static_cast<size_t>(nesting)];
    call.body = body;
    call.base = base;
    call.start = out.size();
    call.count = 0;
    call.next = 0;
    call.ranges.clear();
  }
  [[gnu::noinline]] void Argument(int nesting, std::u32string_view text) {
    ExpansionArea::Call& call = area.calls[static_cast<size_t>(nesting)];
    size_t index = call.count++;
    size_t begin = out.size();
    if (area.bodies[static_cast<size_t>(call.body)].inOrder) {
      // The body up to this argument's place is written first; an argument
      // that the body does not use is expanded all the same (its messages
      // count) and taken away again.
      bool used = WriteBodyUpTo(call, static_cast<int>(index));
      begin = out.size();
      Expand(text, nesting + 1);
      if (used) {
        ++call.next;
      } else {
        out.resize(begin);
      }
      return;
    }
    Expand(text, nesting + 1);
    call.ranges.emplace_back(begin, out.size());
  }
  // The call is closed: the rest of the body follows.
  [[gnu::noinline]] void FinishCall(int nesting) {
    ExpansionArea::Call& call = area.calls[static_cast<size_t>(nesting)];
    const Body& body = area.bodies[static_cast<size_t>(call.body)];
    if (body.inOrder) {
      // Places of arguments the call does not have stay empty.
      WriteBodyUpTo(call, INT32_MAX);
      Bound(call.base, call.start);
      return;
    }
    // The body is written after the arguments and then moved to where the
    // call began.
    size_t inserted = out.size();
    for (const Piece& piece : body.pieces) {
      if (piece.argument == Piece::kText) {
        out.append(body.text, piece.begin, piece.length);
      } else if (static_cast<size_t>(piece.argument) < call.ranges.size()) {
        auto [begin, end] = call.ranges[static_cast<size_t>(piece.argument)];
        out.append(out, begin, end - begin);
      }
    }
    size_t length = out.size() - inserted;
    std::copy(out.begin() + static_cast<ptrdiff_t>(inserted), out.end(),
              out.begin() + static_cast<ptrdiff_t>(call.start));
    out.resize(call.start + length);
    Bound(call.base, call.start);
  }
  // The call's text was cut short by the bound, or never closed: nothing of
  // it stays.
  void DropCall(int nesting) { out.resize(area.calls[static_cast<size_t>(nesting)].start); }

 private:
  // Writes the body's text up to the place of argument `index`, or to its
  // end; true when that place was reached.
  bool WriteBodyUpTo(ExpansionArea::Call& call, int index) {
    const Body& body = area.bodies[static_cast<size_t>(call.body)];
    for (; call.next < body.pieces.size(); ++call.next) {
      const Piece& piece = body.pieces[call.next];
      if (piece.argument == Piece::kText) {
        out.append(body.text, piece.begin, piece.length);
      } else if (piece.argument == index) {
        return true;
      } else if (piece.argument > index) {
        return false;
      }
    }
    return false;
  }
};

void Expansion::Expand(std::u32string_view text, int nesting) {
  if (text.empty()) return;
  if (nesting > kMaxCallNesting || !stack.RoomLeft()) {
    // The calls deeper than this stay as they were written.
    if (!tooDeep) Say(MessageKind::StackOverflow);
    tooDeep = true;
    out += text;
    return;
  }

  const size_t base = out.size();
  size_t start = 0;
  size_t equals = FirstEquals(text);
  if (equals != std::u32string_view::npos) {
    out += text.substr(0, equals + 1);
    start = equals + 1;
  }

  std::u32string& word = area.words[static_cast<size_t>(nesting)];
  word.clear();
  int depth = 0;
  int callDepth = 0;  // keeps the depth of the last call opened
  // Whether a call is open at this level; its state is the area's call of
  // this level, outside the stack, which holds a level for every call
  // around this one.
  bool call = false;
  // Inside a call every character but a blank belongs to the argument, and
  // the text after its "=" has no blanks (ExpandUserFunctions drops them):
  // an argument is the part of the text since this position, not a copy.
  size_t argumentStart = 0;
  auto argument = [&](size_t end) { Argument(nesting, text.substr(argumentStart, end - argumentStart)); };

  for (size_t i = start; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c == U' ') continue;
    // The character's classes are looked up once for all the tests below.
    const uint8_t classes = DelimiterClassesOf(c);
    // At the call's own depth a separator ends one argument; elsewhere it is
    // an operator like the others.
    if ((classes & kArgumentSeparator) && call && depth == callDepth) {
      argument(i);
      argumentStart = i + 1;
      continue;
    }
    if (EndsWord(classes, c) || c == U'=') {
      if (!call) {
        Append(base, word);
        Append(base, std::u32string_view(&text[i], 1));
        word.clear();
      }
      continue;
    }
    if (classes & kOpeningBracket) {
      ++depth;
      if (call) {
        // A call opened below the outer level (after stray closing
        // brackets) is walked bracket by bracket: every closing bracket in
        // it falls below the outer level and is reported.
        if (callDepth < 0) continue;
        // Nothing inside a bracket within the call's arguments matters here.
        size_t close = MatchWithin(text, i);
        if (close == std::u32string_view::npos) {
          i = text.size();  // the call is never closed: its text is dropped
        } else {
          i = close;
          --depth;
        }
        continue;
      }
      int slot = 0;
      if (!word.empty()) {
        slot = FindUserFunction(state, word);
        if (state.SameFunctionHead.empty()) {
          state.SameFunctionHead = word;
          state.SameFunctionHead.push_back(U'(');
        }
      }
      if (slot > 0) {
        OpenCall(nesting, BodyOf(slot), base);
        call = true;
        callDepth = depth;
        argumentStart = i + 1;
      } else {
        Append(base, word);
        Append(base, std::u32string_view(&text[i], 1));
      }
      word.clear();
    } else if (classes & kClosingBracket) {
      --depth;
      if (call && callDepth == depth + 1) {
        // Once the text has reached its bound nothing more fits: the body is
        // not built again for every further call.
        if (!tooLong) {
          argument(i);
          FinishCall(nesting);
        } else {
          DropCall(nesting);
        }
        call = false;
      } else {
        // A stray closing bracket at the outer level is only noticed once a
        // call has been expanded before it: the depth of that call is kept.
        if (depth < 0 && callDepth != depth + 1)
          Say(MessageKind::BracketClosedEarly);
        if (!call) word.push_back(c);
      }
    } else if (!call) {
      word.push_back(c);
    }
  }
  if (depth != 0) Say(MessageKind::BracketsUnbalanced);
  if (call) {
    DropCall(nesting);  // a call never closed leaves nothing
  } else {
    Append(base, word);
  }
}

}  // namespace

// What the expansion does to a text (without blanks) that calls no user
// function, done without building anything: the first word before an
// opening bracket becomes the function head, and unbalanced brackets are
// reported. False, with nothing done, when the text calls a user function.
// With an empty function store no word needs looking up.
bool ScanWithoutCalls(CalculatorState& state, Frontend& frontend, std::u32string_view text) {
  size_t equals = text.find(U'=');
  size_t start = equals == std::u32string_view::npos ? 0 : equals + 1;
  const bool lookUp = state.UserFunctions.Count() > 0;
  size_t wordStart = start;
  std::u32string_view head;
  int depth = 0;
  int strays = 0;
  for (size_t i = start; i < text.size(); ++i) {
    char32_t c = text[i];
    const uint8_t classes = DelimiterClassesOf(c);
    if (EndsWord(classes, c) || c == U'=') {
      wordStart = i + 1;
      continue;
    }
    if (classes & kOpeningBracket) {
      ++depth;
      if (i > wordStart) {
        std::u32string_view word = text.substr(wordStart, i - wordStart);
        if (lookUp && FindUserFunction(state, word) > 0) return false;
        if (head.empty()) head = word;
      }
      wordStart = i + 1;
    } else if (classes & kClosingBracket) {
      // A closing bracket stays in the word. Before any call the depth of
      // the last call is 0, so only a fall below -1 is reported.
      if (--depth < -1) ++strays;
    }
  }
  if (!head.empty() && state.SameFunctionHead.empty()) {
    state.SameFunctionHead.assign(head);
    state.SameFunctionHead.push_back(U'(');
  }
  for (; strays > 0; --strays) ShowFormulaMessage(frontend, MessageKind::BracketClosedEarly);
  if (depth != 0) ShowFormulaMessage(frontend, MessageKind::BracketsUnbalanced);
  return true;
}

// The expansion of a text that calls user functions (ScanWithoutCalls found
// one), replacing the text.
void ExpandCalls(CalculatorState& state, Frontend& frontend, std::u32string& text) {
  std::vector<MessageKind> said;
  {
    Expansion expansion(state, text);
    expansion.Expand(text, 0);
    said.swap(expansion.said);
  }
  text.swap(state.Expansion.out);
  for (MessageKind kind : said) ShowFormulaMessage(frontend, kind);
}

std::u32string ExpandUserFunctions(CalculatorState& state, Frontend& frontend,
                                   std::u32string_view text) {
  std::u32string expanded(text);
  ExpandUserFunctionsInPlace(state, frontend, expanded);
  return expanded;
}

void ExpandUserFunctionsInPlace(CalculatorState& state, Frontend& frontend, std::u32string& text) {
  // Blanks are dropped everywhere but before the first "=", which is copied
  // as it stands. The typed formula has lost its blanks already, but a
  // string variable's text is put in with its own, and both scans below
  // read a text without them: an argument is a piece of the text, and a
  // blank left in front of a number would make it a name.
  size_t equals = text.find(U'=');
  size_t kept = equals == std::u32string::npos ? 0 : equals + 1;
  size_t blank = text.find(U' ', kept);
  if (blank != std::u32string::npos)
    text.erase(std::remove(text.begin() + static_cast<std::ptrdiff_t>(blank), text.end(), U' '), text.end());
  if (!ScanWithoutCalls(state, frontend, text)) ExpandCalls(state, frontend, text);
}

}  // namespace orvel
