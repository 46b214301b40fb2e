#include <gtest/gtest.h>

#include "PipeInPlace.h"
#include "RecordingFrontend.h"
#include "TempFolder.h"
#include "engine/CatalogueSearch.h"
#include "engine/Text.h"
#include "storage/CodePage.h"
#include "ui/HelpRules.h"

namespace orvel {
namespace {

struct SmallCatalogue {
  FunctionCatalogue catalogue;
  testing::RecordingFrontend frontend;
  SmallCatalogue() {
    LoadFunctionCatalogueText(catalogue, frontend,
                              EncodeCp932(U"*,1,ASIN(数値),逆正弦を求めます\r\n"
                                          U"*,7,A_CM(オングストローム),オングストロームをセンチメートルに換算します\r\n"
                                          U"*,1,COS(角度),角度の余弦を求めます\r\n"
                                          U"*,1,SIN(角度),角度の正弦を求めます\r\n"
                                          U"*,2,SINH(数値),双曲線正弦を求めます\r\n"
                                          U"*,4,SUM(数値1;数値2;…),数値の合計を求めます\r\n"));
  }
  std::vector<std::u32string> Found(std::u32string_view query) const {
    std::vector<std::u32string> names;
    for (int i : SearchFunctions(catalogue, query)) names.emplace_back(TemplateName(catalogue.names[i]));
    return names;
  }
};

using Names = std::vector<std::u32string>;

TEST(HelpSearch, FindsByNameFirstThenByWordsOfTheDescription) {
  SmallCatalogue small;
  ASSERT_EQ(small.catalogue.count, 6);
  EXPECT_EQ(small.Found(U"sin"), (Names{U"SIN", U"SINH", U"ASIN"}));  // equal, begins with, holds
  EXPECT_EQ(small.Found(U"正弦"), (Names{U"ASIN", U"SIN", U"SINH"}));  // catalogue order
  EXPECT_EQ(small.Found(U"角度 余弦"), (Names{U"COS"}));               // every word
  EXPECT_EQ(small.Found(U"a_cm"), (Names{U"A_CM"}));
  EXPECT_EQ(small.Found(U"センチ"), (Names{U"A_CM"}));
  EXPECT_TRUE(small.Found(U"  ").empty());
  EXPECT_TRUE(small.Found(U"TANH").empty());
  EXPECT_EQ(small.catalogue.entries[4].description, U"角度の正弦を求めます");
}

TEST(HelpAnchors, AFunctionsEntryByItsAnchor) {
  HelpAnchors anchors;
  anchors.AddPage("contents.html", R"(<h1 id="top">目次</h1><a href="ref-1.html#sin">SIN</a>)");
  anchors.AddPage("ref-1.html", R"(<dt id="sin">SIN</dt><dt id='fn-A_CM'>A_CM</dt><a name="COS">)");
  anchors.AddPage("ref-2.html", R"(<dt id="SIN">again</dt>)");
  // A value left open hides no anchor in the other quote.
  anchors.AddPage("ref-3.html", R"(<p id="left open><dt id='ATAN'>ATAN</dt><a name="x>)");

  auto sin = anchors.FunctionEntry(U"SIN");
  ASSERT_TRUE(sin);
  EXPECT_EQ(sin->page, "ref-1.html");  // the first page that has it
  EXPECT_EQ(sin->anchor, "sin");
  auto cm = anchors.FunctionEntry(U"a_cm");
  ASSERT_TRUE(cm);
  EXPECT_EQ(cm->anchor, "fn-A_CM");
  EXPECT_TRUE(anchors.FunctionEntry(U"COS"));
  EXPECT_TRUE(anchors.FunctionEntry(U"ATAN"));
  EXPECT_FALSE(anchors.FunctionEntry(U"CM"));  // "_" is part of the name, not a prefix
  EXPECT_FALSE(anchors.FunctionEntry(U"TAN"));
}

class HelpFolderTest : public testing::TempFolderTest {
 protected:
  HelpFolderTest() : TempFolderTest("orvel-help") {}
};

TEST_F(HelpFolderTest, TheStartFolderComesBeforeTheShippedHelp) {
  for (const char* folder : {"started/help", "shipped"}) {
    std::filesystem::create_directories(folder_ / folder);
    Put(folder_ / folder / std::string(kHelpContentsPage), "<html></html>");
  }
  const std::filesystem::path shipped = folder_ / "shipped";
  std::u32string start = FromUtf8((folder_ / "started").string());
  EXPECT_EQ(FindHelpFolder(start, shipped), folder_ / "started" / "help");
  std::filesystem::current_path("/");  // moving away does not move the help
  EXPECT_EQ(FindHelpFolder(start, shipped), folder_ / "started" / "help");
  EXPECT_EQ(FindHelpFolder(U"/nonexistent", shipped), shipped);
  EXPECT_TRUE(FindHelpFolder(U"/nonexistent", folder_ / "gone").empty());
  EXPECT_NE(MissingHelpText(start).find(start), std::u32string::npos);
}

// Beside the contents page: a pipe (which would hold the window at Alt+H for
// good), a link to an endless device and a page past the bound (which would
// fill the memory). The anchor scan reads none of them, and the pages
// beside them still count.
TEST_F(HelpFolderTest, OnlyRegularPagesWithinTheBoundAreRead) {
  Put(folder_ / "index.html", R"(<h2 id="fn-SIN">SIN</h2>)");
  testing::PipeInPlace pipe(folder_ / "pipe.html", R"(<h2 id="fn-PIPE">PIPE</h2>)");
  ASSERT_TRUE(pipe.Made());
  std::filesystem::create_symlink("/dev/zero", folder_ / "zero.html");
  Put(folder_ / "huge.html", R"(<h2 id="fn-HUGE">HUGE</h2>)");
  std::filesystem::resize_file(folder_ / "huge.html", kHelpPageLimit + 1);
  Put(folder_ / "largest.html", R"(<h2 id="fn-LARGEST">LARGEST</h2>)");
  std::filesystem::resize_file(folder_ / "largest.html", kHelpPageLimit);

  HelpAnchors anchors = HelpAnchors::OfFolder(folder_);
  EXPECT_TRUE(anchors.FunctionEntry(U"SIN"));
  EXPECT_TRUE(anchors.FunctionEntry(U"LARGEST"));
  EXPECT_FALSE(anchors.FunctionEntry(U"PIPE"));
  EXPECT_FALSE(anchors.FunctionEntry(U"HUGE"));
  EXPECT_FALSE(ReadHelpPage(folder_ / "zero.html"));
  EXPECT_FALSE(ReadHelpPage(folder_ / "pipe.html"));
  EXPECT_TRUE(pipe.StillAPipe());
}

}  // namespace
}  // namespace orvel
