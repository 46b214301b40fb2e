#include <algorithm>
#include <unordered_map>

#include "engine/CharacterWidth.h"
#include "engine/Engine.h"
#include "engine/Text.h"

namespace orvel {

namespace {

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

struct Expansion {
  CalculatorState& state;
  Frontend& frontend;
  size_t maxLength;
  bool tooLong = false;
  bool tooDeep = false;

  std::u32string Expand(std::u32string_view text, int nesting);
  void Append(std::u32string& out, std::u32string_view piece) {
    if (out.size() + piece.size() > maxLength) {
      if (!tooLong) ShowFormulaMessage(frontend, U"計算式が長くなりすぎました。");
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
    if (!tooDeep) ShowFormulaMessage(frontend, U"計算式が複雑すぎます（スタックあふれ）");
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
      if (callOpen) continue;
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
          ShowFormulaMessage(frontend, U" (）カッコの対が正しくありません");
        if (!callOpen) word.push_back(c);
      }
    } else if (!callOpen) {
      word.push_back(c);
    }
  }
  if (depth != 0) ShowFormulaMessage(frontend, U" （）カッコの対が正しくありません");
  if (!callOpen) Append(out, word);
  return out;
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
      if (dollarPosition != 1) ShowFormulaMessage(frontend, U"文字列変数が正しくありません");
      int slot = FindOrAddStringVariable(state, frontend, name);
      if (slot > 0) state.StringVariables[slot].text.assign(text, i + 1);
      ShowStringVariables(state, frontend);
      text = out;
      state.LastStringStatement = 1;
      return 1;
    }
    if (c == U'#' || c == U'\'' || c == U'`' || c == U'@' || c == U'?') {
      ShowFormulaMessage(frontend, std::u32string(1, c) + U" がおかしい");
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
  Expansion expansion{state, frontend, text.size() + kMaxExpansionGrowth};
  // Blanks are dropped everywhere but before the first "=", which is copied
  // as it stands.
  size_t equals = text.find(U'=');
  size_t kept = equals == std::u32string_view::npos ? 0 : equals + 1;
  if (text.find(U' ', kept) == std::u32string_view::npos) return expansion.Expand(text, 0);
  std::u32string compact(text.substr(0, kept));
  for (char32_t c : text.substr(kept))
    if (c != U' ') compact.push_back(c);
  return expansion.Expand(compact, 0);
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
