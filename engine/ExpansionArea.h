// The work area of the expansion of user-function calls. It lives in the
// calculator state, so that a formula calling user functions allocates
// nothing once the area has grown to the formulas a user writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvel {

struct ExpansionArea {
  // A function's body as a call inserts it: pieces of its text (in
  // capitals) and, between them, the places of the arguments.
  struct Piece {
    static constexpr int kText = -1;
    size_t begin;
    size_t length;
    int argument;  // kText for a piece of the body's own text
  };
  struct Body {
    std::u32string text;
    std::vector<Piece> pieces;
    // Every argument appears at most once and in the order of the
    // arguments, so that each can be expanded straight into its place.
    bool inOrder = true;
  };
  // A parameter name of the body being read: where it lies in
  // `parameterNames` and its position in the parameter list.
  struct Parameter {
    size_t begin;
    size_t length;
    size_t position;
  };
  // The call open at one level of the expansion.
  struct Call {
    int body = 0;       // index in `bodies`
    size_t base = 0;    // where the text of the level holding the call begins
    size_t start = 0;   // where the call's expansion begins
    size_t count = 0;   // arguments read so far
    size_t next = 0;    // the next piece of the body to write
    std::vector<std::pair<size_t, size_t>> ranges;  // the arguments, when not in order
  };

  // For each opening bracket of the formula, the closing bracket that
  // matches it; the positions of "="; the open brackets while matching.
  std::vector<uint32_t> match;
  std::vector<uint32_t> equalsSigns;
  std::vector<uint32_t> open;
  // The bodies read for this formula, and for each function slot the index
  // of its body plus one (0: not read yet); the slots to clear afterwards.
  std::vector<Body> bodies;
  size_t bodyCount = 0;
  std::vector<int32_t> bodyOfSlot;
  std::vector<int> readSlots;
  std::u32string parameterNames;
  std::vector<Parameter> parameters;
  // One word and one call per level of nesting; the output of all levels.
  std::vector<std::u32string> words;
  std::vector<Call> calls;
  std::u32string out;
};

}  // namespace orvel
