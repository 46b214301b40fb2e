/*
 * Checks loading of the function catalogue from its comma-separated text: comment and group lines,
 * the entry order check and its messages, the case-blind prefix lookup, code page decoding, a
 * missing file, the size bound and the shipped file. Loaded feeds text through
 * LoadFunctionCatalogueText and keeps both the catalogue and the messages the recording front end
 * received.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RecordingFrontend.h"
#include "engine/CatalogueSearch.h"
#include "storage/CodePage.h"

using namespace orvel;
using orvel::testing::RecordingFrontend;

namespace {

struct Loaded {
  FunctionCatalogue catalogue;
  RecordingFrontend frontend;
  explicit Loaded(const std::string& text) { LoadFunctionCatalogueText(catalogue, frontend, text); }
  // Entries are 1-based: slots 1 to count hold them, so index 0 is never collected.
  std::vector<std::u32string> Names() const {
    std::vector<std::u32string> names;
    for (int i = 1; i <= catalogue.count; ++i) names.push_back(catalogue.names[i]);
    return names;
  }
};

}  // namespace

TEST(FunctionCatalogue, EntriesGroupsAndTheEmptyLine) {
  // The apostrophe line is skipped. G or g sets a group name, and the empty number here also lands
  // on group 0, so the later g line replaces the first. The description keeps its comma but is cut
  // at an apostrophe. The = line and the S line give neither an entry nor a message, and the empty
  // line stops reading, so SIN is never read.
  Loaded loaded(
      "' comment line\r\n"
      "G,0,All functions,\r\n"
      "*,1,ABS(x),absolute value, of x\r\n"
      "*,12,LOG(x),logarithm' cut here\r\n"
      "g,,Zero again,\r\n"
      "=====\r\n"
      "S,skip\r\n"
      "\r\n"
      "*,1,SIN(x),never read\r\n");
  EXPECT_EQ(loaded.Names(), (std::vector<std::u32string>{U"ABS(x)", U"LOG(x)"}));
  const auto& entries = loaded.catalogue.entries;
  EXPECT_EQ(entries[1].description, U"absolute value, of x");
  EXPECT_EQ(entries[1].group, U"1");
  EXPECT_EQ(entries[1].marker, U"*");
  EXPECT_EQ(entries[2].description, U"logarithm");
  EXPECT_EQ(entries[2].group, U"12");
  EXPECT_EQ(loaded.catalogue.groupNames[0], U"Zero again");
  EXPECT_TRUE(loaded.frontend.messages.empty());
}

TEST(FunctionCatalogue, OrderMessagesAndTheReferenceName) {
  // Names must rise in case-blind order. log(x) ties with LOG(x) and ABS comes before it, so both
  // are refused, as are the empty name and the line with too few fields. SIN still follows LOG and
  // is kept.
  Loaded loaded(
      "*,1,LOG(x),a\n"
      "*,1,log(x),same but for case\n"
      "*,1,ABS(x),before\n"
      "*,1,,empty\n"
      "*,1,SIN(x),after\n"
      "*,1,two\n");
  EXPECT_EQ(loaded.Names(), (std::vector<std::u32string>{U"LOG(x)", U"SIN(x)"}));
  // The first message is the order heading. messages[1] and messages[7] are the details for the
  // first and last refused lines: the raw line in brackets followed by fields in parentheses.
  ASSERT_EQ(loaded.frontend.messages.size(), 8u);
  EXPECT_EQ(loaded.frontend.messages[0], U"?? [ORVEL.CSV]ファイルの関数順序が不正 ??");
  EXPECT_EQ(loaded.frontend.messages[1], U"[*,1,log(x),same but for case](log(x)) (same but for case) (1) (*)");
  EXPECT_EQ(loaded.frontend.messages[7], U"[*,1,two]() (*,1,two) (1) (*)");
}

TEST(FunctionCatalogue, GroupAndInvalidLineMessages) {
  // Groups 10 and -1 each give the group-name message. G,3 without its trailing field gives no
  // message and leaves group 3 empty. The unknown kind X is echoed in parentheses and then gets
  // the invalid-data message.
  Loaded loaded("G,10,Ten,\nG,-1,Minus,\nG,3,NoComma\nX,what\n");
  EXPECT_EQ(loaded.frontend.messages,
            (std::vector<std::u32string>{U"?? 関数名ファイルのグループ名が不正 ??",
                                         U"?? 関数名ファイルのグループ名が不正 ??",
                                         U"(X,what)",
                                         U"?? 関数名ファイルに不正なデータがあります ??"}));
  EXPECT_EQ(loaded.catalogue.groupNames[3], U"");
}

TEST(FunctionCatalogue, PrefixLookup) {
  Loaded loaded("*,1,LOG(x),\n*,1,LOG10(x),\n*,1,LOGH(x),\n*,1,SIN(x),\n" + EncodeCp932(U"*,1,升_M3(x),\n"));
  // A query ending in ( is compared, without case, against the name up to its (, and the result is
  // the entry index or 0. LOGB( and LO( fail because the part before ( must match whole, not just
  // begin alike. An empty catalogue gives 0.
  EXPECT_GT(FindCatalogueName(loaded.catalogue, U"LOG("), 0);
  EXPECT_EQ(loaded.catalogue.names[FindCatalogueName(loaded.catalogue, U"log(")], U"LOG(x)");
  EXPECT_EQ(loaded.catalogue.names[FindCatalogueName(loaded.catalogue, U"LOGH(")], U"LOGH(x)");
  EXPECT_EQ(FindCatalogueName(loaded.catalogue, U"LOGB("), 0);
  EXPECT_EQ(FindCatalogueName(loaded.catalogue, U"LO("), 0);
  EXPECT_GT(FindCatalogueName(loaded.catalogue, U"升_m3("), 0);
  EXPECT_EQ(FindCatalogueName(FunctionCatalogue{}, U"SIN("), 0);
}

TEST(FunctionCatalogue, CodePageAndMissingFile) {
  FunctionCatalogue catalogue;
  RecordingFrontend frontend;
  // The line's bytes are CP932, and the loader decodes them to the same UTF-32 text.
  std::string line = "*,7," + EncodeCp932(U"尺_M(尺)") + "," + EncodeCp932(U"尺をメートルに換算") + "\r\n";
  LoadFunctionCatalogueText(catalogue, frontend, line);
  ASSERT_EQ(catalogue.count, 1);
  EXPECT_EQ(catalogue.names[1], U"尺_M(尺)");

  // A missing file gives one message and leaves the catalogue it was handed unchanged. Passing
  // true as the last argument silences that message.
  LoadFunctionCatalogue(catalogue, frontend, "/nonexistent/ORVEL.CSV");
  EXPECT_EQ(frontend.messages, std::vector<std::u32string>{U"[ORVEL.CSV]が開けません。ORVEL.CSV"});
  EXPECT_EQ(catalogue.count, 1);  // kept what it had
  frontend.messages.clear();
  LoadFunctionCatalogue(catalogue, frontend, "/nonexistent/ORVEL.CSV", true);
  EXPECT_TRUE(frontend.messages.empty());
}

// A catalogue file up to the bound is read; one past it is not read at all
// (a huge file would hold up the start and fill the memory), and that is
// said even when the missing file would not be.
TEST(FunctionCatalogue, AFileBeyondTheBoundIsReportedAndNotRead) {
  // The process id in the name keeps parallel runs from sharing the file.
  const auto file = std::filesystem::temp_directory_path() / ("orvel-catalogue-" + std::to_string(::getpid()));
  const std::string entry = "*,1,SIN(x),sine\r\n\r\n";  // an empty line ends the catalogue
  for (bool quiet : {false, true}) {
    FunctionCatalogue catalogue;
    RecordingFrontend frontend;
    std::ofstream(file, std::ios::binary) << entry;
    // resize_file pads with zero bytes after the entry. The blank line before the padding ends
    // reading, so the padding is never parsed.
    std::filesystem::resize_file(file, kCatalogueFileLimit);
    LoadFunctionCatalogue(catalogue, frontend, file, quiet);
    EXPECT_TRUE(frontend.messages.empty());
    EXPECT_EQ(catalogue.count, 1);

    std::filesystem::resize_file(file, kCatalogueFileLimit + 1);
    // count is reset so that a 0 after the second load shows nothing was read. The size message is
    // given even when quiet is true.
    catalogue.count = 0;
    LoadFunctionCatalogue(catalogue, frontend, file, quiet);
    EXPECT_EQ(frontend.messages, std::vector<std::u32string>{U"[ORVEL.CSV]が大きすぎて読み込めません（1 MB まで）。"});
    EXPECT_EQ(catalogue.count, 0);
  }
  std::filesystem::remove(file);
}

// The shipped file must load with no message and must name all ten groups, 0 to 9.
TEST(FunctionCatalogue, ShippedFileIsCleanAndSorted) {
  FunctionCatalogue catalogue;
  RecordingFrontend frontend;
  LoadFunctionCatalogue(catalogue, frontend, std::string(ORVEL_SOURCE_DATA) + "/ORVEL.CSV");
  EXPECT_TRUE(frontend.messages.empty());
  for (int g = 0; g < 10; ++g) EXPECT_FALSE(catalogue.groupNames[g].empty()) << g;
}
