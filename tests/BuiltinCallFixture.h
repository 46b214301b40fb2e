// Calls of the built-in functions as the evaluator makes them: the bracket's
// values in cells 1..n of the argument table, the last of them handed in as
// the value, the angle factors of the user's unit.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "builtins/BuiltinCall.h"
#include "engine/Text.h"

namespace orvel::testing {

enum class Angle { Radians, Degrees };

// Degrees to radians for the arguments, radians to degrees for the results.
inline constexpr double kDegreeArgument = 0.017453292519943278;
inline constexpr double kDegreeResult = 57.29577951308238;

// A bracket's values, written as a braced list or held in a vector.
class Arguments {
 public:
  Arguments(std::initializer_list<double> values) : values_(values.begin(), values.size()) {}
  Arguments(const std::vector<double>& values) : values_(values) {}
  std::span<const double> values() const { return values_; }

 private:
  std::span<const double> values_;
};

// What a call gave: its result, or the kind it failed with.
struct BuiltinOutcome {
  double value = 0;
  std::optional<BuiltinErrorKind> error;
};

// The calculator's side of the calls. The statistics table and the
// generator live as long as the caller, so a regression is seen by a later
// estimate and RND goes on with its sequence.
struct BuiltinCaller {
  ArgumentTable args;
  double value = 0;  // handed in; afterwards what the function left in it
  StatisticsTable statistics;
  RandomGenerator random;

  // The arguments in cells 1..n, the cells of the call before cleared (those
  // above its count are 0 already); the last argument (0 when there is none)
  // is handed in.
  void Prepare(Arguments arguments) {
    for (int i = 1; i <= args.count; ++i) args.cell[static_cast<size_t>(i)] = 0;
    args.count = 0;
    value = 0;
    for (double v : arguments.values()) args.cell[static_cast<size_t>(++args.count)] = value = v;
  }

  // The table and the value as they stand; a failure throws BuiltinError.
  double Evaluate(std::u32string_view name, Angle angle = Angle::Radians) {
    const bool degrees = angle == Angle::Degrees;
    return EvaluateBuiltin(name, value, args, degrees ? kDegreeArgument : 1.0,
                           degrees ? kDegreeResult : 1.0, statistics, random);
  }

  BuiltinOutcome Try(std::u32string_view name, Angle angle = Angle::Radians) {
    BuiltinOutcome outcome;
    try {
      outcome.value = Evaluate(name, angle);
    } catch (const BuiltinError& error) {
      outcome.error = error.kind;
    }
    return outcome;
  }

  double Call(std::u32string_view name, Arguments arguments, Angle angle = Angle::Radians) {
    Prepare(arguments);
    return Evaluate(name, angle);
  }

  // The kind the call fails with, or nothing when it returns.
  std::optional<BuiltinErrorKind> FailureOf(std::u32string_view name, Arguments arguments,
                                            Angle angle = Angle::Radians) {
    Prepare(arguments);
    return Try(name, angle).error;
  }
};

// A fixture whose calls share one calculator for the whole test.
class BuiltinCallTest : public ::testing::Test, public BuiltinCaller {};

// One call on a calculator of its own.
inline BuiltinOutcome CallBuiltin(std::u32string_view name, Arguments arguments,
                                  Angle angle = Angle::Radians) {
  BuiltinCaller caller;
  caller.Prepare(arguments);
  return caller.Try(name, angle);
}

// The result of a call that is expected to succeed.
inline double BuiltinValue(std::u32string_view name, Arguments arguments,
                           Angle angle = Angle::Radians) {
  const BuiltinOutcome outcome = CallBuiltin(name, arguments, angle);
  EXPECT_FALSE(outcome.error.has_value())
      << ToUtf8(name) << " failed with kind " << static_cast<int>(*outcome.error);
  return outcome.value;
}

// NAME(a;b;...) for messages.
inline std::string DescribeCall(std::u32string_view name, Arguments arguments) {
  std::string text = ToUtf8(name) + "(";
  const char* separator = "";
  for (double a : arguments.values()) {
    text += separator + std::to_string(a);
    separator = ";";
  }
  return text + ")";
}

}  // namespace orvel::testing
