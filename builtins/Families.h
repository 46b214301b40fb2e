// The families of built-in functions. Each family is one source file with one
// table of names; adding a family means adding its file and one line to
// kFamilies in BuiltinLibrary.cpp.
#pragma once

#include <span>

#include "builtins/BuiltinCall.h"

namespace orvel {

std::span<const BuiltinEntry> ElementaryFunctions();
std::span<const BuiltinEntry> StatisticsFunctions();
std::span<const BuiltinEntry> DateFunctions();
std::span<const BuiltinEntry> FinanceFunctions();
std::span<const BuiltinEntry> UnitFunctions();
std::span<const BuiltinEntry> IntegerFunctions();
std::span<const BuiltinEntry> DistributionFunctions();

}  // namespace orvel
