// The one entry point of the built-in function library and what a call sees.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvel {

enum class BuiltinErrorKind {
  DivisionByZero,
  Overflow,
  InvalidArgument,
  IndexOutOfRange,
  TypeMismatch,
};

// Raised by a built-in function at its failing step; the evaluator shows the
// description and goes on with the value that was handed in.
struct BuiltinError {
  BuiltinErrorKind kind;
};

// The Japanese description the evaluator shows after the two line feeds.
std::u32string_view DescribeBuiltinError(BuiltinErrorKind kind);

constexpr int kArgumentSlots = 2048;

// Cells 1..2048 hold the values of the bracket that ended last; cell 0 is
// never read. Cells above the count read 0.
struct ArgumentTable {
  std::array<double, kArgumentSlots + 1> cell{};
  int16_t count = 0;
};

// Sets 0..10, items 0..32: statistics and regression results kept for the
// whole run, so that a later estimate answers from an earlier regression.
struct StatisticsTable {
  std::array<std::array<double, 33>, 11> item{};
};

// The generator behind RND: restarted only by a negative argument, never
// from the clock, so every run begins the same sequence.
struct RandomGenerator {
  uint32_t state = 0x50000u;
  double last = 0.0;
};

struct BuiltinContext {
  const ArgumentTable& args;
  // The value handed in (the bracket's last argument); most functions leave
  // it alone until the end, a few change it early and the change survives a
  // failure.
  double& value;
  double angleArgumentFactor;  // user's angle unit -> radians
  double angleResultFactor;    // radians -> user's angle unit
  StatisticsTable& statistics;
  RandomGenerator& random;

  // a1, a2 ... : cell i of the argument table (0 above the count).
  double a(int i) const;
  int n() const { return args.count; }
  double x() const { return value; }
  bool degreeMode() const { return angleArgumentFactor != 1.0; }
};

using BuiltinFunction = double (*)(BuiltinContext&);

struct BuiltinEntry {
  std::u32string_view name;  // as the catalogue spells it, capitals
  BuiltinFunction compute;
};

// Evaluates the named function. On success the result is written into
// `value` and returned; on failure a BuiltinError is thrown and `value`
// holds whatever the function left in it. A name no group holds returns the
// value unchanged.
double EvaluateBuiltin(std::u32string_view name, double& value,
                       const ArgumentTable& args, double angleArgumentFactor,
                       double angleResultFactor, StatisticsTable& statistics,
                       RandomGenerator& random);

// True when the library computes this name (case-insensitive).
bool IsBuiltinName(std::u32string_view name);

// Every name of every family, in table order (for tests and the fuzzer).
std::span<const BuiltinEntry> AllBuiltins();

}  // namespace orvel
