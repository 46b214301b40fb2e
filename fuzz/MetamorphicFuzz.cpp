// The calculator against itself, driven by the fuzzer's bytes: blanks and
// commas anywhere, a string variable with blanks holding a formula's tail,
// and the user-function expansion against the plain one. A difference
// stops the run with both sides printed.
#include <cstdio>
#include <cstdlib>

#include "../tests/Metamorphic.h"

using namespace orvel::testing::metamorphic;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  ByteChoices choices(data + 1, size - 1);
  std::optional<std::string> fault;
  switch (data[0] % 3) {
    case 0: fault = CheckSeparators(choices); break;
    case 1: fault = CheckStringVariable(choices); break;
    default: fault = CheckExpansion(choices); break;
  }
  if (fault) {
    std::fprintf(stderr, "%s\n", fault->c_str());
    std::abort();
  }
  return 0;
}
