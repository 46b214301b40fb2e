// Every allocation of the benchmark program passes a counting operator new.
#pragma once

namespace orvel {

// How many times operator new has been called since the program started.
long AllocationsSoFar();

}  // namespace orvel
