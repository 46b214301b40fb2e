#include "ui/FileDialogRules.h"

#include <algorithm>

#include "engine/Text.h"

namespace orvel {

namespace {

constexpr std::u32string_view kRefusedCharacters = U";> ,+|";

// File systems that hold no files of the user's: the kernel's views of
// itself, memory file systems and images mounted by the system.
constexpr std::string_view kPseudoFileSystems[] = {
    "proc",  "sysfs",   "tmpfs",   "devtmpfs",    "devpts",   "cgroup", "cgroup2", "securityfs", "pstore",
    "debugfs", "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs", "binfmt_misc", "autofs", "bpf",
    "efivarfs", "squashfs", "ramfs", "rpc_pipefs", "nsfs",
};

// Folders under which removable media and other disks are mounted.
constexpr std::string_view kMediaFolders[] = {"/media/", "/run/media/", "/mnt/"};

// A byte that is no part of UTF-8 stands in a name as one of these code
// points, which no UTF-8 text holds (they are surrogates), so every name
// comes back as the bytes it was.
constexpr char32_t kByteEscape = 0xDC00;

// The length of the strict UTF-8 sequence at `at` (shortest form, no
// surrogates, at most U+10FFFF), 0 when there is none.
size_t Utf8SequenceAt(std::string_view bytes, size_t at) {
  auto byte = [&](size_t k) { return at + k < bytes.size() ? static_cast<unsigned char>(bytes[at + k]) : 0u; };
  auto follows = [&](size_t k) { return (byte(k) & 0xC0) == 0x80; };
  const unsigned lead = byte(0), second = byte(1);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return follows(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F)) return 0;
    return follows(1) && follows(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) return 0;
    return follows(1) && follows(2) && follows(3) ? 4 : 0;
  }
  return 0;
}

std::u32string FromPath(const std::filesystem::path& path) { return NameOfPath(path); }
std::filesystem::path ToPath(std::u32string_view text) { return PathOfName(text); }

bool SameCharacter(char32_t a, char32_t b) { return ToCapital(a) == ToCapital(b); }

bool IsPseudoFileSystem(std::string_view type) {
  return std::find(std::begin(kPseudoFileSystems), std::end(kPseudoFileSystems), type) !=
         std::end(kPseudoFileSystems);
}

bool IsPickableRoot(const std::filesystem::path& root) {
  const std::string text = root.string();
  if (text == "/") return true;
  return std::any_of(std::begin(kMediaFolders), std::end(kMediaFolders),
                     [&](std::string_view prefix) { return text.starts_with(prefix) && text.size() > prefix.size(); });
}

void SortWithoutCase(std::vector<std::u32string>& names) {
  std::sort(names.begin(), names.end(), [](const std::u32string& a, const std::u32string& b) {
    int order = CompareText(a, b);
    return order != 0 ? order < 0 : a < b;
  });
}

// The components of a path, without the empty one a trailing separator gives.
std::vector<std::filesystem::path> Components(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> parts;
  for (const std::filesystem::path& part : path.lexically_normal())
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// How many components of `folder` the root `root` covers, or -1 when the
// folder is not inside it.
int CoveredDepth(const std::filesystem::path& root, const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> r = Components(root), f = Components(folder);
  if (r.size() > f.size() || !std::equal(r.begin(), r.end(), f.begin())) return -1;
  return static_cast<int>(r.size());
}

}  // namespace

std::u32string NameOfPath(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  std::u32string name;
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = Utf8SequenceAt(bytes, at);
    if (length == 0) {
      name += kByteEscape + static_cast<unsigned char>(bytes[at++]);
      continue;
    }
    name += FromUtf8(std::string_view(bytes).substr(at, length));
    at += length;
  }
  return name;
}

std::filesystem::path PathOfName(std::u32string_view name) {
  std::string bytes;
  for (size_t at = 0; at < name.size();) {
    if (name[at] >= kByteEscape + 0x80 && name[at] <= kByteEscape + 0xFF) {
      bytes += static_cast<char>(name[at++] - kByteEscape);
      continue;
    }
    size_t end = at;
    while (end < name.size() && !(name[end] >= kByteEscape + 0x80 && name[end] <= kByteEscape + 0xFF)) ++end;
    bytes += ToUtf8(name.substr(at, end - at));
    at = end;
  }
  return std::filesystem::path(std::move(bytes));
}

std::u32string ShownName(std::u32string_view name) {
  std::u32string shown(name);
  for (char32_t& c : shown)
    if (c >= kByteEscape + 0x80 && c <= kByteEscape + 0xFF) c = U'\uFFFD';
  return shown;
}

std::u32string FileDialogCaption(std::u32string_view typeName, std::u32string_view verb) {
  std::u32string caption(typeName);
  caption += U"の";
  caption += verb;
  return caption;
}

