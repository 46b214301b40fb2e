#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "BuiltinCallFixture.h"
#include "builtins/BuiltinCall.h"
#include "builtins/Families.h"
#include "engine/Text.h"

using namespace orvel;
using orvel::testing::BuiltinValue;
using orvel::testing::CallBuiltin;

namespace {

// Each unit by its definition in one base unit of its group, and how closely
// the conversion constants may be held to that definition.
struct Unit {
  std::u32string_view name;
  double base;
  double tolerance = 0.0;  // beyond the group's own
};

struct Group {
  const char* title;
  int count;                  // conversions the group holds
  std::vector<Unit> units;
  double tolerance;           // relative; the table rounds to six digits and more
};

// Physical constants of the 2018 adjustment (exact since 2019). The energy
// constants of the table are older by some parts per million.
constexpr double kElectronVolt = 1.602176634e-19;   // J
constexpr double kPlanck = 6.62607015e-34;          // J s
constexpr double kLight = 299792458.0;              // m/s
constexpr double kBoltzmann = 1.380649e-23;         // J/K
constexpr double kAvogadro = 6.02214076e23;         // 1/mol
constexpr double kBohrMagneton = 9.2740100783e-24;  // J/T
constexpr double kGallon = 3.785411784e-3;          // m³, 231 cubic inches
constexpr double kShaku = 10.0 / 33.0;              // m
constexpr double kPoundForce = 0.45359237 * 9.80665;

const std::vector<Group>& Groups() {
  static const std::vector<Group> groups = {
      {"length", 66,
       {{U"A", 1e-10}, {U"CM", 0.01}, {U"FT", 0.3048}, {U"IN", 0.0254}, {U"M", 1},
        {U"KM", 1000}, {U"MILE", 1609.344}, {U"YD", 0.9144}, {U"PC", 3.0856775814913673e16},
        {U"海里", 1853.184}, {U"尺", kShaku}, {U"間", 6 * kShaku}},
       5e-6},
      {"area", 28,
       {{U"ARE", 100}, {U"M2", 1}, {U"KM2", 1e6}, {U"HA", 1e4}, {U"ACRE", 4046.8564224},
        {U"MILE2", 2589988.110336}, {U"町", 3000 * 36 * kShaku * kShaku},
        {U"坪", 36 * kShaku * kShaku}},
       6e-6},
      {"volume", 56,
       {{U"CM3", 1e-6}, {U"M3", 1}, {U"L", 1e-3}, {U"IN3", 0.0254 * 0.0254 * 0.0254},
        {U"FT3", 0.3048 * 0.3048 * 0.3048}, {U"GAL", kGallon}, {U"PINT", kGallon / 8},
        {U"BAR", 42 * kGallon}, {U"合", 2401.0 / 1331.0 * 1e-4}, {U"升", 2401.0 / 1331.0 * 1e-3}},
       5e-6},
      {"mass", 24,
       {{U"G", 1}, {U"KG", 1000}, {U"OZ", 28.349523125}, {U"LB", 453.59237}, {U"貫", 3750},
        {U"匁", 3.75}, {U"斤", 600}},
       2e-6},
      {"force", 8,
       {{U"N", 1}, {U"DYN", 1e-5}, {U"KG", 9.80665}, {U"LB", kPoundForce},
        {U"PON", 0.45359237 * 0.3048}},
       2e-6},
      {"temperature", 6, {{U"CEL", 0}, {U"FAH", 0}, {U"KEL", 0}}, 0},
      // One particle's energy, or one mole's for J, CAL and KCAL. The table's
      // calorie is about 4.186 J, between the thermochemical and the
      // international one.
      {"energy", 64,
       {{U"EV", kElectronVolt}, {U"ERG", 1e-7}, {U"CM", kPlanck * kLight * 100}, {U"HZ", kPlanck},
        {U"K", kBoltzmann}, {U"G", kBohrMagneton * 1e-4}, {U"J", 1 / kAvogadro},
        {U"CAL", 4.1868 / kAvogadro, 3e-4}, {U"KCAL", 4186.8 / kAvogadro, 3e-4}},
       1e-5},
      // The table's BTU is 1054.54 J, below the international 1055.056 J.
      {"work", 8,
       {{U"J", 1}, {U"BTU", 1055.05585262, 6e-4}, {U"KWH", 3.6e6}, {U"KGM", 9.80665},
        {U"FTLB", 0.3048 * kPoundForce}},
       1e-6},
      // Calories per hour of the international calorie; the BTU rate and the
      // two refrigeration tons are the powers the conversions name.
      {"power", 52,
       {{U"W", 1}, {U"KW", 1000}, {U"PS", 735.49875}, {U"HP", 0.3048 * kPoundForce * 550},
        {U"CAL", 4.1868 / 3600}, {U"KCAL", 4186.8 / 3600}, {U"BTU", 17.5965},
        {U"TON", 3516.8284}, {U"TONE", 3861.13}},
       1e-6},
  };
  return groups;
}

const Unit* FindUnit(const Group& group, std::u32string_view name) {
  for (const Unit& unit : group.units)
    if (unit.name == name) return &unit;
  return nullptr;
}

std::pair<std::u32string_view, std::u32string_view> SplitName(std::u32string_view name) {
  size_t bar = name.find(U'_');
  if (bar == std::u32string_view::npos) return {name, U""};
  return {name.substr(0, bar), name.substr(bar + 1)};
}

}  // namespace

