// The help window without Qt: where the help pages are, the search over the
// function catalogue, and where a function's entry is in the pages. The
// window (ui/qt/HelpWindow) only shows pages and lists.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CalculatorState.h"

namespace orvel {

// The contents page of the help folder.
inline constexpr std::string_view kHelpContentsPage = "index.html";

// The help folder shipped with the program (the data folder's "help").
std::filesystem::path ShippedHelpFolder();

// The help folder: "help" in the folder the program was started in when it
// holds the contents page, else `shipped` when it does; empty when neither
// has it. The file dialog never moves this.
std::filesystem::path FindHelpFolder(std::u32string_view startDirectory,
                                     const std::filesystem::path& shipped = ShippedHelpFolder());

// The largest help page read, a hundred times the largest shipped one.
inline constexpr size_t kHelpPageLimit = 4u << 20;

// A help page's (or picture's) bytes: only a regular file, opened without
// blocking, so that a pipe in a page's place cannot hold the window up, and
// of at most kHelpPageLimit bytes, so that a link to a device or a huge file
// cannot fill the memory. Nothing for anything else.
std::optional<std::string> ReadHelpPage(const std::filesystem::path& page);

// The text the help window shows when there is no help folder.
std::u32string MissingHelpText(std::u32string_view startDirectory);

// The catalogue entries (1..count) that the words of `query` all occur in,
// each in the name or the description, letters without case. The name
// equal to the query comes first, then names that begin with it, then names
// that hold it, then the rest, each in catalogue order. A blank query finds
// nothing.
std::vector<int> SearchFunctions(const FunctionCatalogue& catalogue, std::u32string_view query);

// Where the help's pages have their anchors: the capitalised anchor name to
// the page that holds it (the first page in name order when two do).
struct HelpLocation {
  std::filesystem::path page;  // relative to the help folder
  std::string anchor;
};
class HelpAnchors {
 public:
  // Every id="..." and name="..." of the folder's .html pages.
  static HelpAnchors OfFolder(const std::filesystem::path& folder);
  void AddPage(const std::filesystem::path& page, std::string_view html);

  // A function's entry: the anchor named as the function, or as the
  // function after a prefix and "-" or ":" (as "fn-SIN"), letters without
  // case. ("_" belongs to names such as A_CM, so it is no separator.)
  std::optional<HelpLocation> FunctionEntry(std::u32string_view functionName) const;
  bool Empty() const { return byName_.empty(); }

 private:
  std::map<std::string, HelpLocation> byName_;      // capitalised anchor
  std::map<std::string, HelpLocation> byPrefixed_;  // capitalised text after the first separator
};

}  // namespace orvel
