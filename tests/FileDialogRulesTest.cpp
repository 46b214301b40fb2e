/*
 * Checks the plain rules behind the file dialog: captions and type lists, which typed names are
 * accepted, refused or kept as a filter pattern, case-blind pattern matching, the folder tree
 * rows, the drive list, and how a typed name becomes a full path. The fixture tests then use a
 * real temporary folder to read entries and split proposed names. The last one sends names that
 * are not UTF-8 through NameOfPath, ReadFolder, DirectoryListRows, ChosenFileName and
 * SplitProposedName, and checks that the bytes survive each step.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/Text.h"
#include "ui/FileDialogRules.h"

namespace orvel {
namespace {

// The caption joins the two words with の. The type items are the family's own extension, then
// text, then all files, and FileTypePattern takes the same index.
TEST(FileDialogRules, CaptionAndTypeItemsOfAFamily) {
  EXPECT_EQ(FileDialogCaption(U"変数ファイル", U"記録"), U"変数ファイルの記録");
  auto items = FileTypeItems(U"式ファイル", U"DT1");
  EXPECT_EQ(items[0], U"式ファイル(*.DT1)");
  EXPECT_EQ(items[1], U"テキスト(*.txt)");
  EXPECT_EQ(items[2], U"全ファイル(*.*)");
  // Index 0 uses the family's extension as given. Index 1 gives *.TXT for every family, and that
  // still finds lowercase .txt names because matching ignores case.
  EXPECT_EQ(FileTypePattern(0, U"DT2"), U"*.DT2");
  EXPECT_EQ(FileTypePattern(1, U"DT2"), U"*.TXT");
  EXPECT_EQ(FileTypePattern(2, U"DT2"), U"*.*");
}

// Slashes, backslashes, a drive colon and .. all pass. A blank or any of ; > , + | refuses the
// name. A name with * is kept as the new filter instead of being opened, and so is the empty name.
TEST(FileDialogRules, NamesOkAcceptsRefusesOrKeepsAsPattern) {
  struct Case {
    std::u32string_view name;
    FileNameCheck check;
  };
  for (Case c : {
           Case{U"ORVEL.DT1", FileNameCheck::Accept},
           Case{U"/home/user/計算/ORVEL.DT1", FileNameCheck::Accept},  // "/" separates folders
           Case{U"../up.DT1", FileNameCheck::Accept},
           Case{U"C:\\old.DT1", FileNameCheck::Accept},
           Case{U"my file.DT1", FileNameCheck::Refuse},
           Case{U"a;b", FileNameCheck::Refuse},
           Case{U"a>b", FileNameCheck::Refuse},
           Case{U"a,b", FileNameCheck::Refuse},
           Case{U"a+b", FileNameCheck::Refuse},
           Case{U"a|b", FileNameCheck::Refuse},
           Case{U"*.D T1", FileNameCheck::Refuse},  // the message wins over the pattern
           Case{U"*.DT1", FileNameCheck::Pattern},
           Case{U"*", FileNameCheck::Pattern},
           Case{U"", FileNameCheck::Pattern},
       }) {
    // The name is streamed as UTF-8 so that a failing case shows which entry it was.
    EXPECT_EQ(CheckFileName(c.name), c.check) << ToUtf8(c.name);
  }
}

// * spans any run of characters, dots included, so a.b.DT1 matches. ? takes exactly one character.
// The pattern must cover the whole name, so a trailing .bak fails.
TEST(FileDialogRules, PatternsMatchWithoutCase) {
  struct Case {
    std::u32string_view name, pattern;
    bool matches;
  };
  for (Case c : {
           Case{U"ORVEL.DT1", U"*.DT1", true},
           Case{U"orvel.dt1", U"*.DT1", true},
           Case{U"ORVEL.DT1.bak", U"*.DT1", false},
           Case{U"ORVEL.DT2", U"*.DT1", false},
           Case{U"メモ.txt", U"*.TXT", true},
           Case{U"README", U"*.*", true},  // every name, with a dot or not
           Case{U"a.b.DT1", U"*.DT1", true},
           Case{U"x1.DT1", U"?1.DT1", true},
           Case{U"x12.DT1", U"?1.DT1", false},
           Case{U"ab", U"a*b*", true},
           Case{U"aXbYc", U"a*b*c", true},
           Case{U"aXbY", U"a*b*c", false},
       }) {
    EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << ToUtf8(c.name) << " " << ToUtf8(c.pattern);
  }
}

// For /home/user/ the root is at depth 0 and each ancestor is one deeper and open. The subfolders
// then sit at depth 3, one below user, and are closed. The trailing slash adds no empty row, so
// there are 3 path rows plus 2 subfolder rows, 5 in all.
TEST(FileDialogRules, DirectoryListIsThePathFromTheRootThenTheSubfolders) {
  std::vector<std::u32string> subfolders = {U"a", U"データ"};
  auto rows = DirectoryListRows("/home/user/", subfolders);
  ASSERT_EQ(rows.size(), 5u);
  struct Row {
    const char* path;
    std::u32string_view label;
    int depth;
    bool open;
  };
  // Each label is the last path component, except the root, whose label is "/" itself.
  Row expected[] = {{"/", U"/", 0, true},
                    {"/home", U"home", 1, true},
                    {"/home/user", U"user", 2, true},
                    {"/home/user/a", U"a", 3, false},
                    {"/home/user/データ", U"データ", 3, false}};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].path, expected[i].path);
    EXPECT_EQ(rows[i].label, expected[i].label);
    EXPECT_EQ(rows[i].depth, expected[i].depth);
    EXPECT_EQ(rows[i].open, expected[i].open);
  }
}

// Of these volumes only the home folder, the root and the two removable media under /media and
// /run/media come out, in that order. The proc, tmpfs and /boot/efi entries are left out, and the
// second "/" does not give a second drive.
TEST(FileDialogRules, DrivesAreHomeRootAndMediaWithoutPseudoFileSystems) {
  std::vector<MountedVolume> volumes = {
      {"/", "ext4", U""},
      {"/proc", "proc", U""},
      {"/run/user/1000", "tmpfs", U""},
      {"/media/user/USB", "vfat", U"USB"},
      {"/run/media/user/DISK", "exfat", U"DISK"},
      {"/mnt/ram", "tmpfs", U""},
      {"/boot/efi", "vfat", U""},
      {"/", "ext4", U""},
  };
  // DriveOfFolder returns an index into this list: the drive whose root is the longest prefix of
  // the folder, compared by whole path components.
  auto drives = DriveList("/home/user", volumes);
  ASSERT_EQ(drives.size(), 4u);
  EXPECT_EQ(drives[0].label, U"ホーム (/home/user)");
  EXPECT_EQ(drives[1].label, U"/");
  EXPECT_EQ(drives[2].label, U"USB (/media/user/USB)");
  EXPECT_EQ(drives[3].root, "/run/media/user/DISK");

  EXPECT_EQ(DriveOfFolder(drives, "/home/user/計算"), 0);  // the longest root wins over "/"
  EXPECT_EQ(DriveOfFolder(drives, "/home/other"), 1);
  // A trailing slash on the folder still falls under the USB root.
  EXPECT_EQ(DriveOfFolder(drives, "/media/user/USB/"), 2);
  EXPECT_EQ(DriveOfFolder(drives, "/media/user/USB2"), 1);  // a name that only begins alike
}

// The typed name is joined to the shown folder and then normalised: .. climbs one level, and an
// absolute name ignores the folder. Under / the result does not double the slash.
TEST(FileDialogRules, ChosenNameIsFullInTheShownFolder) {
  EXPECT_EQ(ChosenFileName(U"ORVEL.DT1", "/home/user/計算"), U"/home/user/計算/ORVEL.DT1");
  EXPECT_EQ(ChosenFileName(U"../ORVEL.DT1", "/home/user/計算"), U"/home/user/ORVEL.DT1");
  EXPECT_EQ(ChosenFileName(U"/tmp/x.DT3", "/home/user"), U"/tmp/x.DT3");
  EXPECT_EQ(ChosenFileName(U"sub/x.DT3", "/"), U"/sub/x.DT3");
  // The root written twice, as a proposed name "//x.DT3" leaves the folder.
  EXPECT_EQ(ChosenFileName(U"x.DT3", "//"), U"/x.DT3");
  EXPECT_EQ(ChosenFileName(U"//x.DT3", "/home"), U"/x.DT3");
}

// folder_ and Put come from TempFolderTest, which is given this name prefix.
class FileDialogFolderTest : public testing::TempFolderTest {
 protected:
  FileDialogFolderTest() : TempFolderTest("orvel-filedialog") {}
};

TEST_F(FileDialogFolderTest, FolderEntriesAreSortedWithoutCaseAndHiddenOnesLeftOut) {
  std::filesystem::create_directories(folder_ / "b-folder");
  std::filesystem::create_directories(folder_ / "A-folder");
  std::filesystem::create_directories(folder_ / ".hidden");
  std::filesystem::create_directory_symlink(folder_ / "b-folder", folder_ / "link");
  for (const char* file : {"orvel.dt1", "ORVEL.DT2", "Memo.txt", ".secret.DT1"}) Put(folder_ / file, "x");

  // ReadFolder splits entries into folders and files, each sorted without case: A-folder before
  // b-folder, and Memo before orvel before ORVEL. It drops names that start with a dot and lists a
  // symlink to a folder among the folders.
  FolderEntries entries = ReadFolder(folder_);
  EXPECT_EQ(entries.folders, (std::vector<std::u32string>{U"A-folder", U"b-folder", U"link"}));
  EXPECT_EQ(entries.files, (std::vector<std::u32string>{U"Memo.txt", U"orvel.dt1", U"ORVEL.DT2"}));
  // MatchingFiles uses the same case-blind matching, so orvel.dt1 passes *.DT1. The hidden
  // .secret.DT1 is already gone from the list.
  EXPECT_EQ(MatchingFiles(entries.files, U"*.DT1"), (std::vector<std::u32string>{U"orvel.dt1"}));

  // A folder that is not there gives two empty lists rather than an error.
  FolderEntries missing = ReadFolder(folder_ / "gone");
  EXPECT_TRUE(missing.folders.empty() && missing.files.empty());
}

TEST_F(FileDialogFolderTest, ProposedNameOpensItsFolderWhileItExists) {
  std::filesystem::create_directories(folder_ / "data");
  // A full path whose folder exists opens in that folder. A bare name, or one whose folder is
  // gone, gets the fallback folder, and in every case only the file name is kept as the name.
  ProposedFile inFolder = SplitProposedName(FromUtf8((folder_ / "data" / "ORVEL.DT3").string()), "/elsewhere");
  EXPECT_EQ(inFolder.folder, folder_ / "data");
  EXPECT_EQ(inFolder.name, U"ORVEL.DT3");

  ProposedFile bare = SplitProposedName(U"ORVEL.DT1", "/elsewhere");
  EXPECT_EQ(bare.folder, "/elsewhere");
  EXPECT_EQ(bare.name, U"ORVEL.DT1");

  ProposedFile gone = SplitProposedName(FromUtf8((folder_ / "gone" / "ORVEL.DT2").string()), "/elsewhere");
  EXPECT_EQ(gone.folder, "/elsewhere");
  EXPECT_EQ(gone.name, U"ORVEL.DT2");
}

// A name is the file system's bytes: whatever they are, they come back as
// they were, and only what is shown holds U+FFFD.
TEST_F(FileDialogFolderTest, NamesThatAreNotUtf8KeepTheirBytes) {
  const std::string names[] = {"caf\xE9",              // Latin-1
                               "caf\xEF\xBF\xBD",        // U+FFFD itself, a name of its own
                               "\xC0\xAF", "\xED\xA0\x80",  // an overlong "/", an encoded surrogate
                               "\xF4\x90\x80\x80x",       // past U+10FFFF
                               "計算\xFF"};
  // Each byte name is read into UTF-32 and written back. The bytes must come back unchanged,
  // including sequences that no strict decoder would accept.
  for (const std::string& bytes : names) {
    const std::u32string name = NameOfPath(bytes);
    EXPECT_EQ(PathOfName(name).native(), bytes) << bytes;
  }
  // Both are shown alike, and are two names.
  EXPECT_EQ(ShownName(NameOfPath(std::string("caf\xE9"))), U"caf\uFFFD");
  EXPECT_EQ(ShownName(NameOfPath(std::string("caf\xEF\xBF\xBD"))), U"caf\uFFFD");
  EXPECT_NE(NameOfPath(std::string("caf\xE9")), NameOfPath(std::string("caf\xEF\xBF\xBD")));

  // A Latin-1 folder and file then take the whole dialog path: listed, made a tree row, read
  // inside, joined to a chosen name and split again as a proposed name. Each step must land on the
  // same bytes.
  const std::filesystem::path cafe = folder_ / std::string("caf\xE9");
  std::filesystem::create_directory(cafe);
  Put(cafe / std::string("h\xE9.DT1"), "x");
  FolderEntries entries = ReadFolder(folder_);
  ASSERT_EQ(entries.folders.size(), 1u);
  const std::vector<DirectoryRow> rows = DirectoryListRows(folder_, entries.folders);
  EXPECT_EQ(rows.back().path, cafe);
  FolderEntries inside = ReadFolder(rows.back().path);
  ASSERT_EQ(inside.files.size(), 1u);
  EXPECT_EQ(PathOfName(ChosenFileName(inside.files[0], cafe)), cafe / std::string("h\xE9.DT1"));
  ProposedFile proposed = SplitProposedName(NameOfPath(cafe / "ORVEL.DT1"), "/elsewhere");
  EXPECT_EQ(proposed.folder, cafe);
}

}  // namespace
}  // namespace orvel
