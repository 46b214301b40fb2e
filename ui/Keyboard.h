// The on-screen keyboard: the 83 keys KEY(0)..KEY(82) in the frame Frm2 as
// data, and what a click on one does to the input box.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/CalculatorState.h"
#include "engine/Frontend.h"

namespace orvel {

// What a click on a key does: insert its text, or act on the box.
enum class KeyAction : uint8_t { Insert, Escape, Execute, BackSpace, Delete, Left, Right, SwitchCaptions };

struct KeyRow {
  int left, top, width, height;  // twips, relative to Frm2
  double points;                 // type size of "ＭＳ Ｐゴシック"; 0: the window's default
  std::u32string_view caption;
  std::u32string_view alternateCaption;  // the same as caption where the set does not change it
  std::u32string_view inserts;           // what the key inserts under each caption; empty for
  std::u32string_view alternateInserts;  // the keys that act instead
  KeyAction action;
};

extern const std::array<KeyRow, kKeyCount> kKeys;

// "KEY(54)".
std::string KeyName(int index);

// The caption the key shows in the current caption set.
std::u32string_view KeyCaption(const CalculatorState& state, int index);
// All 83 captions of the current set.
std::array<std::u32string_view, kKeyCount> KeyCaptions(const CalculatorState& state);

// What a key with this caption inserts into the box; empty for the keys that
// move, delete, clear, submit or switch instead.
std::u32string KeyInsertion(int index, std::u32string_view caption);

// What a key that moves, deletes, clears, submits or switches does, told to
// screen readers beside its caption; empty for the keys that insert.
std::u32string_view KeyActionDescription(std::u32string_view caption);

// A click on KEY(index): inserts at the keyboard's insertion point, moves it,
// deletes, clears (Esc), submits (実行) or switches the caption set (切替),
// then focuses the box.
void PressKey(CalculatorState& state, Frontend& frontend, int index);

}  // namespace orvel
