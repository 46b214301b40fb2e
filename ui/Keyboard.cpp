/*
 * Holds the on-screen keyboard as a constant table of rows built by small factory helpers, and
 * turns a click on a row into an edit of the input box. KeyCaption picks a row's caption from the
 * current caption set, and KeyInsertion maps that caption back to the text the row inserts.
 * PressKey runs inside RunCommand. It edits state.InputMirror at state.InputCursor and then writes
 * the mirror to the box. Escape and Execute instead hand the mirror's text to HandleInputKey and
 * leave the mirror empty. SwitchCaptions flips the set and shows all captions again.
 */
#include "ui/Keyboard.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "ui/CommandRun.h"
#include "ui/InputBox.h"

namespace orvel {

namespace {

// Type sizes in points for the key captions; kDefault (0) leaves the window's default size.
constexpr double kKeyType = 9.75;
constexpr double kSmallType = 8.25;
constexpr double kTinyType = 6.75;
constexpr double kDefault = 0;

// A key that inserts its caption, the same in both sets.
constexpr KeyRow Key(int left, int top, int width, int height, double points, std::u32string_view caption) {
  // Both sets show and insert the caption itself, so switching sets leaves such a key unchanged.
  return {left, top, width, height, points, caption, caption, caption, caption, KeyAction::Insert};
}
// A key that inserts its caption, which the other set changes.
constexpr KeyRow Key(int left, int top, int width, int height, double points, std::u32string_view caption,
                     std::u32string_view alternate) {
  // Used for the letter keys: one set shows and inserts "Q", the other "q"; each caption inserts
  // what it shows.
  return {left, top, width, height, points, caption, alternate, caption, alternate, KeyAction::Insert};
}
// A key that inserts something other than its caption: a function's name and
// its opening bracket, a constant's name, the plain form of a sign.
constexpr KeyRow Inserts(int left, int top, int width, int height, double points, std::u32string_view caption,
                         std::u32string_view inserts) {
  // The caption and the inserted text stay the same in both sets: the π key always inserts "PI".
  return {left, top, width, height, points, caption, caption, inserts, inserts, KeyAction::Insert};
}
constexpr KeyRow Inserts(int left, int top, int width, int height, double points, std::u32string_view caption,
                         std::u32string_view inserts, std::u32string_view alternate,
                         std::u32string_view alternateInserts) {
  // For example the SIN row shows "SIN" and inserts "SIN(", and in the other set shows "ASIN" and
  // inserts "ASIN(".
  return {left, top, width, height, points, caption, alternate, inserts, alternateInserts, KeyAction::Insert};
}
// A key that moves, deletes, clears, submits or switches instead, in both sets.
constexpr KeyRow Acts(int left, int top, int width, int height, double points, std::u32string_view caption,
                      KeyAction action) {
  // The inserted texts are empty, so KeyInsertion gives nothing for these rows; PressKey branches
  // on the action before it would insert.
  return {left, top, width, height, points, caption, caption, {}, {}, action};
}

// What the keys that do not insert are told to screen readers: their
// captions are a word or a sign.
struct ActionDescription {
  KeyAction action;
  std::u32string_view description;
};
// Holds one entry for each action other than Insert, so every acting key finds a description.
constexpr std::array<ActionDescription, 7> kActionDescriptions{{
    {KeyAction::Escape, U"計算式を消す"},
    {KeyAction::Execute, U"計算する"},
    {KeyAction::BackSpace, U"カーソルの前の1文字を消す"},
    {KeyAction::Delete, U"カーソルの後の1文字を消す"},
    {KeyAction::Left, U"カーソルを左へ"},
    {KeyAction::Right, U"カーソルを右へ"},
    {KeyAction::SwitchCaptions, U"キーの表示を切り替える (逆関数、双曲線関数など)"},
}};

}  // namespace

// Matches only the first-set caption; acting keys show the same caption in both sets. An inserting
// key's caption, or a caption no key shows, gives an empty view.
std::u32string_view KeyActionDescription(std::u32string_view caption) {
  for (const KeyRow& key : kKeys) {
    if (key.action == KeyAction::Insert || key.caption != caption) continue;
    for (const ActionDescription& entry : kActionDescriptions)
      if (entry.action == key.action) return entry.description;
  }
  return {};
}

// A row's position is its index: KEY(i) is kKeys[i], and the trailing numbers mark every tenth
// row. Moving a row renumbers every key after it. Coordinates are in twips within Frm2.
const std::array<KeyRow, kKeyCount> kKeys = {{
    Key(5880, 960, 375, 240, kKeyType, U"0"),
    Key(5880, 720, 375, 240, kKeyType, U"1"),
    Key(6240, 720, 375, 240, kKeyType, U"2"),
    Key(6600, 720, 375, 240, kKeyType, U"3"),
    Key(5880, 480, 375, 240, kKeyType, U"4"),
    Key(6240, 480, 375, 240, kKeyType, U"5"),
    Key(6600, 480, 375, 240, kKeyType, U"6"),
    Key(5880, 240, 375, 240, kKeyType, U"7"),
    Key(6240, 240, 375, 240, kKeyType, U"8"),
    Key(6600, 240, 375, 240, kKeyType, U"9"),
    Key(6600, 960, 375, 240, kKeyType, U"."),  // 10
    Key(5880, 1200, 255, 240, kKeyType, U"("),
    Key(6240, 960, 375, 240, kKeyType, U","),
    Key(6720, 1200, 255, 240, kKeyType, U")"),
    Key(7080, 960, 375, 240, kKeyType, U"+"),
    Key(7440, 960, 375, 240, kKeyType, U"-"),
    Key(7080, 720, 375, 240, kKeyType, U"*"),
    Key(7440, 720, 375, 240, kKeyType, U"/"),
    Acts(7920, 960, 855, 435, kDefault, U"実行", KeyAction::Execute),
    Acts(7920, 720, 375, 240, kDefault, U"←", KeyAction::Left),
    Acts(8280, 720, 495, 240, kDefault, U"→", KeyAction::Right),  // 20
    Acts(7920, 480, 375, 240, kDefault, U"BS", KeyAction::BackSpace),
    Key(6390, 1200, 370, 240, kKeyType, U":"),
    Acts(8280, 480, 495, 240, kDefault, U"DEL", KeyAction::Delete),
    Key(7330, 240, 480, 240, kSmallType, U"MOD"),
    Key(7080, 240, 250, 240, kKeyType, U"\\"),
    Key(7080, 480, 375, 240, kKeyType, U"^"),
    Key(120, 240, 375, 240, kKeyType, U"Q", U"q"),
    Key(480, 240, 375, 240, kKeyType, U"W", U"w"),
    Key(840, 240, 375, 240, kKeyType, U"E", U"e"),
    Key(1200, 240, 375, 240, kKeyType, U"R", U"r"),  // 30
    Key(1560, 240, 375, 240, kKeyType, U"T", U"t"),
    Key(1920, 240, 375, 240, kKeyType, U"Y", U"y"),
    Key(2280, 240, 375, 240, kKeyType, U"U", U"u"),
    Key(2640, 240, 375, 240, kKeyType, U"I", U"i"),
    Key(3000, 240, 375, 240, kKeyType, U"O", U"o"),
    Key(3360, 240, 375, 240, kKeyType, U"P", U"p"),
    Key(360, 480, 375, 240, kKeyType, U"A", U"a"),
    Key(720, 480, 375, 240, kKeyType, U"S", U"s"),
    Key(1080, 480, 375, 240, kKeyType, U"D", U"d"),
    Key(1440, 480, 375, 240, kKeyType, U"F", U"f"),  // 40
    Key(1800, 480, 375, 240, kKeyType, U"G", U"g"),
    Key(2160, 480, 375, 240, kKeyType, U"H", U"h"),
    Key(2520, 480, 375, 240, kKeyType, U"J", U"j"),
    Key(2880, 480, 375, 240, kKeyType, U"K", U"k"),
    Key(3240, 480, 375, 240, kKeyType, U"L", U"l"),
    Key(480, 720, 375, 240, kKeyType, U"Z", U"z"),
    Key(840, 720, 375, 240, kKeyType, U"X", U"x"),
    Key(1200, 720, 375, 240, kKeyType, U"C", U"c"),
    Key(1560, 720, 375, 240, kKeyType, U"V", U"v"),
    Key(1920, 720, 375, 240, kKeyType, U"B", U"b"),  // 50
    Key(2280, 720, 375, 240, kKeyType, U"N", U"n"),
    Key(2640, 720, 375, 240, kKeyType, U"M", U"m"),
    Inserts(3840, 720, 495, 240, kSmallType, U"√", U"SQR(", U"SEC", U"SEC("),
    Inserts(3840, 240, 495, 240, kSmallType, U"SIN", U"SIN(", U"ASIN", U"ASIN("),
    Inserts(4320, 240, 615, 240, kTinyType, U"COS", U"COS(", U"ACOS", U"ACOS("),
    Inserts(4920, 240, 495, 240, kTinyType, U"TAN", U"TAN(", U"ATAN", U"ATAN("),
    Inserts(3840, 480, 615, 240, kSmallType, U"LN", U"LN(", U"HSIN", U"HSIN("),
    Inserts(4440, 480, 495, 240, kTinyType, U"LOG", U"LOG(", U"HCOS", U"HCOS("),
    Inserts(4920, 480, 495, 240, kTinyType, U"LOGH", U"LOGH(", U"HTAN", U"HTAN("),
    Inserts(5400, 240, 375, 240, kDefault, U"π", U"PI"),  // 60
    Inserts(5400, 480, 375, 240, kDefault, U"ｅ", U"EN"),
    Inserts(3840, 960, 495, 240, kTinyType, U"INT", U"INT(", U"HASIN", U"HASIN("),
    Inserts(3840, 1200, 615, 240, kTinyType, U"→DEG", U"DEG(", U"HACOS", U"HACOS("),
    Inserts(4320, 720, 615, 240, kTinyType, U"3√", U"CUR(", U"HATAN", U"HATAN("),
    Inserts(4920, 720, 495, 240, kTinyType, U"n!", U"FACT(", U"NPR", U"NPR("),
    Inserts(4320, 960, 615, 240, kSmallType, U"FIX", U"FIX(", U"NCR", U"NCR("),
    Key(7080, 1200, 735, 240, kKeyType, U"="),
    Acts(7920, 240, 855, 240, kDefault, U"ESC", KeyAction::Escape),
    Inserts(2520, 1200, 350, 240, kKeyType, U"＆", U"&"),
    Key(3210, 1200, 350, 240, kKeyType, U"$"),  // 70
    Key(1830, 1200, 350, 240, kKeyType, U"&o"),
    Key(2180, 1200, 350, 240, kKeyType, U"&h"),
    Acts(240, 1170, 495, 255, kDefault, U"切替", KeyAction::SwitchCaptions),
    Inserts(4920, 960, 495, 240, kSmallType, U"1/X", U"RCP(", U"x√y", U"ROT("),
    Inserts(4440, 1200, 615, 240, kSmallType, U"ABS", U"ABS(", U"NOW", U"NOW("),
    Inserts(5040, 1200, 735, 240, kSmallType, U"LOGnX", U"LOGnX(", U"CUB", U"CUB("),
    Key(6135, 1200, 255, 240, kKeyType, U";"),
    Key(3000, 720, 375, 240, kKeyType, U"_"),
    Key(7440, 480, 375, 240, kKeyType, U"%"),
    Key(5400, 720, 375, 240, kDefault, U"^2"),  // 80
    Key(5400, 960, 375, 240, kDefault, U"^3"),
    Inserts(2870, 1200, 350, 240, kKeyType, U"”", U"\""),
}};

// For example, 54 gives "KEY(54)"; the index is not range-checked.
std::string KeyName(int index) { return "KEY(" + std::to_string(index) + ")"; }

// The index is not checked, so it must lie in 0..kKeyCount-1.
std::u32string_view KeyCaption(const CalculatorState& state, int index) {
  const KeyRow& key = kKeys[static_cast<size_t>(index)];
  return state.AlternateKeyCaptions ? key.alternateCaption : key.caption;
}

// The views point into the constant table, so they outlive the returned array.
std::array<std::u32string_view, kKeyCount> KeyCaptions(const CalculatorState& state) {
  std::array<std::u32string_view, kKeyCount> captions;
  for (int i = 0; i < kKeyCount; ++i) captions[static_cast<size_t>(i)] = KeyCaption(state, i);
  return captions;
}

// The first-set caption is tried first; where both captions are equal, so are both inserted texts.
// For example, index 54 with "ASIN" gives "ASIN(". An out-of-range index, or a caption the row
// never shows, gives an empty string.
std::u32string KeyInsertion(int index, std::u32string_view caption) {
  if (index < 0 || index >= kKeyCount) return {};
  const KeyRow& key = kKeys[static_cast<size_t>(index)];
  if (caption == key.caption) return std::u32string(key.inserts);
  if (caption == key.alternateCaption) return std::u32string(key.alternateInserts);
  return {};
}

// An out-of-range index is ignored before any command runs, so nothing changes and the focus does
// not move.
void PressKey(CalculatorState& state, Frontend& frontend, int index) {
  if (index < 0 || index >= kKeyCount) return;
  // Every key leaves the focus in the box, where typing goes on.
  RunCommand(state, frontend, FocusAfter::Input, [&] {
    std::u32string& mirror = state.InputMirror;
    // Clamps the stored cursor into the mirror: a negative value becomes 0, and 9 in the
    // four-character "12+3" becomes 4.
    const size_t cursor = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(state.InputCursor, 0)), mirror.size());
    const std::u32string_view caption = KeyCaption(state, index);
    const KeyAction action = kKeys[static_cast<size_t>(index)].action;

    if (action == KeyAction::Escape || action == KeyAction::Execute) {
      // The box still shows the text the key handler acts on.
      std::u32string boxText = std::move(mirror);
      mirror.clear();
      state.InputCursor = 0;
      HandleInputKey(state, frontend, action == KeyAction::Escape ? kEscapeKey : kEnterKey, boxText);
      return;
    }
    if (action == KeyAction::SwitchCaptions) {
      // Only the caption set changes; the mirror and the cursor stay as they were.
      state.AlternateKeyCaptions = !state.AlternateKeyCaptions;
      frontend.ShowKeyCaptions(KeyCaptions(state));
      return;
    }

    size_t newCursor = cursor;
    switch (action) {
      case KeyAction::BackSpace:
        // In "12+3" with the cursor at 3, this erases the "+" at index 2 and leaves the cursor at
        // 2. At 0 nothing happens.
        if (cursor > 0) mirror.erase(--newCursor, 1);
        break;
      case KeyAction::Delete:
        // Removes the character after the cursor; the cursor stays put.
        if (cursor < mirror.size()) mirror.erase(cursor, 1);
        break;
      case KeyAction::Left:
        if (cursor > 0) --newCursor;
        break;
      case KeyAction::Right:
        if (cursor < mirror.size()) ++newCursor;
        break;
      // Only Insert reaches this branch, because the other actions return or break earlier. The
      // cursor moves past the inserted text: "SIN(" inserted at 2 leaves it at 6.
      default: {
        std::u32string inserted = KeyInsertion(index, caption);
        mirror.insert(cursor, inserted);
        newCursor += inserted.size();
      }
    }
    // The keyboard's own write: the mirror already holds the text and the
    // insertion point stays where the key put it.
    state.InputCursor = static_cast<int16_t>(std::min<size_t>(newCursor, INT16_MAX));
    frontend.SetInputText(mirror);
  });
}

}  // namespace orvel
