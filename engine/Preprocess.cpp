// The text stages before tokenising: string variables ("$" names) are
// assigned or replaced by their texts, then calls of user functions are
// replaced by their bodies, bounded so that runaway growth stops with a
// message.
#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "engine/CharacterWidth.h"
#include "engine/Engine.h"
#include "engine/Text.h"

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

// The string stage of a formula without "$" names: the characters
// normalised, blanks and commas dropped and odd characters reported, all in
// one pass over the text itself.
void NormaliseFormulaInPlace(Frontend& frontend, std::u32string& text) {
  char32_t* out = text.data();
  for (char32_t c : text) {
    c = FormulaCharacterOf(c);
    if (c == U' ' || c == U',' || c == U'､') continue;
    if (IsOddCharacter(c)) ShowOddCharacter(frontend, c);
    *out++ = c;
  }
  text.resize(static_cast<size_t>(out - text.data()));
}

// Characters that end a "$" name before they go to the output.
bool EndsStringName(char32_t c) {
  switch (c) {
    case U':': case U'+': case U'-': case U'*': case U'/': case U'^': case U'\\':
    case U'%': case U'&': case U'"': case U';': case U'|':
      return true;
    default:
      return IsOpeningBracket(c) || IsClosingBracket(c);
  }
}

// An expansion can grow without bound (a body that names its parameter
// several times, called inside its own argument again and again): beyond
// this growth over the formula's own length the rest is left unexpanded and
// reported once. A formula that calls no function never meets the bound;
// its length is limited by the tokeniser's 2,048 tokens.
constexpr size_t kMaxExpansionGrowth = 1u << 16;

// Each argument is expanded one call deeper. A formula of 2,048 tokens nests
// at most 682 calls (name, bracket and closing bracket each), so only
// runaway input meets this bound. A level of the expansion takes about 340
// bytes of stack (measured with -fstack-usage at -O2), so the deepest
// expansion needs some 350 KB, within the 512 KB of a small thread stack.
constexpr int kMaxCallNesting = 1024;

constexpr uint32_t kNoMatch = UINT32_MAX;

struct Expansion {
  CalculatorState& state;
  Frontend& frontend;
  size_t maxLength;
  // The whole text being expanded and, for each of its opening brackets, the
  // position of the closing bracket that matches it. Arguments are parts of
  // this text, so a call's end is found by jumping over the brackets inside
  // it instead of reading its every character once per enclosing call.
  std::u32string_view whole{};
  std::vector<uint32_t> match{};
  bool tooLong = false;
  bool tooDeep = false;

  void MatchBrackets(std::u32string_view text) {
    whole = text;
    match.assign(text.size(), kNoMatch);
    std::vector<uint32_t> open;
    for (size_t i = 0; i < text.size(); ++i) {
      if (IsOpeningBracket(text[i])) {
        open.push_back(static_cast<uint32_t>(i));
      } else if (IsClosingBracket(text[i]) && !open.empty()) {
        match[open.back()] = static_cast<uint32_t>(i);
        open.pop_back();
      }
    }
  }
  // The index in `text` (a part of the whole text) of the bracket that closes
  // the opening bracket at index `at`, or npos when it is not closed within
  // `text`. Bracket depth only differs by a constant between the two texts,
  // so the pairs are the same.
  size_t MatchWithin(std::u32string_view text, size_t at) const {
    size_t offset = static_cast<size_t>(text.data() - whole.data());
    uint32_t m = match[offset + at];
    if (m == kNoMatch || m - offset >= text.size()) return std::u32string_view::npos;
    return m - offset;
  }

  std::u32string Expand(std::u32string_view text, int nesting);
  void Append(std::u32string& out, std::u32string_view piece) {
    if (out.size() + piece.size() > maxLength) {
      if (!tooLong) ShowFormulaMessage(frontend, MessageKind::FormulaTooLong);
      tooLong = true;
      // What fits is kept, so that the formula is evaluated as far as it goes.
      piece = piece.substr(0, maxLength - std::min(out.size(), maxLength));
    }
    out += piece;
  }
};

