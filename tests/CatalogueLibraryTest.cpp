// The shipped catalogue and the library must know the same names: a name
// only the library knows cannot be called, a name only the catalogue knows
// computes nothing.
#include <gtest/gtest.h>

#include <set>

#include "RecordingFrontend.h"
#include "engine/CatalogueSearch.h"

using namespace orvel;
using orvel::testing::RecordingFrontend;

namespace {

std::u32string NameOfTemplate(std::u32string_view text) {
  return ToCapitals(text.substr(0, text.find(U'(')));
}

struct Shipped {
  CalculatorState state;
  RecordingFrontend frontend;
  Shipped() {
    LoadFunctionCatalogue(state.Catalogue, frontend, std::string(ORVEL_SOURCE_DATA) + "/ORVEL.CSV");
  }
};

}  // namespace

TEST(CatalogueLibrary, TheSameNamesOnBothSides) {
  Shipped shipped;
  ASSERT_TRUE(shipped.frontend.messages.empty());
  std::set<std::u32string> catalogue, library;
  for (int i = 1; i <= shipped.state.Catalogue.count; ++i) {
    const std::u32string& name = shipped.state.Catalogue.names[i];
    ASSERT_NE(name.find(U'('), std::u32string::npos) << ToUtf8(name);
    EXPECT_TRUE(catalogue.insert(NameOfTemplate(name)).second) << ToUtf8(name);
  }
  for (const BuiltinEntry& entry : AllBuiltins())
    EXPECT_TRUE(library.insert(ToCapitals(entry.name)).second) << ToUtf8(entry.name);
  EXPECT_EQ(library.size(), 500u);
  EXPECT_EQ(catalogue.size(), 500u);
  for (const auto& name : library) EXPECT_TRUE(catalogue.count(name)) << "not in the catalogue: " << ToUtf8(name);
  for (const auto& name : catalogue) EXPECT_TRUE(library.count(name)) << "not in the library: " << ToUtf8(name);
}

TEST(CatalogueLibrary, EveryEntryIsFoundFromAFormulaAndPanelled) {
  Shipped shipped;
  const FunctionCatalogue& catalogue = shipped.state.Catalogue;
  for (int i = 1; i <= catalogue.count; ++i) {
    std::u32string name = NameOfTemplate(catalogue.names[i]);
    int found = FindCatalogueName(catalogue, name + U"(");
    ASSERT_GT(found, 0) << ToUtf8(name);
    EXPECT_EQ(NameOfTemplate(catalogue.names[found]), name);
    // The panel reads the group from the last three characters of the
    // row, the group and the marker: " n*" or "nn*".
    const CatalogueEntry& entry = catalogue.entries[i];
    EXPECT_EQ(entry.marker, U"*") << ToUtf8(name);
    ASSERT_TRUE(entry.group.size() == 1 || entry.group.size() == 2) << ToUtf8(name);
    double group = NumberValueOfText(entry.group);
    EXPECT_TRUE(group >= 1 && group <= 9) << ToUtf8(name);
    // The template shows its arguments in brackets after the name.
    EXPECT_NE(catalogue.names[i].find(U')'), std::u32string::npos) << ToUtf8(name);
  }
}

TEST(CatalogueLibrary, ElementaryFunctionsThroughFormulas) {
  Shipped shipped;
  shipped.state.Settings.AngleMode = AngleMode::Degrees;
  RunCalculation(shipped.state, shipped.frontend, U"SIN(30)*2");
  EXPECT_EQ(shipped.state.ResultText, U"1.");
  RunCalculation(shipped.state, shipped.frontend, U"log(1000)");
  EXPECT_EQ(shipped.state.LastResult, 2.9999999999999996);
  EXPECT_EQ(shipped.state.ResultText, U"3.");
  RunCalculation(shipped.state, shipped.frontend, U"√(16)+ROUND(2.5)");
  EXPECT_EQ(shipped.state.LastResult, 7);
}
