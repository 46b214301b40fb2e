// The catalogue of built-in function names: which names formulas may call,
// with their templates, descriptions and groups for the function panel.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "engine/CalculatorState.h"
#include "engine/Frontend.h"

namespace orvel {

// The largest catalogue file read: 1,024 entries of a kilobyte each. A
// larger file is no catalogue of ours, and reading it would hold up the
// start and fill the memory.
inline constexpr size_t kCatalogueFileLimit = 1024 * 1024;

// Reads the catalogue file, replacing what the catalogue held. A file that
// cannot be opened is reported (unless quiet) and leaves the catalogue as it
// was; so does a file beyond kCatalogueFileLimit, reported even when quiet.
void LoadFunctionCatalogue(FunctionCatalogue& catalogue, Frontend& frontend,
                           const std::filesystem::path& file, bool quiet = false);

// Loads from bytes already read (the fuzz target and the tests use it).
void LoadFunctionCatalogueText(FunctionCatalogue& catalogue, Frontend& frontend,
                               std::string_view bytes);

// The program's data folder: <prefix>/share/orvel beside an installed
// <prefix>/bin/orvel, else the data folder of the build.
std::filesystem::path DataFolder();

// The shipped data file of that name: the current directory first, then the
// program's data folder.
std::filesystem::path FindDataFile(std::string_view name);

}  // namespace orvel
