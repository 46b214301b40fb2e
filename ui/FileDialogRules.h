// The file dialog FileForm without Qt: its caption and type items, what a
// name typed into its name box means, which files a pattern shows, what its
// directory and drive lists hold, and the full name it hands back. The
// widgets in ui/qt/FileForm only show what these give.
#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

inline constexpr std::u32string_view kInvalidFileNameMessage = U"ファイル名が正しくありません。";

// Names are the file system's bytes. The dialog's rules work on them as
// text: NameOfPath reads the bytes as UTF-8 and keeps each byte that is not
// as a code point of its own (one no text holds), so PathOfName gives the
// very bytes back, and a folder named "caf\xE9" is never taken for one named
// with U+FFFD. ShownName is the text to show, such a byte as U+FFFD.
std::u32string NameOfPath(const std::filesystem::path& path);
std::filesystem::path PathOfName(std::u32string_view name);
std::u32string ShownName(std::u32string_view name);

// "変数ファイルの記録": the file type name, "の" and the verb word.
std::u32string FileDialogCaption(std::u32string_view typeName, std::u32string_view verb);

// The type box: "<type name>(*.<extension>)", "テキスト(*.txt)", "全ファイル(*.*)".
std::array<std::u32string, 3> FileTypeItems(std::u32string_view typeName, std::u32string_view extension);
// The pattern of a type item: "*.<extension>", "*.TXT", "*.*".
std::u32string FileTypePattern(int item, std::u32string_view extension);

// What OK does with the name box.
enum class FileNameCheck {
  Accept,   // the dialog closes with this name
  Refuse,   // kInvalidFileNameMessage, the dialog stays open
  Pattern,  // begins with "*" (or is empty): the dialog stays open silently
};
// ";", ">", blank, ",", "+" and "|" are refused; "/" separates folders, so a
// typed path passes.
FileNameCheck CheckFileName(std::u32string_view name);

// "*" any run of characters, "?" one character, letters without case, so
// "*.DT1" also shows "orvel.dt1". "*.*" shows every name, with a dot or not.
bool MatchesPattern(std::u32string_view name, std::u32string_view pattern);

// The entries of a folder, each list sorted by name without case. Hidden
// entries (a leading ".") are left out; a link to a folder counts as a
// folder. A folder that cannot be read gives empty lists.
struct FolderEntries {
  std::vector<std::u32string> folders;
  std::vector<std::u32string> files;
};
FolderEntries ReadFolder(const std::filesystem::path& folder);

// The names of `files` that match `pattern`, in their order.
std::vector<std::u32string> MatchingFiles(std::span<const std::u32string> files, std::u32string_view pattern);

// One row of the directory list: the folders from the root down to the shown
// one (open, each one step deeper), then the shown folder's subfolders.
struct DirectoryRow {
  std::filesystem::path path;
  std::u32string label;  // "/" for the root, else the folder's own name
  int depth = 0;
  bool open = false;     // on the path to the shown folder
};
std::vector<DirectoryRow> DirectoryListRows(const std::filesystem::path& shown,
                                            std::span<const std::u32string> subfolders);

// A "drive": a mounted file system a user would pick, or the home folder.
struct Drive {
  std::filesystem::path root;
  std::u32string label;  // "name (root)", or the root alone when it has no name
};
// A mounted file system as the system reports it.
struct MountedVolume {
  std::filesystem::path root;
  std::string fileSystemType;
  std::u32string name;
};
// The home folder first, then "/" and the volumes under /media, /run/media
// and /mnt, without pseudo file systems (proc, tmpfs, cgroups, ...) and
// without repeats.
std::vector<Drive> DriveList(const std::filesystem::path& home, std::span<const MountedVolume> volumes);
// The drive a folder is on: the one with the longest root that holds it, -1
// when none does.
int DriveOfFolder(std::span<const Drive> drives, const std::filesystem::path& folder);

// The full name OK hands back: a typed absolute path as it stands, anything
// else taken in the shown folder; "." and ".." are resolved.
std::u32string ChosenFileName(std::u32string_view nameBox, const std::filesystem::path& shownFolder);

// Where the dialog opens for a proposed name: its folder when it names one,
// else `current`; and the bare name for the name box.
struct ProposedFile {
  std::filesystem::path folder;
  std::u32string name;
};
ProposedFile SplitProposedName(std::u32string_view proposed, const std::filesystem::path& current);

}  // namespace orvel
