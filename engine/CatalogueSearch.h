// The loaded catalogue of built-in function names: the name of a call
// template, and finding a call among the templates.
#pragma once

#include <string_view>

#include "engine/CalculatorState.h"

namespace orvel {

// The name of a call template: everything before its "(".
std::u32string_view TemplateName(std::u32string_view callTemplate);

// Index 1..count of an entry whose template begins with `sought`, 0 if none:
// a binary search over the sorted templates comparing only their first
// characters, so "LOG(" finds LOG and not LOGH.
int FindCatalogueName(const FunctionCatalogue& catalogue, std::u32string_view sought);

}  // namespace orvel
