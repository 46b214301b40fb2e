/*
 * These tests drive the keypad through PressKey on a Calculator, which pairs the state with a
 * recording frontend, and then read back the box text, the insertion point, the key captions and
 * the history. InsertedBy presses ESC before each key, so every expectation sees what one key puts
 * into an empty box. The key tables list keys by index, and a count check ties them to kKeyCount,
 * so adding a key without listing it fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingFrontend.h"
#include "ui/Commands.h"
#include "ui/Keyboard.h"

using namespace orvel;
using orvel::testing::Calculator;

namespace {

// Index i of the string is key 27 + i, for example 'A' at index 10 is key 37.
constexpr std::u32string_view kLetters = U"QWERTYUIOPASDFGHJKLZXCVBNM";  // KEY(27)..KEY(52)
// In the alternate caption set the same key inserts the letter at the same index in small form.
constexpr std::u32string_view kSmallLetters = U"qwertyuiopasdfghjklzxcvbnm";

// What each key inserts into an empty box, in the primary and the alternate
// caption set; keys that insert nothing are left out.
struct Insertion {
  int key;
  std::u32string_view primary, alternate;
};
// The rows hold 50 keys, and together with the 26 letters and 7 non-inserting keys they make up
// the count checked at the end of the first test.
const Insertion kInsertions[] = {
    {0, U"0", U"0"},         {1, U"1", U"1"},           {2, U"2", U"2"},         {3, U"3", U"3"},
    {4, U"4", U"4"},         {5, U"5", U"5"},           {6, U"6", U"6"},         {7, U"7", U"7"},
    {8, U"8", U"8"},         {9, U"9", U"9"},           {10, U".", U"."},        {11, U"(", U"("},
    {12, U",", U","},        {13, U")", U")"},          {14, U"+", U"+"},        {15, U"-", U"-"},
    {16, U"*", U"*"},        {17, U"/", U"/"},          {22, U":", U":"},        {24, U"MOD", U"MOD"},
    {25, U"\\", U"\\"},      {26, U"^", U"^"},          {53, U"SQR(", U"SEC("},  {54, U"SIN(", U"ASIN("},
    {55, U"COS(", U"ACOS("}, {56, U"TAN(", U"ATAN("},   {57, U"LN(", U"HSIN("},  {58, U"LOG(", U"HCOS("},
    {59, U"LOGH(", U"HTAN("}, {60, U"PI", U"PI"},       {61, U"EN", U"EN"},      {62, U"INT(", U"HASIN("},
    {63, U"DEG(", U"HACOS("}, {64, U"CUR(", U"HATAN("}, {65, U"FACT(", U"NPR("}, {66, U"FIX(", U"NCR("},
    {67, U"=", U"="},        {69, U"&", U"&"},          {70, U"$", U"$"},        {71, U"&o", U"&o"},
    {72, U"&h", U"&h"},      {74, U"RCP(", U"ROT("},    {75, U"ABS(", U"NOW("},  {76, U"LOGnX(", U"CUB("},
    {77, U";", U";"},        {78, U"_", U"_"},          {79, U"%", U"%"},        {80, U"^2", U"^2"},
    {81, U"^3", U"^3"},      {82, U"\"", U"\""},
};
// The keys that move, delete, clear, submit or switch.
const int kNonInserting[] = {18, 19, 20, 21, 23, 68, 73};

// ESC (68) is itself a non-inserting key, so the box is empty before the key under test and the
// returned text is only that key's insertion.
std::u32string InsertedBy(Calculator& calc, int key) {
  PressKey(calc.state, calc.frontend, 68);  // ESC
  PressKey(calc.state, calc.frontend, key);
  return calc.frontend.input;
}

}  // namespace

TEST(Keyboard, EveryKeyInsertsInBothCaptionSets) {
  Calculator calc;
  for (bool alternate : {false, true}) {
    // The caption set is switched on the state directly rather than by pressing key 73, so only
    // insertion is tested here.
    calc.state.AlternateKeyCaptions = alternate;
    for (const Insertion& key : kInsertions)
      EXPECT_EQ(InsertedBy(calc, key.key), alternate ? key.alternate : key.primary) << "KEY(" << key.key << ")";
    for (size_t i = 0; i < kLetters.size(); ++i)
      EXPECT_EQ(InsertedBy(calc, 27 + static_cast<int>(i)), std::u32string(1, (alternate ? kSmallLetters : kLetters)[i]));
    for (int key : kNonInserting) {
      // Key 18 submits the box and key 73 switches captions, and either would spoil the next
      // ESC-then-key round.
      if (key == 18 || key == 73) continue;  // submitting and switching are tested below
      EXPECT_EQ(InsertedBy(calc, key), U"") << "KEY(" << key << ")";
    }
  }
  // 50 + 26 + 7 = 83 must equal kKeyCount.
  EXPECT_EQ(std::size(kInsertions) + kLetters.size() + std::size(kNonInserting), static_cast<size_t>(kKeyCount));
}

TEST(Keyboard, SwitchingTwiceRestoresEveryPrimaryCaption) {
  Calculator calc;
  // The first press switches to the alternate set and sends the frontend one caption per key.
  PressKey(calc.state, calc.frontend, 73);
  ASSERT_EQ(calc.frontend.keyCaptions.size(), static_cast<size_t>(kKeyCount));
  EXPECT_EQ(calc.frontend.keyCaptions[54], U"ASIN");
  EXPECT_EQ(calc.frontend.keyCaptions[53], U"SEC");
  EXPECT_EQ(calc.frontend.keyCaptions[27], U"q");
  // Key 61 shows a caption that differs from the "EN" it inserts, and that caption is the same in
  // both sets.
  EXPECT_EQ(calc.frontend.keyCaptions[61], U"ｅ");  // unchanged keys keep theirs
  EXPECT_EQ(calc.frontend.input, U"");              // the text is not touched
  PressKey(calc.state, calc.frontend, 73);
  // After the second switch every caption must be back to its kKeys table entry, not only the ones
  // changed.
  for (int i = 0; i < kKeyCount; ++i) EXPECT_EQ(calc.frontend.keyCaptions[static_cast<size_t>(i)], kKeys[static_cast<size_t>(i)].caption) << i;
  EXPECT_EQ(calc.frontend.keyCaptions[74], U"1/X");
  EXPECT_EQ(calc.frontend.keyCaptions[76], U"LOGnX");
}

TEST(Keyboard, EditingAtTheInsertionPoint) {
  Calculator calc;
  auto press = [&](std::initializer_list<int> keys) {
    for (int key : keys) PressKey(calc.state, calc.frontend, key);
  };
  press({54, 7, 13});  // SIN 7 )
  EXPECT_EQ(calc.frontend.input, U"SIN(7)");
  // The insertion point counts characters, so it is 6 after "SIN(7)".
  EXPECT_EQ(calc.state.InputCursor, 6);
  // Two lefts move from 6 to 4, before the '7', and '+' then goes there and leaves the point at 5.
  press({19, 19, 14});  // ← ← +
  EXPECT_EQ(calc.frontend.input, U"SIN(+7)");
  EXPECT_EQ(calc.state.InputCursor, 5);
  press({2});  // the next key inserts after the plus sign
  EXPECT_EQ(calc.frontend.input, U"SIN(+27)");
  // After "2" the text is "SIN(+27)" with the point at 6, DEL removes the '7' after it, and BS
  // removes the '2' before it, leaving the point at 5.
  press({23, 21});  // DEL BS
  EXPECT_EQ(calc.frontend.input, U"SIN(+)");
  EXPECT_EQ(calc.state.InputCursor, 5);
  press({20, 20, 23});  // → → (one past the end is refused), DEL at the end
  EXPECT_EQ(calc.frontend.input, U"SIN(+)");
  EXPECT_EQ(calc.state.InputCursor, 6);
  // The point is set directly so that both keys are tried at position 0, where neither may move it
  // or change the text.
  calc.state.InputCursor = 0;
  press({21, 19});  // BS and ← at the start
  EXPECT_EQ(calc.frontend.input, U"SIN(+)");
  EXPECT_EQ(calc.state.InputCursor, 0);
  EXPECT_GT(calc.frontend.inputFocused, 0);
}

TEST(Keyboard, AfterAResultTheNextKeyAppendsToTheWholeLine) {
  Calculator calc;
  // Enter with "1+2" in the box replaces the box with the expression, "＝" and the result.
  InputKeyPress(calc.state, calc.frontend, kEnterKey, U"1+2");
  EXPECT_EQ(calc.frontend.input, U"1+2 ＝ 3.");
  // Key 14 ('+') lands after the result, at the end of the whole line.
  PressKey(calc.state, calc.frontend, 14);
  EXPECT_EQ(calc.frontend.input, U"1+2 ＝ 3.+");
}

TEST(Keyboard, ExecuteSubmitsTheBoxWhereverTheInsertionPointIs) {
  Calculator calc;
  // This types "1+2", and the left key puts the point before the '2' so that submission is tried
  // away from the end.
  for (int key : {1, 14, 2}) PressKey(calc.state, calc.frontend, key);
  PressKey(calc.state, calc.frontend, 19);
  PressKey(calc.state, calc.frontend, 18);  // 実行
  // History is indexed from 1.
  EXPECT_EQ(calc.state.History[1], U"1+2 ＝ 3.");
  EXPECT_EQ(calc.frontend.input, U"1+2 ＝ 3.");
  EXPECT_EQ(calc.frontend.VisibleOf(Control::Cmd2_1), false);

  // ESC empties the box and its mirror but keeps the one history entry.
  PressKey(calc.state, calc.frontend, 68);  // ESC
  EXPECT_EQ(calc.frontend.input, U"");
  EXPECT_EQ(calc.state.InputMirror, U"");
  EXPECT_EQ(calc.state.History.Count(), 1);
}
