#include "builtins/Families.h"

namespace orvel {

// This family arrives with its own issue; until then it holds no names.
std::span<const BuiltinEntry> ElementaryFunctions() { return {}; }

}  // namespace orvel
