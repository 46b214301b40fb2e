// The file dialog's name rules under arbitrary names, patterns and folders:
// the check of the name box and the pattern match agree with plain
// references written from their rules, and the full name OK hands back is
// absolute, already normal, and the same when it is chosen again from any
// other folder. The input is three texts split at NUL bytes: the name box,
// a pattern and the shown folder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Text.h"
#include "ui/FileDialogRules.h"

namespace {

[[noreturn]] void Fail(const char* what, std::u32string_view a, std::u32string_view b) {
  std::fprintf(stderr, "%s\n  \"%s\"\n  \"%s\"\n", what, orvel::ToUtf8(a).c_str(), orvel::ToUtf8(b).c_str());
  std::abort();
}

// The check of the name box, from its rules.
orvel::FileNameCheck PlainCheck(std::u32string_view name) {
  for (char32_t c : name)
    if (std::u32string_view(U";> ,+|").find(c) != std::u32string_view::npos) return orvel::FileNameCheck::Refuse;
  if (name.empty() || name.front() == U'*') return orvel::FileNameCheck::Pattern;
  return orvel::FileNameCheck::Accept;
}

// The match, from its rules, by the table of which prefix of the name each
// prefix of the pattern can take: "*" any run, "?" one character, letters
// without case; "*.*" takes every name.
bool PlainMatch(std::u32string_view name, std::u32string_view pattern) {
  if (pattern == U"*.*") return true;
  std::vector<std::vector<bool>> takes(pattern.size() + 1, std::vector<bool>(name.size() + 1, false));
  takes[0][0] = true;
  for (size_t p = 1; p <= pattern.size(); ++p) {
    const char32_t c = pattern[p - 1];
    for (size_t n = 0; n <= name.size(); ++n) {
      if (c == U'*') takes[p][n] = takes[p - 1][n] || (n > 0 && takes[p][n - 1]);
      else if (n > 0)
        takes[p][n] = takes[p - 1][n - 1] && (c == U'?' || orvel::ToCapital(c) == orvel::ToCapital(name[n - 1]));
    }
  }
  return takes[pattern.size()][name.size()];
}

bool IsNormalAbsolute(const std::filesystem::path& path) {
  if (!path.is_absolute()) return false;
  if (path.lexically_normal() != path) return false;
  for (const auto& part : path)
    if (part == "." || part == "..") return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::u32string texts[3];
  for (std::u32string& text : texts) {
    size_t end = input.find('\0');
    text = orvel::FromUtf8(input.substr(0, end));
    input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
  }
  const std::u32string& name = texts[0];
  const std::u32string& pattern = texts[1];

  if (orvel::CheckFileName(name) != PlainCheck(name)) Fail("the name check differs from its rules", name, U"");

  // The table of the reference grows with both lengths: short ones only.
  if (name.size() <= 64 && pattern.size() <= 64 && orvel::MatchesPattern(name, pattern) != PlainMatch(name, pattern))
    Fail("the match differs from its rules", name, pattern);

  // A name the check accepts, chosen in a shown folder, which the dialog
  // keeps absolute and normal.
  if (orvel::CheckFileName(name) != orvel::FileNameCheck::Accept) return 0;
  const std::filesystem::path shown = std::filesystem::path("/" + orvel::ToUtf8(texts[2])).lexically_normal();
  const std::u32string chosen = orvel::ChosenFileName(name, shown);
  const std::filesystem::path chosenPath(orvel::ToUtf8(chosen));
  if (!IsNormalAbsolute(chosenPath)) Fail("the chosen name is not absolute and normal", name, chosen);
  if (orvel::ChosenFileName(chosen, "/elsewhere/else") != chosen)
    Fail("the chosen name changes when chosen again", name, chosen);
  // A relative name without a step up stays in the shown folder.
  const std::filesystem::path typed(orvel::ToUtf8(name));
  bool stepsUp = false;
  for (const auto& part : typed) stepsUp = stepsUp || part == "..";
  const std::filesystem::path& folder = shown;
  if (!typed.is_absolute() && !stepsUp) {
    const std::filesystem::path relative = chosenPath.lexically_relative(folder);
    if (relative.empty() || *relative.begin() == "..") Fail("a name in the shown folder leaves it", name, chosen);
  }
  return 0;
}
