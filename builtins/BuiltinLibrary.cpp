/*
 * Looks up a built-in name case-insensitively across the seven family tables and runs its compute
 * function. On first use one index gathers every entry in table order and files each into one of
 * 27 groups by the first character of its name. EvaluateBuiltin searches only the group of the
 * called name's first character. It then wraps the arguments, the value and the shared statistics
 * and random state in a BuiltinContext, and writes the checked result back into value.
 */
#include <array>
#include <vector>

#include "builtins/Arithmetic.h"
#include "builtins/BuiltinCall.h"
#include "builtins/Families.h"

namespace orvel {

namespace {

using FamilyTable = std::span<const BuiltinEntry> (*)();

constexpr FamilyTable kFamilies[] = {
    ElementaryFunctions, StatisticsFunctions, DateFunctions,    FinanceFunctions,
    UnitFunctions,       IntegerFunctions,    DistributionFunctions,
};

// Only ASCII a to z are folded; every other character, accented or full-width letters included,
// compares as itself.
char32_t FoldCase(char32_t c) { return (c >= U'a' && c <= U'z') ? c - 32 : c; }

bool EqualNames(std::u32string_view a, std::u32string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

// Group 0..25 for the names beginning with A..Z, group 26 for every name that
// does not begin with a Latin letter. A call compares one first character and
// then only the names of its group.
constexpr int kOtherGroup = 26;

int GroupOf(char32_t first) {
  char32_t c = FoldCase(first);
  return (c >= U'A' && c <= U'Z') ? static_cast<int>(c - U'A') : kOtherGroup;
}

struct NameIndex {
  std::array<std::vector<BuiltinEntry>, 27> groups;
  std::vector<BuiltinEntry> all;

  NameIndex() {
    for (FamilyTable family : kFamilies) {
      for (const BuiltinEntry& entry : family()) {
        all.push_back(entry);
        // An entry with an empty name is filed through the space, which GroupOf sends to group 26.
        groups[GroupOf(entry.name.empty() ? U' ' : entry.name[0])].push_back(entry);
      }
    }
    // The factorial and the square root also answer to their Latin names in
    // the group of the other characters.
    for (const BuiltinEntry& entry : all)
      if (EqualNames(entry.name, U"FACT") || EqualNames(entry.name, U"SQR"))
        groups[kOtherGroup].push_back(entry);
  }
};

// Built once, read-only afterwards.
const NameIndex& Index() {
  static const NameIndex index;
  return index;
}

const BuiltinEntry* FindBuiltin(std::u32string_view name) {
  if (name.empty()) return nullptr;
  // Groups keep family order, so when two families spell the same name, the entry of the earlier
  // family in kFamilies is found first.
  for (const BuiltinEntry& entry : Index().groups[GroupOf(name[0])])
    if (EqualNames(entry.name, name)) return &entry;
  return nullptr;
}

}  // namespace

double BuiltinContext::a(int i) const {
  // The bound is the table size, not n(): index 0 and any cell above the count are read as stored.
  if (i < 0 || i > kArgumentSlots) Fail(BuiltinErrorKind::IndexOutOfRange);
  return args.cell[static_cast<size_t>(i)];
}

std::u32string_view DescribeBuiltinError(BuiltinErrorKind kind) {
  switch (kind) {
    case BuiltinErrorKind::DivisionByZero: return U"0 で除算しました";
    case BuiltinErrorKind::Overflow: return U"オーバーフローしました";
    case BuiltinErrorKind::InvalidArgument: return U"プロシージャの呼び出し、または引数が不正です";
    case BuiltinErrorKind::IndexOutOfRange: return U"インデックスが有効範囲にありません";
    case BuiltinErrorKind::TypeMismatch: return U"型が一致しません";
  }
  // Reached only for a kind value outside the listed enumerators.
  return U"";
}

double EvaluateBuiltin(std::u32string_view name, double& value, const ArgumentTable& args,
                       double angleArgumentFactor, double angleResultFactor,
                       StatisticsTable& statistics, RandomGenerator& random) {
  const BuiltinEntry* entry = FindBuiltin(name);
  if (entry == nullptr) return value;
  BuiltinContext context{args, value, angleArgumentFactor, angleResultFactor, statistics, random};
  // A NaN result fails as InvalidArgument and an infinite one as Overflow; the write to value
  // below is then skipped.
  double result = Finite(entry->compute(context));
  value = result;
  return result;
}

bool IsBuiltinName(std::u32string_view name) { return FindBuiltin(name) != nullptr; }

std::span<const BuiltinEntry> AllBuiltins() { return Index().all; }

}  // namespace orvel
