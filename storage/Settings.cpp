#include "storage/Settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <system_error>

#include "engine/Messages.h"
#include "engine/Text.h"
#include "storage/CodePage.h"
#include "storage/FileIo.h"

namespace orvel {

namespace {

// Indexed by Setting.
constexpr std::array<SettingKey, 12> kSettingKeys = {{
    {U"PARAMATER", U"DISFORM", U"3", 1},
    {U"PARAMATER", U"DEGRAD", U"RAD", 3},
    {U"PARAMATER", U"MOUSEKEY", U"ON", 3},
    {U"PARAMATER", U"KETA", U"15", 2},
    {U"PARAMATER", U"SIZE", U"1", 1},
    {U"PARAMATER", U"WINPOSITION", U"TOP", 3},
    {U"PARAMATER", U"WRITEDT1", U"1", 1},
    {U"PARAMATER", U"WRITEDT2", U"1", 1},
    {U"PARAMATER", U"WRITEDT3", U"1", 1},
    {U"SOUND", U"SOUND_SW", U"ON1", 3},
    {U"SOUND", U"SPATH", U"", 63},
    {U"PARAMATER", U"LIVERESULT", U"ON", 3},
}};
static_assert(kSettingKeys.size() == static_cast<size_t>(kLastSetting) + 1);

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }

std::u32string_view TrimBlanks(std::u32string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// What one line of the file is: a section head "[name]", a "key=value" line,
// or anything else (blank lines, comments, stray text), which is kept but
// means nothing.
struct SettingsLine {
  enum class Kind { Other, Section, Key } kind = Kind::Other;
  std::u32string_view name;   // the section or the key, without blanks
  std::u32string_view value;  // without blanks
};

SettingsLine ClassifyLine(std::u32string_view text) {
  SettingsLine line;
  std::u32string_view body = TrimBlanks(text);
  if (body.empty()) return line;
  if (body.front() == U'[') {
    body.remove_prefix(1);
    line.kind = SettingsLine::Kind::Section;
    line.name = TrimBlanks(body.substr(0, body.find(U']')));
    return line;
  }
  size_t equals = body.find(U'=');
  if (equals == std::u32string_view::npos) return line;
  line.kind = SettingsLine::Kind::Key;
  line.name = TrimBlanks(body.substr(0, equals));
  line.value = TrimBlanks(body.substr(equals + 1));
  return line;
}

// One raw line of the file: its bytes without the line end, and where the
// line (with its end) begins and ends in the file.
struct RawLine {
  std::string_view content;
  size_t begin = 0;
  size_t end = 0;  // past the line feed, or the end of the file
};

template <class Visit>
void ForEachLine(std::string_view bytes, Visit visit) {
  size_t position = 0;
  while (position < bytes.size()) {
    size_t feed = bytes.find('\n', position);
    size_t end = feed == std::string_view::npos ? bytes.size() : feed + 1;
    std::string_view content = bytes.substr(position, (feed == std::string_view::npos ? end : feed) - position);
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    if (!visit(RawLine{content, position, end})) return;
    position = end;
  }
}

}  // namespace

std::filesystem::path SettingsFile::DefaultLocation() {
  if (const char* named = std::getenv("ORVEL_INI"); named && *named) return named;
  std::filesystem::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    config = std::filesystem::path(home) / ".config";
  } else {
    return "ORVEL.INI";
  }
  return config / "orvel" / "ORVEL.INI";
}

const SettingKey& KeyOf(Setting setting) { return kSettingKeys[static_cast<size_t>(setting)]; }

SettingsFile::Snapshot SettingsFile::Snapshot::FromBytes(std::string_view bytes) {
  Snapshot snapshot;
  std::u32string section;
  ForEachLine(bytes, [&](const RawLine& raw) {
    std::u32string text = DecodeCp932(raw.content);
    SettingsLine line = ClassifyLine(text);
    if (line.kind == SettingsLine::Kind::Section) section.assign(line.name);
    else if (line.kind == SettingsLine::Kind::Key)
      snapshot.entries_.push_back({section, std::u32string(line.name), std::u32string(line.value)});
    return true;
  });
  return snapshot;
}

SettingsFile::Snapshot SettingsFile::Load() const {
  FileContents contents = ReadWholeFile(file_, kSettingsFileLimit);
  if (contents.status == FileReadStatus::Read) return Snapshot::FromBytes(contents.bytes);
  Snapshot snapshot;
  std::u32string name = FromUtf8(file_.string());
  if (contents.status == FileReadStatus::TooLarge)
    snapshot.problem_ = MessageWith(MessageKind::SettingsTooLarge, name);
  else if (contents.status == FileReadStatus::NotAFile)
    snapshot.problem_ = MessageWith(MessageKind::SettingsNotAFile, name);
  return snapshot;
}

std::u32string SettingsFile::Snapshot::Read(Setting setting) const {
  const SettingKey& k = KeyOf(setting);
  return Read(k.section, k.key, k.defaultValue, k.length);
}

std::u32string SettingsFile::Snapshot::Read(std::u32string_view section, std::u32string_view key,
                                            std::u32string_view defaultValue, size_t usedLength) const {
  for (const Entry& entry : entries_)
    if (EqualText(entry.key, key) && EqualText(entry.section, section)) return entry.value.substr(0, usedLength);
  return std::u32string(defaultValue.substr(0, usedLength));
}