std::array<std::u32string, 3> FileTypeItems(std::u32string_view typeName, std::u32string_view extension) {
  std::u32string first(typeName);
  first += U"(*.";
  first += extension;
  first += U")";
  return {std::move(first), U"テキスト(*.txt)", U"全ファイル(*.*)"};
}

std::u32string FileTypePattern(int item, std::u32string_view extension) {
  switch (item) {
    case 0: return U"*." + std::u32string(extension);
    case 1: return U"*.TXT";
    default: return U"*.*";
  }
}

FileNameCheck CheckFileName(std::u32string_view name) {
  if (name.find_first_of(kRefusedCharacters) != std::u32string_view::npos) return FileNameCheck::Refuse;
  if (name.empty() || name.front() == U'*') return FileNameCheck::Pattern;
  return FileNameCheck::Accept;
}

bool MatchesPattern(std::u32string_view name, std::u32string_view pattern) {
  if (pattern == U"*.*" || pattern == U"*") return true;
  // Greedy with one point of return: the last "*" takes one character more
  // whenever the rest fails, which is enough for patterns of "*" and "?".
  size_t n = 0, p = 0, starPattern = std::u32string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || (pattern[p] != U'*' && SameCharacter(pattern[p], name[n])))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      starPattern = p++;
      starName = n;
    } else if (starPattern != std::u32string_view::npos) {
      p = starPattern + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

FolderEntries ReadFolder(const std::filesystem::path& folder) {
  FolderEntries entries;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    std::u32string name = FromPath(it->path().filename());
    if (name.empty() || name.front() == U'.') continue;
    std::error_code kindError;
    // is_directory follows a link, so a link to a folder is a folder.
    if (it->is_directory(kindError)) entries.folders.push_back(std::move(name));
    else entries.files.push_back(std::move(name));
  }
  SortWithoutCase(entries.folders);
  SortWithoutCase(entries.files);
  return entries;
}

std::vector<std::u32string> MatchingFiles(std::span<const std::u32string> files, std::u32string_view pattern) {
  std::vector<std::u32string> matching;
  for (const std::u32string& file : files)
    if (MatchesPattern(file, pattern)) matching.push_back(file);
  return matching;
}

std::vector<DirectoryRow> DirectoryListRows(const std::filesystem::path& shown,
                                            std::span<const std::u32string> subfolders) {
  std::vector<DirectoryRow> rows;
  std::filesystem::path path;
  int depth = 0;
  for (const std::filesystem::path& part : Components(shown)) {
    path /= part;
    rows.push_back({path, part == "/" ? std::u32string(U"/") : FromPath(part), depth++, true});
  }
  for (const std::u32string& folder : subfolders) rows.push_back({path / ToPath(folder), folder, depth, false});
  return rows;
}

std::vector<Drive> DriveList(const std::filesystem::path& home, std::span<const MountedVolume> volumes) {
  std::vector<Drive> drives;
  auto add = [&drives](const std::filesystem::path& root, std::u32string_view name) {
    for (const Drive& drive : drives)
      if (drive.root == root) return;
    std::u32string label(name);
    label += name.empty() ? U"" : U" (";
    label += FromPath(root);
    label += name.empty() ? U"" : U")";
    drives.push_back({root, std::move(label)});
  };
  if (!home.empty()) add(home, U"ホーム");
  for (const MountedVolume& volume : volumes)
    if (IsPickableRoot(volume.root) && !IsPseudoFileSystem(volume.fileSystemType)) add(volume.root, volume.name);
  return drives;
}

int DriveOfFolder(std::span<const Drive> drives, const std::filesystem::path& folder) {
  int best = -1, bestDepth = -1;
  for (size_t i = 0; i < drives.size(); ++i) {
    int depth = CoveredDepth(drives[i].root, folder);
    if (depth > bestDepth) {
      best = static_cast<int>(i);
      bestDepth = depth;
    }
  }
  return best;
}

std::u32string ChosenFileName(std::u32string_view nameBox, const std::filesystem::path& shownFolder) {
  std::filesystem::path typed = ToPath(nameBox);
  std::filesystem::path full = typed.is_absolute() ? typed : shownFolder / typed;
  // Read again from its text: a name put after a folder of slashes alone
  // ("//", where a proposed name "//x" leads) keeps them all otherwise, and
  // would not be the name of the same file that reading it gives.
  return FromPath(std::filesystem::path(full.lexically_normal().native()).lexically_normal());
}

ProposedFile SplitProposedName(std::u32string_view proposed, const std::filesystem::path& current) {
  std::filesystem::path path = ToPath(proposed);
  std::filesystem::path folder = current;
  if (path.has_parent_path()) {
    std::error_code error;
    std::filesystem::path parent = std::filesystem::absolute(path.parent_path(), error).lexically_normal();
    // A folder that is gone (a removed disk) leaves the dialog where it was.
    if (!error && std::filesystem::is_directory(parent, error)) folder = parent;
  }
  return {folder, FromPath(path.filename())};
}

}  // namespace orvel
