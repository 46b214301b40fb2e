#include "storage/Settings.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "engine/Text.h"
#include "storage/CodePage.h"
#include "storage/DataFiles.h"

namespace orvel {

namespace {

// The whole file, or nothing when it is missing, a directory or unreadable.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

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

SettingsFile::Snapshot SettingsFile::Load() const {
  Snapshot snapshot;
  snapshot.bytes_ = ReadWholeFile(file_);
  return snapshot;
}

std::u32string SettingsFile::Read(std::u32string_view section, std::u32string_view key,
                                  std::u32string_view defaultValue, size_t usedLength) const {
  return Load().Read(section, key, defaultValue, usedLength);
}

std::u32string SettingsFile::Snapshot::Read(std::u32string_view section, std::u32string_view key,
                                            std::u32string_view defaultValue, size_t usedLength) const {
  std::u32string result(defaultValue.substr(0, usedLength));
  if (!bytes_) return result;
  bool inSection = false;
  ForEachLine(*bytes_, [&](const RawLine& raw) {
    std::u32string text = DecodeCp932(raw.content);
    SettingsLine line = ClassifyLine(text);
    if (line.kind == SettingsLine::Kind::Section) {
      inSection = EqualText(line.name, section);
    } else if (line.kind == SettingsLine::Kind::Key && inSection && EqualText(line.name, key)) {
      result.assign(line.value.substr(0, usedLength));
      return false;
    }
    return true;
  });
  return result;
}

bool SettingsFile::Write(std::u32string_view section, std::u32string_view key,
                         std::u32string_view value) const {
  std::error_code error;
  if (std::filesystem::is_directory(file_, error)) return false;
  std::string bytes;
  if (std::filesystem::exists(file_, error)) {
    std::optional<std::string> old = ReadWholeFile(file_);
    // An existing file that cannot be read is left alone rather than
    // replaced by a file holding only this key.
    if (!old) return false;
    bytes = std::move(*old);
  }

  std::u32string keyLine(key);
  keyLine += U'=';
  keyLine += value;
  std::string newLine = EncodeCp932(keyLine);

  // The first key of that name in the first section of that name is
  // replaced, keeping its line end; a new key goes after the last non-blank
  // line of the section; a new section goes at the end of the file.
  bool inSection = false, sectionFound = false, done = false;
  size_t insertAt = 0;
  std::string updated;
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
      updated.append(bytes, 0, raw.begin);
      updated += newLine;
      updated.append(bytes, contentEnd, std::string::npos);
      done = true;
      return false;
    }
    if (!TrimBlanks(text).empty()) insertAt = raw.end;
    return true;
  });

  if (!done) {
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
    updated.append(bytes, 0, at);
    updated += addition;
    updated.append(bytes, at, std::string::npos);
  }

  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), error);
  return ReplaceFileContents(file_, updated, error);
}

}  // namespace orvel
