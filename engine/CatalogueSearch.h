// Finding a call in the loaded catalogue of built-in function names.
#pragma once

#include <string_view>

#include "engine/CalculatorState.h"

namespace orvel {

// Index 1..count of an entry whose template begins with `sought`, 0 if none:
// a binary search over the sorted templates comparing only their first
// characters, so "LOG(" finds LOG and not LOGH.
int FindCatalogueName(const FunctionCatalogue& catalogue, std::u32string_view sought);

}  // namespace orvel
