// The help pages' anchor scan under arbitrary pages, against a plain
// reference: every quoted value of an ` id=` or ` name=` attribute (looked
// for at every position of the page) is found again as a function's entry,
// and so is the part of it after its first "-" or ":"; a name that is
// neither finds nothing. The first byte splits the input into two pages.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "engine/Text.h"
#include "ui/HelpRules.h"

namespace {

std::string Capitalised(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The reference: each place where the attribute stands, with a quote after
// it, gives the text up to the next quote of the same kind.
void ScanAttributes(std::string_view html, std::set<std::string>& anchors) {
  for (std::string_view attribute : {std::string_view(" id="), std::string_view(" name=")}) {
    for (size_t at = 0; at + attribute.size() < html.size(); ++at) {
      if (html.substr(at, attribute.size()) != attribute) continue;
      size_t open = at + attribute.size();
      char quote = html[open];
      if (quote != '"' && quote != '\'') continue;
      size_t close = html.find(quote, open + 1);
      if (close != std::string_view::npos) anchors.insert(Capitalised(html.substr(open + 1, close - open - 1)));
    }
  }
}

// Only names that come through the conversion to text and back unchanged
// can be asked for.
bool Askable(const std::string& name) { return orvel::ToUtf8(orvel::FromUtf8(name)) == name; }

[[noreturn]] void Fail(const char* what, const std::string& name) {
  std::fprintf(stderr, "%s: \"%s\"\n", what, name.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t split = input.empty() ? 0 : data[0] % (input.size() + 1);
  const std::string_view pages[] = {input.substr(0, split), input.substr(split)};

  orvel::HelpAnchors anchors;
  std::set<std::string> named;
  for (size_t i = 0; i < 2; ++i) {
    anchors.AddPage("page-" + std::to_string(i) + ".html", pages[i]);
    ScanAttributes(pages[i], named);
  }
  std::set<std::string> prefixed;  // the part after the first separator
  for (const std::string& anchor : named) {
    size_t separator = anchor.find_first_of("-:");
    if (separator != std::string::npos) prefixed.insert(anchor.substr(separator + 1));
  }
  if (anchors.Empty() != named.empty()) Fail("the scan and the reference disagree on finding anything", "");

  for (const std::string& name : named) {
    if (!Askable(name)) continue;
    auto entry = anchors.FunctionEntry(orvel::FromUtf8(name));
    if (!entry) Fail("an anchor is not found", name);
    if (Capitalised(entry->anchor) != name) Fail("an anchor leads to another anchor", name);
  }
  for (const std::string& name : prefixed) {
    if (!Askable(name) || named.count(name)) continue;
    auto entry = anchors.FunctionEntry(orvel::FromUtf8(name));
    if (!entry) Fail("a prefixed anchor is not found", name);
    std::string anchor = Capitalised(entry->anchor);
    size_t separator = anchor.find_first_of("-:");
    if (separator == std::string::npos || anchor.substr(separator + 1) != name)
      Fail("a prefixed anchor leads to another anchor", name);
  }
  // Names that are neither: the input's first words between blanks, quotes
  // and brackets.
  for (size_t at = 0, words = 0; at < input.size() && words < 64; ++words) {
    size_t end = input.find_first_of(" \"'<>=", at);
    if (end == std::string_view::npos) end = input.size();
    std::string word = Capitalised(input.substr(at, end - at));
    at = end + 1;
    if (!Askable(word) || named.count(word) || prefixed.count(word)) continue;
    if (anchors.FunctionEntry(orvel::FromUtf8(word))) Fail("a name that is no anchor is found", word);
  }
  return 0;
}
