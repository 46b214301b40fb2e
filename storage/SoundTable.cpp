#include "storage/SoundTable.h"

#include <array>
#include <cmath>
#include <string>
#include <system_error>

#include "engine/Messages.h"
#include "engine/Text.h"
#include "storage/CodePage.h"
#include "storage/FileIo.h"
#include "storage/LineReader.h"

namespace orvel {

namespace {

enum class LineKind { Sound, Other, Comment, Invalid };

struct LineKindRule {
  char32_t first;
  LineKind kind;
};

// The kind of a line by its first character, before the comment is cut off.
// Every other first character makes an invalid line.
constexpr std::array<LineKindRule, 12> kLineKinds{{
    {U'S', LineKind::Sound},
    {U's', LineKind::Sound},
    {U'*', LineKind::Other},
    {U'G', LineKind::Other},
    {U'g', LineKind::Other},
    {U'-', LineKind::Other},
    {U'_', LineKind::Other},
    {U' ', LineKind::Other},
    {U'\'', LineKind::Comment},
    {U'=', LineKind::Comment},
    {U'#', LineKind::Comment},
    {U'&', LineKind::Comment},
}};

LineKind KindOfLine(char32_t first) {
  for (const LineKindRule& rule : kLineKinds)
    if (rule.first == first) return rule.kind;
  return LineKind::Invalid;
}

// "S,<index>,<file>[,...]": the first field is only the marker. A record
// without a second comma names no file, so it sets nothing, just as a record
// without any comma; "S,5," names the empty file and so empties entry 5.
void LoadSoundRecord(CalculatorState& state, std::u32string_view record) {
  size_t c1 = record.find(U',');
  if (c1 == std::u32string_view::npos) return;
  size_t c2 = record.find(U',', c1 + 1);
  if (c2 == std::u32string_view::npos) return;
  std::u32string_view indexField = record.substr(c1 + 1, c2 - c1 - 1);
  size_t c3 = record.find(U',', c2 + 1);
  std::u32string_view fileField =
      record.substr(c2 + 1, c3 == std::u32string_view::npos ? c3 : c3 - c2 - 1);

  bool overflow = false;
  double index = std::nearbyint(NumberValueOfText(indexField, &overflow));  // a half to even
  if (overflow || !(index >= 0 && index < static_cast<double>(state.SoundTable.size()))) return;
  state.SoundTable[static_cast<size_t>(index)].assign(fileField);
}

void LoadSoundLine(CalculatorState& state, Frontend& frontend, std::u32string_view line) {
  switch (KindOfLine(line[0])) {
    case LineKind::Sound:
      LoadSoundRecord(state, line.substr(0, line.find(U'\'')));
      return;
    case LineKind::Other:
    case LineKind::Comment:
      return;
    case LineKind::Invalid: {
      frontend.ShowMessage(MessageWith(MessageKind::ShownLine, line));
      frontend.ShowMessage(MessageText(MessageKind::SoundTableInvalidLine));
      return;
    }
  }
}

}  // namespace

void LoadSoundTableText(CalculatorState& state, Frontend& frontend, std::string_view bytes) {
  for (std::u32string& entry : state.SoundTable) entry.clear();
  LineReader lines(bytes);
  std::string_view raw;
  while (lines.Next(raw)) {
    if (raw.empty()) continue;  // empty lines are passed over, not the end
    LoadSoundLine(state, frontend, DecodeCp932(raw));
  }
}

void LoadSoundTable(CalculatorState& state, Frontend& frontend, const std::filesystem::path& file) {
  for (std::u32string& entry : state.SoundTable) entry.clear();
  // Only a plain file is read: a folder, a pipe or a device in its place
  // counts as a file that cannot be opened (a pipe would block the start).
  FileContents contents = ReadWholeFile(file, kSoundTableFileLimit);
  if (contents.status == FileReadStatus::TooLarge) {
    frontend.ShowMessage(MessageText(MessageKind::SoundTableTooLarge));
    return;
  }
  if (contents.status != FileReadStatus::Read) {
    if (state.QuietFlag == QuietFlag::Off) frontend.ShowMessage(MessageText(MessageKind::SoundTableCannotOpen));
    return;
  }
  frontend.SetWaitCursor(true);
  LoadSoundTableText(state, frontend, contents.bytes);
  frontend.SetWaitCursor(false);

  if (state.SoundFolder.empty()) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(file, error).parent_path();
    if (error) folder = file.parent_path();
    state.SoundFolder = FromUtf8(folder.lexically_normal().string());
  }
}

}  // namespace orvel
