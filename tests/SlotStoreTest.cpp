// The name index of the stores against a plain search of the slots, over
// long runs of adding, replacing, removing and clearing.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/CalculatorState.h"
#include "engine/Text.h"

namespace orvel {
namespace {

// What the index must answer: the lowest slot whose key is equal but for case.
template <class Store, class KeyOf>
int FindBySearch(const Store& store, std::u32string_view key, KeyOf keyOf) {
  for (int slot = 1; slot <= store.Count(); ++slot) {
    auto found = keyOf(store[slot]);
    if (found && EqualText(*found, key)) return slot;
  }
  return 0;
}

// Few names, in both cases and widths, so that duplicates and case variants
// meet often.
std::u32string RandomName(std::mt19937& random) {
  static const std::u32string_view letters[] = {U"a", U"A", U"ｂ", U"Ｂ", U"x1", U"X1", U"変数", U""};
  std::u32string name;
  int parts = static_cast<int>(random() % 3) + 1;
  for (int i = 0; i < parts; ++i) name += letters[random() % std::size(letters)];
  return name;
}

TEST(SlotStore, TheIndexFindsWhatASearchOfTheSlotsFinds) {
  std::mt19937 random(20240611);
  SlotStore<NumericVariable, VariableName> variables;
  SlotStore<std::u32string, FunctionName> functions;
  for (int step = 0; step < 20000; ++step) {
    std::u32string name = RandomName(random);
    std::u32string definition = random() % 5 ? name + U"(X)=X*" + FromUtf8(std::to_string(step)) : name;
    switch (random() % 16) {
      case 0: variables.RemoveAt(static_cast<int>(random() % (variables.Count() + 2))); break;
      case 1: functions.RemoveAt(static_cast<int>(random() % (functions.Count() + 2))); break;
      case 2:
        if (random() % 20 == 0) variables.Clear();
        break;
      case 3:
        if (random() % 20 == 0) functions.Clear();
        break;
      case 4:  // a new definition, perhaps under another name, in place of one
        functions.Replace(static_cast<int>(random() % (functions.Count() + 1)) + 1, definition);
        break;
      case 5: variables.Replace(static_cast<int>(random() % (variables.Count() + 1)) + 1, {name, 1.0}); break;
      default:
        // Duplicates go in as a data file puts them: the first one is found.
        variables.Append({name, static_cast<double>(step)});
        functions.Append(definition);
    }
    std::u32string sought = RandomName(random);
    ASSERT_EQ(variables.Find(sought), FindBySearch(variables, sought, VariableName{})) << step;
    ASSERT_EQ(functions.Find(sought), FindBySearch(functions, sought, FunctionName{})) << step;
  }
}

TEST(SlotStore, AFullStoreFindsEveryNameAndTakesNoMore) {
  SlotStore<StringVariable, VariableName> strings;
  for (int i = 1; i <= kStoreSlots; ++i) ASSERT_EQ(strings.Append({U"$V" + FromUtf8(std::to_string(i)), U""}), i);
  EXPECT_TRUE(strings.Full());
  EXPECT_EQ(strings.Append({U"$W", U""}), 0);
  EXPECT_EQ(strings.Find(U"$v2048"), 2048);
  EXPECT_EQ(strings.Find(U"$W"), 0);
  strings.RemoveAt(1);
  EXPECT_EQ(strings.Find(U"$V2"), 1);
  EXPECT_EQ(strings.Find(U"$V1"), 0);
  // Slots past the count read as empty, and slot 0 stands for any slot out of range.
  EXPECT_EQ(strings[2048].name, U"");
  EXPECT_EQ(&strings[0], &strings[kStoreSlots + 1]);
}

}  // namespace
}  // namespace orvel
