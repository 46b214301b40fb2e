// The help pages shipped with the program: a reference entry for every
// built-in function of the catalogue, and links that lead somewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "RecordingFrontend.h"
#include "engine/CatalogueSearch.h"

namespace {

// The help pages are read from the data folder of the source tree.
const std::filesystem::path kHelp = std::filesystem::path(ORVEL_SOURCE_DATA) / "help";

// Every page of the help folder by file name.
std::map<std::string, std::string> ReadPages() {
  // Only .html files are read, whole and as bytes, and they are keyed by file name, the same form
  // an href uses.
  std::map<std::string, std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(kHelp)) {
    if (entry.path().extension() != ".html") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    pages[entry.path().filename().string()] = text.str();
  }
  return pages;
}

}  // namespace

TEST(HelpPages, EveryBuiltinFunctionHasAnEntry) {
  orvel::CalculatorState state;
  orvel::testing::RecordingFrontend frontend;
  orvel::LoadFunctionCatalogue(state.Catalogue, frontend, std::filesystem::path(ORVEL_SOURCE_DATA) / "ORVEL.CSV");
  // The shipped catalogue holds exactly 500 entries, so a change in its size fails here before the
  // per-name checks.
  ASSERT_EQ(state.Catalogue.count, 500);
  std::string reference;
  // All functions-* pages are joined into one text, so an entry may sit on any of them.
  for (const auto& [name, text] : ReadPages())
    if (name.starts_with("functions-")) reference += text;
  for (int i = 1; i <= state.Catalogue.count; ++i) {
    // TemplateName takes the name in front of the argument list, such as SIN from SIN(x), and each
    // name needs a <dt id="f-NAME"> entry.
    std::string name = orvel::ToUtf8(orvel::TemplateName(state.Catalogue.names[static_cast<size_t>(i)]));
    EXPECT_NE(reference.find("<dt id=\"f-" + name + "\">"), std::string::npos) << name;
  }
}

TEST(HelpPages, EveryLinkReachesAPageAndItsAnchor) {
  std::map<std::string, std::string> pages = ReadPages();
  for (const char* page : {"index.html", "formula.html", "display.html", "keyboard.html", "files.html",
                           "voice.html", "functions.html"})
    EXPECT_TRUE(pages.count(page)) << page;
  // Group 1 is the page before any #, and group 3 is the anchor after it. An href of only #anchor
  // leaves group 1 empty, which means the same page.
  const std::regex link("href=\"([^\"#]*)(#([^\"]*))?\"");
  for (const auto& [name, text] : pages) {
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
      std::string target = (*it)[1].str().empty() ? name : (*it)[1].str();
      // help.css is the only target that is not a page; it is checked as a file at the end.
      if (target == "help.css") continue;
      auto page = pages.find(target);
      ASSERT_NE(page, pages.end()) << name << " -> " << target;
      if ((*it)[3].matched) {
        // The anchor only needs id="value" with that exact value somewhere on the target page.
        EXPECT_NE(page->second.find("id=\"" + (*it)[3].str() + "\""), std::string::npos)
            << name << " -> " << (*it)[0].str();
      }
    }
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(kHelp / "help.css"));
}