std::u32string Expansion::Expand(std::u32string_view text, int nesting) {
  std::u32string out;
  if (text.empty()) return out;
  if (nesting > kMaxCallNesting) {
    // The calls deeper than this stay as they were written.
    if (!tooDeep) ShowFormulaMessage(frontend, MessageKind::StackOverflow);
    tooDeep = true;
    return std::u32string(text);
  }

  size_t start = 0;
  size_t equals = text.find(U'=');
  if (equals != std::u32string_view::npos) {
    out.assign(text.substr(0, equals + 1));
    start = equals + 1;
  }

  std::u32string word;
  int depth = 0;
  bool callOpen = false;
  int callDepth = 0;  // keeps the depth of the last call opened
  int callSlot = 0;
  // Inside a call every character but a blank belongs to the argument, and
  // the text after its "=" has no blanks (ExpandUserFunctions drops them):
  // an argument is the part of the text since this position, not a copy.
  size_t argumentStart = 0;
  std::vector<std::u32string> arguments;
  auto argument = [&](size_t end) {
    return Expand(text.substr(argumentStart, end - argumentStart), nesting + 1);
  };

  for (size_t i = start; i < text.size(); ++i) {
    char32_t c = text[i];
    switch (c) {
      case U' ':
        continue;
      case U';': case U'|':
        // At the call's own depth a separator ends one argument; elsewhere
        // it is an operator like the others.
        if (callOpen && depth == callDepth) {
          arguments.push_back(argument(i));
          argumentStart = i + 1;
          continue;
        }
        [[fallthrough]];
      case U'+': case U'-': case U'*': case U'/': case U'^': case U'\\': case U'%':
      case U':': case U'=':
        if (!callOpen) {
          Append(out, word);
          Append(out, std::u32string_view(&text[i], 1));
          word.clear();
        }
        continue;
      default:
        break;
    }
    if (IsOpeningBracket(c)) {
      ++depth;
      if (callOpen) {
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
        callOpen = true;
        callSlot = slot;
        callDepth = depth;
        argumentStart = i + 1;
        arguments.clear();
      } else {
        Append(out, word);
        Append(out, std::u32string_view(&text[i], 1));
      }
      word.clear();
    } else if (IsClosingBracket(c)) {
      --depth;
      if (callOpen && callDepth == depth + 1) {
        // Once the text has reached its bound nothing more fits: the body is
        // not built again for every further call.
        if (!tooLong) {
          arguments.push_back(argument(i));
          Append(out, InsertFunctionBody(state, callSlot, arguments));
        }
        callOpen = false;
      } else {
        // A stray closing bracket at the outer level is only noticed once a
        // call has been expanded before it: the depth of that call is kept.
        if (depth < 0 && callDepth != depth + 1)
          ShowFormulaMessage(frontend, MessageKind::BracketClosedEarly);
        if (!callOpen) word.push_back(c);
      }
    } else if (!callOpen) {
      word.push_back(c);
    }
  }
  if (depth != 0) ShowFormulaMessage(frontend, MessageKind::BracketsUnbalanced);
  if (!callOpen) Append(out, word);
  return out;
}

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
    switch (c) {
      case U'+': case U'-': case U'*': case U'/': case U'^': case U'\\': case U'%':
      case U':': case U'=': case U';': case U'|':
        wordStart = i + 1;
        continue;
      default:
        break;
    }
    if (IsOpeningBracket(c)) {
      ++depth;
      if (i > wordStart) {
        std::u32string_view word = text.substr(wordStart, i - wordStart);
        if (lookUp && FindUserFunction(state, word) > 0) return false;
        if (head.empty()) head = word;
      }
      wordStart = i + 1;
    } else if (IsClosingBracket(c)) {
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
    NormaliseFormulaInPlace(frontend, text);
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

  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c == U' ' || c == U',' || c == U'､') continue;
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
      if (slot > 0) state.StringVariables[slot].text.assign(text, i + 1);
      ShowStringVariables(state, frontend);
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

std::u32string ExpandUserFunctions(CalculatorState& state, Frontend& frontend,
                                   std::u32string_view text) {
  // Blanks are dropped everywhere but before the first "=", which is copied
  // as it stands.
  size_t equals = text.find(U'=');
  size_t kept = equals == std::u32string_view::npos ? 0 : equals + 1;
  std::u32string compact(text.substr(0, kept));
  for (char32_t c : text.substr(kept))
    if (c != U' ') compact.push_back(c);
  ExpandUserFunctionsInPlace(state, frontend, compact);
  return compact;
}

void ExpandUserFunctionsInPlace(CalculatorState& state, Frontend& frontend, std::u32string& text) {
  if (ScanWithoutCalls(state, frontend, text)) return;
  Expansion expansion{state, frontend, text.size() + kMaxExpansionGrowth};
  expansion.MatchBrackets(text);
  text = expansion.Expand(text, 0);
}

std::u32string InsertFunctionBody(const CalculatorState& state, int slot,
                                  const std::vector<std::u32string>& arguments) {
  std::u32string_view definition = state.UserFunctions[slot];
  size_t open = definition.find(U'(');
  size_t equals = definition.find(U'=');
  std::u32string_view parameterPart, body;
  if (open != std::u32string_view::npos && equals != std::u32string_view::npos && open < equals)
    parameterPart = definition.substr(open, equals - open);
  if (equals != std::u32string_view::npos) body = definition.substr(equals + 1);

  // Each parameter name and the position of its first appearance; a long
  // definition is looked up by name rather than by a scan per word.
  std::unordered_map<std::u32string, size_t> parameters;
  std::u32string collected;
  size_t position = 0;
  for (char32_t c : parameterPart) {
    if (IsOpeningBracket(c)) continue;
    if (c == U';' || c == U'|' || IsClosingBracket(c)) {
      parameters.emplace(collected, position++);
      collected.clear();
    } else {
      collected.push_back(ToCapital(c));
    }
  }

  std::u32string out;
  std::u32string word;
  auto flushWord = [&]() {
    // An empty word is no name, even where a parameter is empty.
    if (!word.empty()) {
      auto found = parameters.find(word);
      if (found != parameters.end()) {
        if (found->second < arguments.size()) out += arguments[found->second];
        word.clear();
        return;
      }
    }
    out += word;
    word.clear();
  };
  for (char32_t c : body) {
    c = ToCapital(c);
    if (IsOpeningBracket(c)) {
      out += word;  // a name before a bracket is a function, never a parameter
      word.clear();
      out.push_back(c);
    } else if (IsClosingBracket(c) || c == U'+' || c == U'-' || c == U'*' || c == U'/' || c == U'^' ||
               c == U'\\' || c == U'%' || c == U':' || c == U';' || c == U'|') {
      flushWord();
      out.push_back(c);
    } else {
      word.push_back(c);
    }
  }
  flushWord();
  return out;
}

}  // namespace orvel