bool SettingsFile::Write(Setting setting, std::u32string_view value, std::u32string* refusal) const {
  const SettingKey& k = KeyOf(setting);
  return Write(k.section, k.key, value, refusal);
}

std::u32string ForeignSettingsReason(const std::filesystem::path& file, std::string_view bytes, bool otherOwner) {
  std::u32string name = FromUtf8(file.string());
  if (otherOwner) return MessageWith(MessageKind::SettingsOtherOwner, name);
  bool sectionFound = false, otherLines = false;
  ForEachLine(bytes, [&](const RawLine& raw) {
    std::u32string text = DecodeCp932(raw.content);
    SettingsLine line = ClassifyLine(text);
    if (line.kind == SettingsLine::Kind::Section) sectionFound = true;
    else if (line.kind == SettingsLine::Kind::Other && !TrimBlanks(text).empty()) otherLines = true;
    return !sectionFound;
  });
  if (!sectionFound && otherLines) return MessageWith(MessageKind::SettingsNotSettings, name);
  return {};
}

bool SettingsFile::Write(std::u32string_view section, std::u32string_view key, std::u32string_view value,
                         std::u32string* refusal) const {
  std::error_code error;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), error);
  // Under the lock of the folder the file is written in (where its links
  // lead), so that two programs writing keys take turns, and the
  // temporaries of writes that were killed may be cleared away: no other
  // write is running then.
  std::error_code loop;
  const std::filesystem::path written = ResolveLinks(file_, &loop);
  FolderLock lock(written.has_parent_path() ? written.parent_path() : ".", std::chrono::seconds(2));
  // An existing file that cannot be read is left alone rather than replaced
  // by a file holding only this key.
  FileContents old = ReadWholeFile(file_, kSettingsFileLimit);
  if (old.status != FileReadStatus::Read && old.status != FileReadStatus::Missing) return false;
  if (old.status == FileReadStatus::Read) {
    struct stat info {};
    bool otherOwner = ::stat(file_.c_str(), &info) == 0 && info.st_uid != ::geteuid();
    std::u32string reason = ForeignSettingsReason(file_, old.bytes, otherOwner);
    if (!reason.empty()) {
      if (refusal && !refusalTold_) {
        *refusal = std::move(reason);
        refusalTold_ = true;
      }
      return false;
    }
  }
  if (!loop && !lock.Busy() && !lock.Unlockable()) RemoveStaleTemporaries(file_);
  return ReplaceFileContents(file_, SettingsWithKey(old.bytes, section, key, value), error);
}

std::string SettingsWithKey(std::string_view bytes, std::u32string_view section, std::u32string_view key,
                            std::u32string_view value) {
  std::u32string keyLine(key);
  keyLine += U'=';
  keyLine += value;
  std::string newLine = EncodeCp932(keyLine);

  // The first key of that name in the first section of that name is
  // replaced, keeping its line end; a new key goes after the last non-blank
  // line of the section; a new section goes at the end of the file.
  bool inSection = false, sectionFound = false;
  size_t insertAt = 0;
  std::string updated;
  bool done = false;
  ForEachLine(bytes, [&](const RawLine& raw) {
    std::u32string text = DecodeCp932(raw.content);
    SettingsLine line = ClassifyLine(text);
    if (line.kind == SettingsLine::Kind::Section) {
      if (inSection) return false;  // the section ended without the key
      inSection = !sectionFound && EqualText(line.name, section);
      if (inSection) {
        sectionFound = true;
        insertAt = raw.end;
      }
      return true;
    }
    if (!inSection) return true;
    if (line.kind == SettingsLine::Kind::Key && EqualText(line.name, key)) {
      size_t contentEnd = raw.begin + raw.content.size();
      updated.reserve(bytes.size() + newLine.size());
      updated.append(bytes.substr(0, raw.begin));
      updated += newLine;
      // A value ending in a carriage return keeps it only before a CR LF:
      // before a lone line feed, or at the end of the file, the reader would
      // take that CR for part of the line end.
      std::string_view rest = bytes.substr(contentEnd);
      if (!newLine.empty() && newLine.back() == '\r' && !rest.starts_with("\r\n")) {
        updated += "\r\n";
        if (rest.starts_with('\n')) rest.remove_prefix(1);
      }
      updated.append(rest);
      done = true;
      return false;
    }
    if (!TrimBlanks(text).empty()) insertAt = raw.end;
    return true;
  });
  if (done) return updated;

  std::string addition;
  size_t at = sectionFound ? insertAt : bytes.size();
  // A last line without its line feed is completed first; a carriage
  // return already there becomes part of the CR LF.
  if (at > 0 && bytes[at - 1] != '\n') addition += bytes[at - 1] == '\r' ? "\n" : "\r\n";
  if (!sectionFound) {
    addition += '[';
    addition += EncodeCp932(section);
    addition += "]\r\n";
  }
  addition += newLine;
  addition += "\r\n";
  updated.reserve(bytes.size() + addition.size());
  updated.append(bytes.substr(0, at));
  updated += addition;
  updated.append(bytes.substr(at));
  return updated;
}

}  // namespace orvel