// The table runs through the groups in order; each group holds its number of
// conversions, and every one of them converts between two units of its group.
TEST(UnitsTable, GroupsHoldTheirCountsInOrder) {
  std::span<const BuiltinEntry> table = UnitFunctions();
  ASSERT_EQ(table.size(), 312u);
  size_t next = 0;
  int total = 0;
  for (const Group& group : Groups()) {
    SCOPED_TRACE(group.title);
    total += group.count;
    ASSERT_LE(next + static_cast<size_t>(group.count), table.size());
    for (int i = 0; i < group.count; ++i, ++next) {
      auto [from, to] = SplitName(table[next].name);
      EXPECT_NE(FindUnit(group, from), nullptr) << ToUtf8(table[next].name);
      EXPECT_NE(FindUnit(group, to), nullptr) << ToUtf8(table[next].name);
      EXPECT_NE(from, to) << ToUtf8(table[next].name);
    }
  }
  EXPECT_EQ(total, 312);
}

TEST(UnitsTable, NamesAreUniqueAndReachTheirOwnConversion) {
  std::set<std::u32string_view> seen;
  int japaneseFirst = 0;
  for (const BuiltinEntry& entry : UnitFunctions()) {
    SCOPED_TRACE(ToUtf8(entry.name));
    EXPECT_TRUE(seen.insert(entry.name).second);
    if (entry.name[0] > 0x7F) ++japaneseFirst;
    // The name as a formula gives it finds this very row, not another family's.
    ArgumentTable args;
    args.count = 1;
    args.cell[1] = 7.25;
    double value = 7.25;
    StatisticsTable statistics;
    RandomGenerator random;
    BuiltinContext context{args, value, 1.0, 1.0, statistics, random};
    double direct = entry.compute(context);
    EXPECT_EQ(BuiltinValue(entry.name, {7.25}), direct);
  }
  EXPECT_EQ(japaneseFirst, 21);
}

// Every conversion but the temperatures against the units' definitions: a slip
// of a digit, a swapped direction or a misplaced exponent shows at once.
TEST(UnitsReference, EveryConversionAgreesWithTheUnitDefinitions) {
  for (const BuiltinEntry& entry : UnitFunctions()) {
    auto [fromName, toName] = SplitName(entry.name);
    int groupsHolding = 0;
    // KG_LB, LB_KG, CAL_KCAL and KCAL_CAL name units of two groups each, with
    // the same ratio in both; they are checked against both.
    for (const Group& group : Groups()) {
      const Unit* from = FindUnit(group, fromName);
      const Unit* to = FindUnit(group, toName);
      if (from == nullptr || to == nullptr) continue;
      ++groupsHolding;
      if (group.tolerance == 0) continue;  // temperatures: see below
      SCOPED_TRACE(std::string(group.title) + " " + ToUtf8(entry.name));
      double tolerance = group.tolerance + from->tolerance + to->tolerance;
      for (double x : {1.0, -37.5, 2.5e-7}) {
        double expected = x * from->base / to->base;
        EXPECT_NEAR(BuiltinValue(entry.name, {x}), expected, std::abs(expected) * tolerance);
      }
    }
    EXPECT_GE(groupsHolding, 1) << ToUtf8(entry.name);
  }
}

TEST(UnitsReference, TemperaturesAgreeAtTheFixedPoints) {
  // Celsius, Fahrenheit and kelvin of the same temperature.
  const double points[][3] = {
      {-273.15, -459.67, 0}, {-40, -40, 233.15}, {0, 32, 273.15},
      {36.6, 97.88, 309.75}, {100, 212, 373.15}, {1e6, 1800032, 1000273.15},
  };
  const std::pair<std::u32string_view, std::pair<int, int>> names[] = {
      {U"CEL_FAH", {0, 1}}, {U"CEL_KEL", {0, 2}}, {U"FAH_CEL", {1, 0}},
      {U"FAH_KEL", {1, 2}}, {U"KEL_CEL", {2, 0}}, {U"KEL_FAH", {2, 1}},
  };
  for (const auto& [name, fromTo] : names) {
    for (const auto& point : points) {
      double x = point[fromTo.first];
      double expected = point[fromTo.second];
      SCOPED_TRACE(ToUtf8(name) + "(" + std::to_string(x) + ")");
      EXPECT_NEAR(BuiltinValue(name, {x}), expected, 1e-9 * std::max(1.0, std::abs(expected)));
    }
  }
}

