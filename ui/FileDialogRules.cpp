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

std::u32string FromPath(const std::filesystem::path& path) { return FromUtf8(path.string()); }
std::filesystem::path ToPath(std::u32string_view text) { return std::filesystem::path(ToUtf8(text)); }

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
