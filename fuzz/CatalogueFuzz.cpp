// The catalogue loader and the lookup under arbitrary file contents.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/CatalogueSearch.h"
#include "storage/FunctionCatalogue.h"

namespace {
class NullFrontend : public orvel::NullFrontend {
 public:
  void ShowMessage(std::u32string_view) override {}
  void SetInputText(std::u32string_view) override {}
};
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
    if (orvel::FindCatalogueName(*catalogue, name) == 0) __builtin_trap();
  }
  return 0;
}
