#include "engine/Engine.h"

namespace orvel {

// Until the sound table arrives the read-out is silent.
void ReadOutResult(CalculatorState&, Frontend&, std::u32string_view) {}

}  // namespace orvel
