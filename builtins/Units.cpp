// Unit conversions: 312 functions named source_target, each one row of a
// table. A row holds the name, the rule and up to two constants; the rule
// picks one small function that applies the constants to the value handed in.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "builtins/Arithmetic.h"
#include "builtins/Families.h"

namespace orvel {

namespace {

// The order of these rules is the index into kRules, so a new rule has to be placed at the same
// position in both lists. The uint8_t base keeps each row's rule to one byte. Multiply, Divide and
// DivideMultiply read the row's constants; the six temperature rules read neither a nor b.
enum class Rule : uint8_t {
  Multiply,        // x * a
  Divide,          // x / a
  DivideMultiply,  // x / a * b, divided first
  CelsiusToFahrenheit,
  CelsiusToKelvin,
  FahrenheitToCelsius,
  FahrenheitToKelvin,
  KelvinToCelsius,
  KelvinToFahrenheit,
};

// One conversion: the function name as a view over a string literal, the rule, and its constants.
// b is read only by DivideMultiply. Rows that give just a name and a rule, as the temperature rows
// do, keep a and b at 0, which their rules never read. The name views point at literals of static
// storage, so they stay valid in the constexpr tables and in the entries made from them.
struct UnitRow {
  std::u32string_view name;
  Rule rule = Rule::Multiply;
  double a = 0.0;
  double b = 0.0;
};

// The constants are written as the conversion tables give them, to the digit,
// and a division stays a division rather than a product with a reciprocal, so
// each result is the one those written steps give in double arithmetic.

// Four constants were written with a wrong digit (the pound-force with its
// reciprocal, the foot-pound, and the parsec in inches, miles and yards); they
// are given here from their definitions and the table's own parsec.
// Length: A ångström, CM, FT, IN, M, KM, MILE, YD, PC parsec, 海里 nautical mile
// of 1853.184 m, 尺 shaku (10/33 m), 間 ken (6 shaku).
constexpr auto kLength = std::to_array<UnitRow>({
    {U"A_CM",       Rule::Multiply, 1e-8},
    {U"A_FT",       Rule::DivideMultiply, 30.48, 1e-8},
    {U"A_IN",       Rule::DivideMultiply, 2.54, 1e-8},
    {U"A_M",        Rule::Multiply, 1e-10},
    {U"A_MILE",     Rule::Multiply, 6.21371e-14},
    {U"A_YD",       Rule::DivideMultiply, 91.44, 1e-8},
    {U"A_PC",       Rule::Multiply, 3.24077927e-27},
    {U"CM_A",       Rule::Multiply, 1e8},
    {U"CM_FT",      Rule::Divide, 30.48},
    {U"CM_IN",      Rule::Divide, 2.54},
    {U"CM_M",       Rule::Multiply, 0.01},
    {U"CM_MILE",    Rule::Divide, 160934.4},
    {U"CM_YD",      Rule::Divide, 91.44},
    {U"CM_PC",      Rule::Multiply, 3.24077927e-19},
    {U"FT_A",       Rule::Multiply, 3.048e9},
    {U"FT_CM",      Rule::Multiply, 30.48},
    {U"FT_IN",      Rule::Multiply, 12},
    {U"FT_M",       Rule::Multiply, 0.3048},
    {U"FT_MILE",    Rule::Divide, 5280},
    {U"FT_YD",      Rule::Divide, 3},
    {U"FT_PC",      Rule::Multiply, 9.877895215e-18},
    {U"IN_A",       Rule::Multiply, 2.54e8},
    {U"IN_CM",      Rule::Multiply, 2.54},
    {U"IN_FT",      Rule::Divide, 12},
    {U"IN_M",       Rule::Multiply, 0.0254},
    {U"IN_MILE",    Rule::Divide, 63360},
    {U"IN_YD",      Rule::Divide, 36},
    {U"IN_PC",      Rule::Multiply, 8.231579346e-19},
    {U"M_A",        Rule::Divide, 1e-10},
    {U"M_CM",       Rule::Multiply, 100},
    {U"M_FT",       Rule::Multiply, 3.28084},
    {U"M_IN",       Rule::Divide, 0.0254},
    {U"M_KM",       Rule::Multiply, 0.001},
    {U"M_MILE",     Rule::Multiply, 6.21371e-4},
    {U"M_YD",       Rule::Multiply, 1.09361},
    {U"M_PC",       Rule::Multiply, 3.24077927e-17},
    {U"M_海里",       Rule::Divide, 1853.184},
    {U"M_尺",        Rule::Divide, 0.30303030303},
    {U"M_間",        Rule::Divide, 1.8181818},
    {U"KM_M",       Rule::Multiply, 1000},
    {U"KM_海里",      Rule::Divide, 1.853184},
    {U"MILE_A",     Rule::Multiply, 1.609344e13},
    {U"MILE_CM",    Rule::Multiply, 160934.4},
    {U"MILE_FT",    Rule::Multiply, 5280},
    {U"MILE_IN",    Rule::Multiply, 63360},
    {U"MILE_M",     Rule::Multiply, 1609.344},
    {U"MILE_YD",    Rule::Multiply, 1760},
    {U"MILE_PC",    Rule::Multiply, 5.215528674e-14},
    {U"YD_A",       Rule::Multiply, 9.144e9},
    {U"YD_CM",      Rule::Multiply, 91.44},
    {U"YD_FT",      Rule::Multiply, 3},
    {U"YD_IN",      Rule::Multiply, 36},
    {U"YD_M",       Rule::Multiply, 0.9144},
    {U"YD_MILE",    Rule::Divide, 1760},
    {U"YD_PC",      Rule::Multiply, 2.963368564e-17},
    {U"PC_A",       Rule::Multiply, 3.0856776e26},
    {U"PC_CM",      Rule::Multiply, 3.0856776e18},
    {U"PC_FT",      Rule::Multiply, 1.01236145e17},
    {U"PC_IN",      Rule::Multiply, 1.214833701e18},
    {U"PC_M",       Rule::Multiply, 3.0856776e16},
    {U"PC_MILE",    Rule::Multiply, 1.917351169e13},
    {U"PC_YD",      Rule::Multiply, 3.374538058e16},
    {U"海里_M",       Rule::Multiply, 1853.184},
    {U"海里_KM",      Rule::Multiply, 1.853184},
    {U"尺_M",        Rule::Multiply, 0.30303030303},
    {U"間_M",        Rule::Multiply, 1.8181818},
});
// Each group's count is pinned so that a row added or dropped shows up at compile time, here and
// again in the total of all groups that the entry table is built from.
static_assert(kLength.size() == 66);

// Area: ARE, M2, KM2, HA, ACRE, MILE2, 町 chō (9917.4 m²), 坪 tsubo (3.3058 m²).
constexpr auto kArea = std::to_array<UnitRow>({
    {U"ARE_M2",     Rule::Multiply, 100},
    {U"ARE_HA",     Rule::Multiply, 0.01},
    {U"ARE_ACRE",   Rule::Multiply, 0.0247105},
    {U"ARE_MILE2",  Rule::Multiply, 3.86102e-5},
    {U"ARE_町",      Rule::Divide, 99.174},
    {U"M2_ARE",     Rule::Multiply, 0.01},
    {U"M2_HA",      Rule::Multiply, 1e-4},
    {U"M2_ACRE",    Rule::Divide, 4046.86},
    {U"M2_MILE2",   Rule::Divide, 2589990},
    {U"M2_町",       Rule::Divide, 9917.4},
    {U"M2_坪",       Rule::Divide, 3.3058},
    {U"KM2_HA",     Rule::Multiply, 100},
    {U"KM2_町",      Rule::Divide, 0.0099174},
    {U"HA_ARE",     Rule::Multiply, 100},
    {U"HA_M2",      Rule::Multiply, 10000},
    {U"HA_KM2",     Rule::Multiply, 0.01},
    {U"HA_町",       Rule::Divide, 0.99174},
    {U"ACRE_ARE",   Rule::Multiply, 40.4686},
    {U"ACRE_M2",    Rule::Multiply, 4046.86},
    {U"ACRE_MILE2", Rule::Divide, 640},
    {U"MILE2_ARE",  Rule::Multiply, 25899.9},
    {U"MILE2_M2",   Rule::Multiply, 2589990},
    {U"MILE2_ACRE", Rule::Multiply, 640},
    {U"町_ARE",      Rule::Multiply, 99.174},
    {U"町_M2",       Rule::Multiply, 9917.4},
    {U"町_KM2",      Rule::Multiply, 0.0099174},
    {U"町_HA",       Rule::Multiply, 0.99174},
    {U"坪_M2",       Rule::Multiply, 3.3058},
});
// The area group holds 28 rows; a change here has to be carried into the total of 312.
static_assert(kArea.size() == 28);

// Volume: CM3, M3, L, IN3, FT3, GAL US gallon, PINT US pint, BAR barrel of 42
// gallons, 合 gō (180.39 cm³), 升 shō (1803.9 cm³).
constexpr auto kVolume = std::to_array<UnitRow>({
    {U"CM3_M3",     Rule::Multiply, 1e-6},
    {U"CM3_L",      Rule::Multiply, 0.001},
    {U"CM3_IN3",    Rule::Divide, 16.387064},
    {U"CM3_FT3",    Rule::Divide, 28316.846592},
    {U"CM3_GAL",    Rule::Divide, 3785.41},
    {U"CM3_PINT",   Rule::Divide, 473.176473},
    {U"CM3_BAR",    Rule::Divide, 158987.3},
    {U"CM3_合",      Rule::Divide, 180.39},
    {U"CM3_升",      Rule::Divide, 1803.9},
    {U"M3_CM3",     Rule::Multiply, 1000000},
    {U"M3_L",       Rule::Multiply, 1000},
    {U"M3_IN3",     Rule::Multiply, 61023.7},
    {U"M3_FT3",     Rule::Divide, 0.028316846592},
    {U"M3_GAL",     Rule::Divide, 0.00378541},
    {U"M3_PINT",    Rule::Divide, 0.000473176473},
    {U"M3_BAR",     Rule::Divide, 0.1589873},
    {U"M3_合",       Rule::Divide, 1.8039e-4},
    {U"M3_升",       Rule::Divide, 0.0018039},
    {U"L_CM3",      Rule::Multiply, 1000},
    {U"L_M3",       Rule::Multiply, 0.001},
    {U"L_IN3",      Rule::Divide, 0.016387064},
    {U"L_FT3",      Rule::Divide, 28.316846592},
    {U"L_GAL",      Rule::Divide, 3.78541},
    {U"L_PINT",     Rule::Divide, 0.473176473},
    {U"L_BAR",      Rule::Divide, 158.9873},
    {U"L_合",        Rule::Divide, 0.18039},
    {U"L_升",        Rule::Divide, 1.8039},
    {U"IN3_CM3",    Rule::Multiply, 16.387064},
    {U"IN3_M3",     Rule::Multiply, 1.6387064e-5},
    {U"IN3_L",      Rule::Multiply, 0.016387064},
    {U"IN3_FT3",    Rule::Divide, 1728},
    {U"FT3_CM3",    Rule::Multiply, 28316.846592},
    {U"FT3_M3",     Rule::Multiply, 0.028316846592},
    {U"FT3_L",      Rule::Multiply, 28.316846592},
    {U"FT3_IN3",    Rule::Multiply, 1728},
    {U"GAL_CM3",    Rule::Multiply, 3785.41},
    {U"GAL_M3",     Rule::Multiply, 0.00378541},
    {U"GAL_L",      Rule::Multiply, 3.78541},
    {U"GAL_PINT",   Rule::Multiply, 8},
    {U"GAL_BAR",    Rule::Divide, 42},
    {U"PINT_CM3",   Rule::Multiply, 473.176473},
    {U"PINT_M3",    Rule::Multiply, 0.000473176473},
    {U"PINT_L",     Rule::Multiply, 0.473176473},
    {U"PINT_GAL",   Rule::Divide, 8},
    {U"PINT_BAR",   Rule::Divide, 336},
    {U"BAR_CM3",    Rule::Multiply, 158987.3},
    {U"BAR_M3",     Rule::Multiply, 0.1589873},
    {U"BAR_L",      Rule::Multiply, 158.9873},
    {U"BAR_GAL",    Rule::Multiply, 42},
    {U"BAR_PINT",   Rule::Multiply, 336},
    {U"合_CM3",      Rule::Multiply, 180.39},
    {U"合_M3",       Rule::Multiply, 1.8039e-4},
    {U"合_L",        Rule::Multiply, 0.18039},
    {U"升_CM3",      Rule::Multiply, 1803.9},
    {U"升_M3",       Rule::Multiply, 0.0018039},
    {U"升_L",        Rule::Multiply, 1.8039},
});
// The volume group holds 56 rows and adds to the total like the others.
static_assert(kVolume.size() == 56);

// Mass: G gram, KG, OZ, LB, 貫 kan (3750 g), 匁 monme (3.75 g), 斤 kin (600 g).
constexpr auto kMass = std::to_array<UnitRow>({
    {U"G_KG",       Rule::Multiply, 0.001},
    {U"G_OZ",       Rule::Multiply, 0.035274},
    {U"G_LB",       Rule::Multiply, 0.00220462},
    {U"G_貫",        Rule::Divide, 3750},
    {U"G_匁",        Rule::Divide, 3.75},
    {U"G_斤",        Rule::Divide, 600},
    {U"KG_G",       Rule::Multiply, 1000},
    {U"KG_OZ",      Rule::Multiply, 35.274},
    {U"KG_LB",      Rule::Multiply, 2.20462},
    {U"KG_貫",       Rule::Divide, 3.75},
    {U"KG_匁",       Rule::Divide, 0.00375},
    {U"KG_斤",       Rule::Divide, 0.6},
    {U"OZ_G",       Rule::Multiply, 28.3495},
    {U"OZ_KG",      Rule::Multiply, 0.0283495},
    {U"OZ_LB",      Rule::Divide, 16},
    {U"LB_G",       Rule::Multiply, 453.59237},
    {U"LB_KG",      Rule::Multiply, 0.45359237},
    {U"LB_OZ",      Rule::Multiply, 16},
    {U"貫_G",        Rule::Multiply, 3750},
    {U"貫_KG",       Rule::Multiply, 3.75},
    {U"匁_G",        Rule::Multiply, 3.75},
    {U"匁_KG",       Rule::Multiply, 0.00375},
    {U"斤_G",        Rule::Multiply, 600},
    {U"斤_KG",       Rule::Multiply, 0.6},
});
// Mass rows only. KG also appears in the force group as kilogram-force, so the whole name, not the
// unit, decides which row is used.
static_assert(kMass.size() == 24);

// Force: N, DYN, KG kilogram-force, LB pound-force, PON poundal.
constexpr auto kForce = std::to_array<UnitRow>({
    {U"N_DYN",      Rule::Multiply, 100000},
    {U"N_KG",       Rule::Multiply, 0.101971621297793},
    {U"N_LB",       Rule::Multiply, 0.224808943099711},
    {U"N_PON",      Rule::Multiply, 7.23301146432317},
    {U"DYN_N",      Rule::Divide, 100000},
    {U"KG_N",       Rule::Multiply, 9.80665},
    {U"LB_N",       Rule::Multiply, 4.4482216152605},
    {U"PON_N",      Rule::Multiply, 0.138255},
});
// Force has 8 rows. KG_N and LB_N here are distinct names from any mass row.
static_assert(kForce.size() == 8);

// Temperature: CEL, FAH, KEL; affine, so each has a rule of its own.
constexpr auto kTemperature = std::to_array<UnitRow>({
    {U"CEL_FAH",    Rule::CelsiusToFahrenheit},
    {U"CEL_KEL",    Rule::CelsiusToKelvin},
    {U"FAH_CEL",    Rule::FahrenheitToCelsius},
    {U"FAH_KEL",    Rule::FahrenheitToKelvin},
    {U"KEL_CEL",    Rule::KelvinToCelsius},
    {U"KEL_FAH",    Rule::KelvinToFahrenheit},
});
// The temperature rows carry no constants; their rules take the offsets and the scale from the
// named constants further down.
static_assert(kTemperature.size() == 6);

// Energy of one particle or one mole in the units of spectroscopy and
// thermochemistry: EV, ERG, CM wavenumber, HZ, K, G gauss through the Bohr
// magneton, J joule per mole, CAL and KCAL (kilo)calorie per mole.
constexpr auto kEnergy = std::to_array<UnitRow>({
    {U"EV_ERG",     Rule::Multiply, 1.60218e-12},
    {U"EV_CM",      Rule::Multiply, 8065.54},
    {U"EV_HZ",      Rule::Multiply, 2.41799e14},
    {U"EV_K",       Rule::Multiply, 11604.5},
    {U"EV_G",       Rule::Multiply, 1.7276e8},
    {U"EV_J",       Rule::Multiply, 96485.3},
    {U"EV_KCAL",    Rule::Multiply, 23.0492},
    {U"ERG_EV",     Rule::Multiply, 6.24151e11},
    {U"ERG_CM",     Rule::Multiply, 5.03411e15},
    {U"ERG_HZ",     Rule::Multiply, 1.50919e26},
    {U"ERG_K",      Rule::Multiply, 7.24292e15},
    {U"ERG_G",      Rule::Multiply, 1.07828e20},
    {U"ERG_J",      Rule::Multiply, 6.02214e16},
    {U"ERG_KCAL",   Rule::Multiply, 1.43862e13},
    {U"CM_EV",      Rule::Multiply, 1.23984e-4},
    {U"CM_ERG",     Rule::Multiply, 1.98645e-16},
    {U"CM_HZ",      Rule::Multiply, 2.99792e10},
    {U"CM_K",       Rule::Multiply, 1.43877},
    {U"CM_G",       Rule::Multiply, 21419.5},
    {U"CM_J",       Rule::Multiply, 11.9627},
    {U"CM_KCAL",    Rule::Multiply, 0.00285774},
    {U"HZ_EV",      Rule::Multiply, 4.13567e-15},
    {U"HZ_ERG",     Rule::Multiply, 6.62608e-27},
    {U"HZ_CM",      Rule::Multiply, 3.33564e-11},
    {U"HZ_K",       Rule::Multiply, 4.79922e-11},
    {U"HZ_G",       Rule::Multiply, 7.14478e-7},
    {U"HZ_J",       Rule::Multiply, 3.99031e-10},
    {U"HZ_KCAL",    Rule::Multiply, 9.53241e-14},
    {U"K_EV",       Rule::Multiply, 8.61738e-5},
    {U"K_ERG",      Rule::Multiply, 1.38066e-16},
    {U"K_CM",       Rule::Multiply, 0.695039},
    {U"K_HZ",       Rule::Multiply, 2.08367e10},
    {U"K_G",        Rule::Multiply, 14887.4},
    {U"K_J",        Rule::Multiply, 8.31451},
    {U"K_KCAL",     Rule::Multiply, 0.00198624},
    {U"G_EV",       Rule::Multiply, 5.78838e-9},
    {U"G_ERG",      Rule::Multiply, 9.27402e-21},
    {U"G_CM",       Rule::Multiply, 4.66864e-5},
    {U"G_HZ",       Rule::Multiply, 1399620},
    {U"G_K",        Rule::Multiply, 6.7171e-5},
    {U"G_J",        Rule::Multiply, 5.58494e-4},
    {U"G_KCAL",     Rule::Multiply, 1.33418e-7},
    {U"J_EV",       Rule::Multiply, 1.03643e-5},
    {U"J_ERG",      Rule::Multiply, 1.66054e-17},
    {U"J_CM",       Rule::Multiply, 0.0835934},
    {U"J_HZ",       Rule::Multiply, 2.50607e9},
    {U"J_K",        Rule::Multiply, 0.120272},
    {U"J_G",        Rule::Multiply, 1790.53},
    {U"J_CAL",      Rule::Multiply, 0.238889},
    {U"J_KCAL",     Rule::Multiply, 2.38889e-4},
    {U"CAL_EV",     Rule::Multiply, 4.33854e-5},
    {U"CAL_ERG",    Rule::Multiply, 6.9511e-17},
    {U"CAL_CM",     Rule::Multiply, 0.349926},
    {U"CAL_HZ",     Rule::Multiply, 1.04905e10},
    {U"CAL_K",      Rule::Multiply, 0.503463},
    {U"CAL_G",      Rule::Multiply, 7495.25},
    {U"CAL_J",      Rule::Multiply, 4.18605},
    {U"KCAL_EV",    Rule::Multiply, 0.0433854},
    {U"KCAL_ERG",   Rule::Multiply, 6.9511e-14},
    {U"KCAL_CM",    Rule::Multiply, 349.926},
    {U"KCAL_HZ",    Rule::Multiply, 1.04905e13},
    {U"KCAL_K",     Rule::Multiply, 503.463},
    {U"KCAL_G",     Rule::Multiply, 7495250},
    {U"KCAL_J",     Rule::Multiply, 4186.05},
});
// The energy group uses prefixes that other groups use for other units: CM is a wavenumber here
// but a length in CM_M, and G is gauss here but a gram in G_KG. Each name is one row, so these do
// not clash.
static_assert(kEnergy.size() == 64);

// Work: J, BTU, KWH, KGM kilogram-force metre, FTLB foot-pound.
constexpr auto kWork = std::to_array<UnitRow>({
    {U"J_BTU",      Rule::Divide, 1054.54},
    {U"J_KWH",      Rule::Divide, 3600000},
    {U"J_KGM",      Rule::Divide, 9.80665},
    {U"J_FTLB",     Rule::Divide, 1.3558179483314},
    {U"BTU_J",      Rule::Multiply, 1054.54},
    {U"KWH_J",      Rule::Multiply, 3600000},
    {U"KGM_J",      Rule::Multiply, 9.80665},
    {U"FTLB_J",     Rule::Multiply, 1.3558179483314},
});
// Work has 8 rows, four conversions each way, each pair using the same constant once as a divisor
// and once as a factor.
static_assert(kWork.size() == 8);

// Power: W, KW, PS metric horsepower, HP, CAL and KCAL (kilo)calorie per hour,
// BTU (17.5965 W), TON refrigeration ton (3516.8284 W), TONE Japanese
// refrigeration ton (3861.13 W).
constexpr auto kPower = std::to_array<UnitRow>({
    {U"W_KW",       Rule::Multiply, 0.001},
    {U"W_PS",       Rule::Divide, 735.49875},
    {U"W_HP",       Rule::Divide, 745.7},
    {U"W_CAL",      Rule::Divide, 0.001163},
    {U"W_KCAL",     Rule::Divide, 1.163},
    {U"W_BTU",      Rule::Divide, 17.5965},
    {U"W_TON",      Rule::Divide, 3516.8284},
    {U"W_TONE",     Rule::Divide, 3861.13},
    {U"KW_W",       Rule::Multiply, 1000},
    {U"KW_PS",      Rule::Divide, 0.73549875},
    {U"KW_HP",      Rule::Divide, 0.7457},
    {U"KW_CAL",     Rule::Divide, 1.163e-6},
    {U"KW_KCAL",    Rule::Divide, 0.001163},
    {U"KW_BTU",     Rule::Divide, 0.0175965},
    {U"KW_TON",     Rule::Divide, 3.5168284},
    {U"KW_TONE",    Rule::Divide, 3.86113},
    {U"PS_W",       Rule::Multiply, 735.49875},
    {U"PS_KW",      Rule::Multiply, 0.73549875},
    {U"PS_CAL",     Rule::Multiply, 632415.090283749},
    {U"PS_KCAL",    Rule::Multiply, 632.415090283749},
    {U"HP_W",       Rule::Multiply, 745.7},
    {U"HP_KW",      Rule::Multiply, 0.7457},
    {U"HP_CAL",     Rule::Multiply, 641186.586414445},
    {U"HP_KCAL",    Rule::Multiply, 641.186586414445},
    {U"CAL_W",      Rule::Multiply, 0.001163},
    {U"CAL_KW",     Rule::Multiply, 1.163e-6},
    {U"CAL_PS",     Rule::Multiply, 1.581239940924e-6},
    {U"CAL_HP",     Rule::Multiply, 1.559608421617e-6},
    {U"CAL_KCAL",   Rule::Multiply, 0.001},
    {U"CAL_BTU",    Rule::Multiply, 6.6092688886995e-5},
    {U"CAL_TON",    Rule::Multiply, 3.30695691607e-7},
    {U"CAL_TONE",   Rule::Multiply, 3.01207159562e-7},
    {U"KCAL_W",     Rule::Multiply, 1.163},
    {U"KCAL_KW",    Rule::Multiply, 0.001163},
    {U"KCAL_PS",    Rule::Multiply, 0.001581239940924},
    {U"KCAL_HP",    Rule::Multiply, 0.001559608421617},
    {U"KCAL_CAL",   Rule::Multiply, 1000},
    {U"KCAL_BTU",   Rule::Multiply, 0.066092688886995},
    {U"KCAL_TON",   Rule::Multiply, 0.000330695691607},
    {U"KCAL_TONE",  Rule::Multiply, 0.000301207159562},
    {U"BTU_W",      Rule::Multiply, 17.5965},
    {U"BTU_KW",     Rule::Multiply, 0.0175965},
    {U"BTU_CAL",    Rule::Multiply, 15130.2665520206},
    {U"BTU_KCAL",   Rule::Multiply, 15.1302665520206},
    {U"TON_W",      Rule::Multiply, 3516.8284},
    {U"TON_KW",     Rule::Multiply, 3.5168284},
    {U"TON_CAL",    Rule::Multiply, 3023928.11693895},
    {U"TON_KCAL",   Rule::Multiply, 3023.92811693895},
    {U"TONE_W",     Rule::Multiply, 3861.13},
    {U"TONE_KW",    Rule::Multiply, 3.86113},
    {U"TONE_CAL",   Rule::Multiply, 3319974.20464316},
    {U"TONE_KCAL",  Rule::Multiply, 3319.97420464316},
});
// Power has 52 rows, the last group. Its rows end the joined table at index 311.
static_assert(kPower.size() == 52);

// The temperature scales meet at these points; the formulas below keep the
// order of operations in which they are written, so KEL_FAH(273.15) is 32.
constexpr double kKelvinAtZeroCelsius = 273.15;
// The Fahrenheit reading at 0 °C, added after scaling in the Celsius-to-Fahrenheit direction and
// subtracted before it in the other.
constexpr double kFahrenheitAtZeroCelsius = 32;
// Fahrenheit degrees per kelvin, which is also per Celsius degree. CEL_FAH(100) is 100 * 1.8 + 32
// = 212, and CEL_FAH(-40) is -72 + 32 = -40.
constexpr double kFahrenheitPerKelvin = 1.8;

// Each result goes through Finite, so a value pushed past the double range fails as an overflow
// instead of returning an infinity. Every Divide row in the tables has a nonzero a. M_A, for
// example, divides by 1e-10, so 1 m gives 1e10 Å.
double Multiply(const UnitRow& row, double x) { return Finite(x * row.a); }
double Divide(const UnitRow& row, double x) { return Finite(x / row.a); }
// Divided first, then multiplied, as the rows are written. A_FT(30.48) is 30.48 / 30.48 * 1e-8 =
// 1e-8 ft. Multiplying first would round differently for other inputs.
double DivideMultiply(const UnitRow& row, double x) { return Finite(x / row.a * row.b); }

// CEL_FAH(37) is 37 * 1.8 + 32, about 98.6. The unused row parameter keeps the shape that kRules
// requires.
double CelsiusToFahrenheit(const UnitRow&, double x) {
  return Finite(x * kFahrenheitPerKelvin + kFahrenheitAtZeroCelsius);
}
// CEL_KEL(0) is 273.15, and CEL_KEL(-273.15) is 0.
double CelsiusToKelvin(const UnitRow&, double x) { return Finite(x + kKelvinAtZeroCelsius); }
// The offset is subtracted before the division. FAH_CEL(212) is 180 / 1.8, about 100, and
// FAH_CEL(32) is exactly 0.
double FahrenheitToCelsius(const UnitRow&, double x) {
  return Finite((x - kFahrenheitAtZeroCelsius) / kFahrenheitPerKelvin);
}
// The kelvin offset is added after the Celsius value is formed, in the written order. FAH_KEL(32)
// is 273.15 + 0 = 273.15.
double FahrenheitToKelvin(const UnitRow&, double x) {
  return Finite(kKelvinAtZeroCelsius + (x - kFahrenheitAtZeroCelsius) / kFahrenheitPerKelvin);
}
// KEL_CEL(0) is -273.15. Negative kelvin inputs are taken as they are, with no range check.
double KelvinToCelsius(const UnitRow&, double x) { return Finite(x - kKelvinAtZeroCelsius); }
// KEL_FAH(0) is -273.15 * 1.8 + 32, about -459.67.
double KelvinToFahrenheit(const UnitRow&, double x) {
  return Finite((x - kKelvinAtZeroCelsius) * kFahrenheitPerKelvin + kFahrenheitAtZeroCelsius);
}

using RuleFunction = double (*)(const UnitRow&, double);

// Indexed by Rule, in its order.
constexpr RuleFunction kRules[] = {
    Multiply,
    Divide,
    DivideMultiply,
    CelsiusToFahrenheit,
    CelsiusToKelvin,
    FahrenheitToCelsius,
    FahrenheitToKelvin,
    KelvinToCelsius,
    KelvinToFahrenheit,
};
// Only the count is checked here. That each function sits at its rule's position has to be kept by
// hand.
static_assert(std::size(kRules) == static_cast<size_t>(Rule::KelvinToFahrenheit) + 1);

// Concatenates the groups into one array whose size is the sum of their sizes. The comma fold runs
// left to right, so each group lands after the ones before it. A row's index is therefore its
// group's offset plus its place in the group: ARE_M2, the first area row, lands at index 66.
template <size_t... N>
constexpr std::array<UnitRow, (N + ...)> Join(const std::array<UnitRow, N>&... groups) {
  // The array is value-initialised so that every row has a value before the copies overwrite it,
  // as a constant expression requires.
  std::array<UnitRow, (N + ...)> all{};
  // Running offset of the next free row, advanced by each group's size after that group is copied.
  size_t next = 0;
  ((std::copy(groups.begin(), groups.end(), all.begin() + static_cast<std::ptrdiff_t>(next)),
    next += N),
   ...);
  // Once the last group is copied, next equals the full size, so every row has come from some
  // group.
  return all;
}

// The groups one after the other, in the order of the conversion tables.
constexpr auto kUnits =
    Join(kLength, kArea, kVolume, kMass, kForce, kTemperature, kEnergy, kWork, kPower);
// 66 + 28 + 56 + 24 + 8 + 6 + 64 + 8 + 52 = 312. This total is also the number of ConvertUnit
// instances and entries generated below.
static_assert(kUnits.size() == 312);

// A built-in function is a bare function pointer, so each row gets its own
// instance that knows its index; the row and its rule are looked up, nothing
// is built per call.
template <size_t I>
double ConvertUnit(BuiltinContext& context) {
  const UnitRow& row = kUnits[I];
  // The rule's enumerator value picks the function in kRules, which then gets the whole row and
  // the value handed in. For CM_FT that is Divide, giving x / 30.48.
  return kRules[static_cast<size_t>(row.rule)](row, context.x());
}

// Expands the index pack into one entry per row, pairing the row's name with the ConvertUnit
// instance for that same index. The name and the function therefore always refer to the same row.
template <size_t... I>
constexpr std::array<BuiltinEntry, sizeof...(I)> MakeEntries(std::index_sequence<I...>) {
  return {BuiltinEntry{kUnits[I].name, &ConvertUnit<I>}...};
}

// The 312 entries are built at compile time, in the same order as kUnits.
constexpr auto kTable = MakeEntries(std::make_index_sequence<kUnits.size()>{});

}  // namespace

// The span views the static table, so it stays valid for the whole run and lists the conversions
// group by group in the joined order.
std::span<const BuiltinEntry> UnitFunctions() { return kTable; }

}  // namespace orvel
