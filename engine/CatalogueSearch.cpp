// The binary search over the loaded catalogue's sorted call templates.
#include "engine/CatalogueSearch.h"

#include "engine/Text.h"

namespace orvel {

std::u32string_view TemplateName(std::u32string_view callTemplate) {
  return callTemplate.substr(0, callTemplate.find(U'('));
}

int FindCatalogueName(const FunctionCatalogue& catalogue, std::u32string_view sought) {
  int low = 1, high = catalogue.count;
  while (high >= low) {
    // (low + high) / 2 with a half going to the even neighbour.
    int sum = low + high;
    int mid = sum / 2;
    if ((sum & 1) && (mid & 1)) ++mid;
    std::u32string_view name = catalogue.names[static_cast<size_t>(mid)];
    std::u32string_view key = name.substr(0, sought.size());
    int order = CompareText(key, sought);
    if (order > 0) high = mid - 1;
    else if (order < 0) low = mid + 1;
    else return mid;
  }
  return 0;
}

}  // namespace orvel
