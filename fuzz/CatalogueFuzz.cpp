// The catalogue loader and the lookup under arbitrary file contents. The
// loaded names are strictly ascending, and the lookup (a binary search over
// the names' first characters) agrees with a plain scan of every name: for
// each loaded name, its prefixes, the name with its bracket, and words taken
// from the input itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/CatalogueSearch.h"
#include "engine/Text.h"
#include "storage/CodePage.h"
#include "storage/FunctionCatalogue.h"

namespace {

class NullFrontend : public orvel::NullFrontend {
 public:
  void ShowMessage(std::u32string_view) override {}
  void SetInputText(std::u32string_view) override {}
};

// The plain reference: some entry whose template begins with `sought`.
bool AnyEntryBeginsWith(const orvel::FunctionCatalogue& catalogue, std::u32string_view sought) {
  for (int i = 1; i <= catalogue.count; ++i) {
    std::u32string_view name = catalogue.names[static_cast<size_t>(i)];
    if (orvel::CompareText(name.substr(0, sought.size()), sought) == 0) return true;
  }
  return false;
}

void CheckLookUp(const orvel::FunctionCatalogue& catalogue, std::u32string_view sought) {
  const int found = orvel::FindCatalogueName(catalogue, sought);
  const bool expected = AnyEntryBeginsWith(catalogue, sought);
  bool right = found == 0 ? !expected : found <= catalogue.count &&
      orvel::CompareText(std::u32string_view(catalogue.names[static_cast<size_t>(found)]).substr(0, sought.size()),
                         sought) == 0;
  if (!right) {
    std::fprintf(stderr, "the lookup of \"%s\" gave entry %d; a plain scan %s one\n", orvel::ToUtf8(sought).c_str(),
                 found, expected ? "finds" : "finds no");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One catalogue for the whole run (it holds two thousand strings), emptied
  // of what the last input put in it.
  static orvel::FunctionCatalogue* const catalogue = new orvel::FunctionCatalogue();
  for (int i = 1; i <= catalogue->count; ++i) {
    catalogue->names[static_cast<size_t>(i)].clear();
    catalogue->entries[static_cast<size_t>(i)] = {};
  }
  for (std::u32string& group : catalogue->groupNames) group.clear();
  NullFrontend frontend;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  orvel::LoadFunctionCatalogueText(*catalogue, frontend, bytes);
  for (int i = 1; i <= catalogue->count; ++i) {
    std::u32string_view name = catalogue->names[static_cast<size_t>(i)];
    if (i > 1 && orvel::CompareText(catalogue->names[static_cast<size_t>(i - 1)], name) >= 0) {
      std::fprintf(stderr, "entries %d and %d are out of order\n", i - 1, i);
      std::abort();
    }
    // Each check scans the whole catalogue: some 64 names of a long one.
    if (i % (catalogue->count / 64 + 1) != 0) continue;
    CheckLookUp(*catalogue, name);
    std::u32string_view head = orvel::TemplateName(name);
    for (size_t length = 0; length <= head.size(); ++length) CheckLookUp(*catalogue, head.substr(0, length));
    CheckLookUp(*catalogue, std::u32string(head) + U"(");
  }
  // Names the catalogue may or may not hold: the input's own words.
  const std::u32string text = orvel::DecodeCp932(bytes.substr(0, 256));
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find_first_of(U",\r\n(", at);
    if (end == std::u32string::npos) end = text.size();
    CheckLookUp(*catalogue, std::u32string_view(text).substr(at, end - at));
    at = end + 1;
  }
  return 0;
}
