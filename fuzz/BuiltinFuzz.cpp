// Every built-in function with arbitrary arguments: each call gives a finite
// number or one of the five error kinds, never an infinity, a NaN or a hang.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "builtins/BuiltinCall.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto names = orvel::AllBuiltins();
  if (size < 3 || names.empty()) return 0;
  const orvel::BuiltinEntry& entry = names[(data[0] | (data[1] << 8)) % names.size()];
  bool degrees = data[2] & 0x80;
  auto args = std::make_unique<orvel::ArgumentTable>();
  size_t count = data[2] & 0x1F;
  size_t at = 3;
  for (size_t i = 1; i <= count; ++i) {
    double v = 0;
    if (at + 8 <= size) {
      std::memcpy(&v, data + at, 8);
      at += 8;
    } else if (at < size) {
      v = static_cast<int8_t>(data[at++]);  // small integers are the common case
    }
    if (!std::isfinite(v)) v = 0;  // the evaluator never hands in one
    args->cell[i] = v;
  }
  args->count = static_cast<int16_t>(count);
  double value = count > 0 ? args->cell[count] : 0.0;
  auto statistics = std::make_unique<orvel::StatisticsTable>();
  orvel::RandomGenerator random;
  try {
    double r = orvel::EvaluateBuiltin(entry.name, value, *args, degrees ? 0.017453292519943278 : 1.0,
                                      degrees ? 57.29577951308238 : 1.0, *statistics, random);
    if (!std::isfinite(r) || r != value) __builtin_trap();
  } catch (const orvel::BuiltinError& error) {
    if (static_cast<int>(error.kind) < 0 || static_cast<int>(error.kind) > 4) __builtin_trap();
  }
  return 0;
}
