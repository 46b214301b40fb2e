/*
 * Finds the help folder, reads its pages, searches the function catalogue and maps function names
 * to anchors in the pages. The help folder is the "help" folder under the start folder when it
 * holds the contents page, else the shipped one. HelpAnchors::OfFolder reads each page of a folder
 * through ReadHelpPage and indexes its anchors in AddPage. FunctionEntry then looks a name up in
 * that index.
 */
#include "ui/HelpRules.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "engine/CatalogueSearch.h"
#include "engine/Text.h"
#include "storage/FileIo.h"
#include "storage/FunctionCatalogue.h"

namespace orvel {

namespace {

bool HasContentsPage(const std::filesystem::path& folder) {
  // The error_code overload turns a missing or unreadable folder into false instead of an
  // exception.
  std::error_code error;
  return std::filesystem::is_regular_file(folder / kHelpContentsPage, error);
}

// Only ASCII a to z are raised, so the other bytes of UTF-8 text pass through unchanged.
std::string CapitalisedAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool ContainsText(std::u32string_view text, std::u32string_view word) {
  if (word.size() > text.size()) return false;
  // The window is moved one code point at a time and compared with EqualText over the word's own
  // length.
  for (size_t i = 0; i + word.size() <= text.size(); ++i)
    if (EqualText(text.substr(i, word.size()), word)) return true;
  return false;
}

std::vector<std::u32string_view> WordsOf(std::u32string_view query) {
  std::vector<std::u32string_view> words;
  for (size_t i = 0; i < query.size();) {
    size_t end = i;
    while (end < query.size() && query[end] != U' ' && query[end] != U'\u3000') ++end;
    if (end > i) words.push_back(query.substr(i, end - i));
    i = end + 1;
  }
  return words;
}

// The value of every id="..." and name="..." attribute, in order.
std::vector<std::string_view> AnchorValues(std::string_view html) {
  std::vector<std::string_view> values;
  // Each attribute is searched in its own pass, so all id values come before all name values. Only
  // a quoted value right after a blank is taken.
  for (std::string_view attribute : {std::string_view(" id="), std::string_view(" name=")}) {
    // A value whose quote is never closed takes nothing, and neither can a
    // later one in that quote; one in the other quote still counts.
    bool unclosed[2] = {false, false};
    for (size_t at = html.find(attribute); at != std::string_view::npos; at = html.find(attribute, at + 1)) {
      size_t open = at + attribute.size();
      if (open >= html.size() || (html[open] != '"' && html[open] != '\'')) continue;
      bool& quoteUnclosed = unclosed[html[open] == '"' ? 0 : 1];
      if (quoteUnclosed) continue;
      // There is no escaping: the value ends at the next quote of the kind that opened it.
      size_t close = html.find(html[open], open + 1);
      if (close == std::string_view::npos) {
        quoteUnclosed = true;
        continue;
      }
      values.push_back(html.substr(open + 1, close - open - 1));
    }
  }
  return values;
}

}  // namespace

std::filesystem::path ShippedHelpFolder() {
  return FindDataFile("help/" + std::string(kHelpContentsPage)).parent_path();
}

std::filesystem::path FindHelpFolder(std::u32string_view startDirectory, const std::filesystem::path& shipped) {
  std::filesystem::path started = std::filesystem::path(ToUtf8(startDirectory)) / "help";
  // An empty start folder is skipped, which would otherwise test a "help" folder relative to the
  // working folder. An empty path means neither folder has the contents page.
  if (!startDirectory.empty() && HasContentsPage(started)) return started;
  if (HasContentsPage(shipped)) return shipped;
  return {};
}

std::optional<std::string> ReadHelpPage(const std::filesystem::path& page) {
  FileContents contents = ReadWholeFile(page, kHelpPageLimit);
  // Any status but Read gives no page, whatever the cause.
  if (contents.status != FileReadStatus::Read) return std::nullopt;
  return std::move(contents.bytes);
}

std::u32string MissingHelpText(std::u32string_view startDirectory) {
  std::u32string text = U"ヘルプが見つかりません。\n\n「help」フォルダ（目次 ";
  text += FromUtf8(kHelpContentsPage);
  text += U"）が、起動したフォルダ ";
  text += startDirectory;
  text += U" にも、ORVEL のデータフォルダにもありません。ORVEL を入れ直してください。";
  return text;
}

std::vector<int> SearchFunctions(const FunctionCatalogue& catalogue, std::u32string_view query) {
  query = TrimView(query);
  std::vector<std::u32string_view> words = WordsOf(query);
  if (words.empty()) return {};
  std::vector<std::pair<int, int>> found;  // (rank, index)
  // The catalogue is searched from index 1 through count, so index 0 is never looked at.
  for (int i = 1; i <= catalogue.count; ++i) {
    std::u32string_view name = TemplateName(catalogue.names[static_cast<size_t>(i)]);
    std::u32string_view description = catalogue.entries[static_cast<size_t>(i)].description;
    bool all = std::all_of(words.begin(), words.end(), [&](std::u32string_view word) {
      return ContainsText(name, word) || ContainsText(description, word);
    });
    if (!all) continue;
    // The rank compares the whole trimmed query with the name; the words are not used here. With
    // the query "log", the names "log", "log10" and "antilog" rank 0, 1 and 2. An entry with "log"
    // only in its description ranks 3.
    int rank = EqualText(name, query) ? 0 : StartsWithText(name, query) ? 1 : ContainsText(name, query) ? 2 : 3;
    found.emplace_back(rank, i);
  }
  // The sort is stable, so entries of one rank keep their catalogue order.
  std::stable_sort(found.begin(), found.end(), [](auto a, auto b) { return a.first < b.first; });
  std::vector<int> indices;
  indices.reserve(found.size());
  for (auto [rank, index] : found) indices.push_back(index);
  return indices;
}

HelpAnchors HelpAnchors::OfFolder(const std::filesystem::path& folder) {
  HelpAnchors anchors;
  std::error_code error;
  std::vector<std::filesystem::path> pages;
  std::filesystem::directory_iterator it(folder, error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error))
    if (it->path().extension() == ".html") pages.push_back(it->path().filename());
  std::sort(pages.begin(), pages.end());
  for (const std::filesystem::path& page : pages)
    if (std::optional<std::string> html = ReadHelpPage(folder / page)) anchors.AddPage(page, *html);
  return anchors;
}

void HelpAnchors::AddPage(const std::filesystem::path& page, std::string_view html) {
  for (std::string_view value : AnchorValues(html)) {
    HelpLocation location{page, std::string(value)};
    std::string key = CapitalisedAscii(value);
    byName_.emplace(key, location);
    size_t separator = key.find_first_of("-:");
    // A key like "FN-SIN" is also filed under the text after its first "-" or ":", here "SIN".
    if (separator != std::string::npos) byPrefixed_.emplace(key.substr(separator + 1), location);
  }
}

std::optional<HelpLocation> HelpAnchors::FunctionEntry(std::u32string_view functionName) const {
  std::string key = CapitalisedAscii(ToUtf8(functionName));
  if (auto it = byName_.find(key); it != byName_.end()) return it->second;
  // The prefixed keys are looked at only when no anchor matches the whole name.
  if (auto it = byPrefixed_.find(key); it != byPrefixed_.end()) return it->second;
  return std::nullopt;
}

}  // namespace orvel