// Round values given by the conversion tables themselves come out exactly.
TEST(UnitsExamples, ExactValues) {
  struct Case {
    std::u32string_view name;
    std::initializer_list<double> args;
    double expected;
  } cases[] = {
      {U"KM_M", {1.5}, 1500},
      {U"M_KM", {1500}, 1.5},
      {U"km_m", {2}, 2000},
      {U"KM_M", {1, 2}, 2000},
      {U"CEL_FAH", {100}, 212},
      {U"FAH_CEL", {212}, 100},
      {U"CEL_KEL", {0}, 273.15},
      {U"KEL_FAH", {273.15}, 32},
      {U"坪_M2", {1}, 3.3058},
      {U"M2_坪", {3.3058}, 1},
      {U"町_ARE", {1}, 99.174},
      {U"M_A", {1}, 1e10},
      {U"A_M", {1e10}, 1},
      {U"N_DYN", {1}, 100000},
      {U"DYN_N", {100000}, 1},
      {U"HP_KW", {1}, 0.7457},
      {U"KW_HP", {0.7457}, 1},
      {U"PS_KW", {1}, 0.73549875},
      {U"KW_PS", {0.73549875}, 1},
      {U"PINT_M3", {1}, 0.000473176473},
      {U"PINT_CM3", {1}, 473.176473},
      {U"升_M3", {1}, 0.0018039},
      {U"M3_升", {0.0018039}, 1},
      {U"海里_KM", {1}, 1.853184},
      {U"貫_KG", {2}, 7.5},
      {U"FT_IN", {1}, 12},
      {U"GAL_BAR", {42}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name));
    EXPECT_EQ(BuiltinValue(c.name, c.args), c.expected);
  }
}

// A division stays a division and x ÷ a × b divides first: for these values the
// product with a folded constant would round differently.
TEST(UnitsExamples, DivisionsAreNotFoldedIntoReciprocals) {
  volatile double a = 30.48, b = 1e-8, m3ft3 = 0.028316846592;
  const double x = 3.7, y = 0.7;
  ASSERT_NE(x / a * b, x * (b / a));
  EXPECT_EQ(BuiltinValue(U"A_FT", {x}), x / a * b);
  ASSERT_NE(y / m3ft3, y * (1 / m3ft3));
  EXPECT_EQ(BuiltinValue(U"M3_FT3", {y}), y / m3ft3);
}

TEST(UnitsRobustness, ResultsBeyondTheDoubleRangeOverflow) {
  EXPECT_EQ(CallBuiltin(U"PC_A", {1e300}).error, BuiltinErrorKind::Overflow);
  EXPECT_EQ(CallBuiltin(U"M_A", {-1e300}).error, BuiltinErrorKind::Overflow);
  EXPECT_EQ(CallBuiltin(U"CEL_FAH", {1.7e308}).error, BuiltinErrorKind::Overflow);
  EXPECT_EQ(CallBuiltin(U"KEL_FAH", {-1.7e308}).error, BuiltinErrorKind::Overflow);
  EXPECT_EQ(BuiltinValue(U"A_PC", {5e-324}), 0);
}

// Every conversion, every kind of value: a finite number or an overflow.
TEST(UnitsRobustness, EveryValueGivesANumberOrAnOverflow) {
  const double values[] = {0.0,    -0.0,   1.0,   -1.0,   1e-300, -5e-324,
                           1e300,  -1e300, 1e20,  1.7976931348623157e308};
  StatisticsTable statistics;
  RandomGenerator random;
  for (const BuiltinEntry& entry : UnitFunctions()) {
    for (double v : values) {
      ArgumentTable args;
      args.count = 1;
      args.cell[1] = v;
      double value = v;
      BuiltinContext context{args, value, 1.0, 1.0, statistics, random};
      try {
        double result = entry.compute(context);
        EXPECT_TRUE(std::isfinite(result)) << ToUtf8(entry.name) << " " << v;
      } catch (const BuiltinError& error) {
        EXPECT_EQ(error.kind, BuiltinErrorKind::Overflow) << ToUtf8(entry.name) << " " << v;
      }
    }
  }
}

// The pound-force, the foot-pound and the parsec in inches, miles and yards
// were written with a wrong digit; they now agree with the definitions (and
// with the table's own parsec of 3.0856776e16 m) to ten digits.
TEST(UnitsReference, MendedConstantsAgreeToTenDigits) {
  const double poundForce = 0.45359237 * 9.80665, parsec = 3.0856776e16;
  struct Case { std::u32string_view name; double expected; } cases[] = {
      {U"LB_N", poundForce},          {U"N_LB", 1 / poundForce},
      {U"FTLB_J", 0.3048 * poundForce}, {U"J_FTLB", 1 / (0.3048 * poundForce)},
      {U"PC_IN", parsec / 0.0254},    {U"PC_MILE", parsec / 1609.344},
      {U"PC_YD", parsec / 0.9144},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(BuiltinValue(c.name, {1.0}), c.expected, c.expected * 1e-9) << ToUtf8(c.name);
}
