// Reading and replacing whole files: the one reader every loader uses, and
// the one way a file is replaced, so that no save destroys what it replaces
// before the new contents are safely on the disk.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "engine/CalculatorState.h"

namespace orvel {

// Why a file is not written although the system would let us: the causes of
// a save's failure beyond the system's own error numbers.
enum class FileRefusal {
  NotRegular = 1,    // a device, a pipe or a socket stands in the file's place
  ReadOnly,          // the file's own permissions forbid writing it
  LinkNotOwned,      // a link on the way belongs to another user
  LinkInOpenFolder,  // a link on the way sits in a folder others can write
  LinkToOthersFile,  // the links lead to another user's file
  KeepsInPlace,      // a rename would split hard links or drop extended attributes
};
const std::error_category& FileRefusalCategory();
std::error_code make_error_code(FileRefusal refusal);

}  // namespace orvel

template <>
struct std::is_error_code_enum<orvel::FileRefusal> : std::true_type {};

namespace orvel {

enum class FileReadStatus {
  Read,
  Missing,   // no such file (or no such folder on the way)
  NotAFile,  // a folder, a pipe, a device: never read, so nothing can block
  TooLarge,  // beyond the caller's bound, or beyond what memory holds
  Failed,    // anything else, `error` says what
};

struct FileContents {
  FileReadStatus status = FileReadStatus::Failed;
  std::string bytes;
  FileStamp stamp;  // the file as it was read; also set for a file that exists but was not read
  std::error_code error;
};

// The whole of a regular file, at most `limit` bytes. Opening never blocks.
FileContents ReadWholeFile(const std::filesystem::path& file, size_t limit = SIZE_MAX);

// A 64-bit digest of bytes (FNV-1a), the same in every run and version: it
// tells whether a file still holds what was read, whatever its timestamps
// say, and whether a prepared replacement is complete.
uint64_t DigestOf(std::string_view bytes);

// The file's stamp as it is now, following links; not present when missing.
FileStamp StampOfFile(const std::filesystem::path& file);

// A name followed link by link to what it finally stands for, with what
// decides whether a save may write there.
struct PathFacts {
  // One link on the way: its owner, and the owner, group and mode of the
  // folder it sits in.
  struct Link {
    uint32_t owner = 0;
    uint32_t folderOwner = 0;
    uint32_t folderGroup = 0;
    uint32_t folderMode = 0;
  };
  std::filesystem::path file;  // where the links end
  std::vector<Link> links;
  bool exists = false;         // something is at `file`
  uint32_t mode = 0;           // st_mode, type bits included
  uint32_t owner = 0;
  uint32_t group = 0;
  uint64_t hardLinks = 0;
  bool writable = false;       // the file's permissions let the process write it
  std::error_code error;       // set when the links cannot be followed (a loop)
};
PathFacts InspectPath(const std::filesystem::path& file);

// The file a name finally stands for: links are followed, a dangling one too,
// so that writing through it creates its target. `error` is set when the
// links go round in a loop or past any sensible depth.
std::filesystem::path ResolveLinks(const std::filesystem::path& file, std::error_code* error = nullptr);

// Whether a save that nobody watches may write through the links: not when
// another user could have planted them (a link of another user but root, a
// link in a folder others can write) or they lead to another user's file.
// The user's own links to their own files are followed. Empty when allowed.
std::error_code LinkRefusal(const PathFacts& facts, uint32_t user, uint32_t userGroup);
// The same for the running process.
std::error_code LinkRefusal(const PathFacts& facts);

// A file with no write permission of its own.
bool IsReadOnly(const PathFacts& facts);

struct ReplaceOptions {
  bool quiet = false;                   // nobody watches: LinkRefusal applies
  bool refuseReadOnly = false;          // a read-only file is not replaced
  bool keepLinksAndAttributes = false;  // refuse where a rename would split or drop them
  bool inPlace = false;                 // the new contents go into the file itself (ReplaceInPlace)
  uint32_t newFileMode = 0666;          // for a file made new, before the umask
  // The file as the caller inspected it with its folder locked: not asked
  // of the disk again.
  const PathFacts* known = nullptr;
};

// New contents beside the file they replace, complete and flushed to the
// disk, not yet in its place.
struct PreparedReplacement {
  std::filesystem::path target;     // the file itself, links followed, absolute
  std::filesystem::path temporary;  // in the target's folder
  bool inPlace = false;             // written into the target, not renamed over it
  uint64_t size = 0;
  uint64_t digest = 0;
};

// Writes `bytes` into a temporary beside the file as ReplaceFileContents
// does, up to (not including) the rename, with the same refusals. With
// `options.inPlace` the temporary only carries the contents to the file
// itself, so hard links and attributes are no reason to refuse. On failure
// nothing is left and `error` says why.
bool PrepareReplacement(const std::filesystem::path& file, std::string_view bytes, PreparedReplacement& prepared,
                        std::error_code& error, ReplaceOptions options = {});
// Removes a prepared temporary that will not be used.
void DiscardReplacement(const PreparedReplacement& prepared);

// Puts prepared replacements in place as one set. One that is renamed alone
// needs nothing more; for a larger set (or one written in place) a journal
// naming every part is made, flushed and renamed into each folder first, so
// that a kill, a power cut or an error at any later instant leaves a set that
// RecoverInterruptedSet completes. A failure before the journal discards
// every temporary and leaves the whole old set; one after it leaves the
// journal for the next recovery. `failed` is the part that failed.
bool CommitReplacements(std::span<const PreparedReplacement> set, std::error_code& error, size_t* failed = nullptr);

// Finishes a set that a killed save left in the folder (every part complete:
// each put in place) or rolls it back (a part missing: the temporaries
// removed, every file as it was). Only while the folder is locked; a folder
// the journal names besides is locked here for the time it takes, unless it
// is one of `locked`. False when such a folder was busy, and nothing was
// touched.
bool RecoverInterruptedSet(const std::filesystem::path& folder, std::span<const std::filesystem::path> locked = {});

// Replaces the file's contents only once the new contents are complete: a
// temporary file in the same folder is written, flushed to the disk and
// renamed over the old one, and the folder is flushed so the rename stays.
// The temporary is private from its creation and takes the old file's mode,
// owner and group and its extended attributes (the ACL among them) before
// its first byte. A link is written through. Never replaced: what is not a
// regular file and a loop of links; as the options ask, a read-only file
// and, in a quiet save, links LinkRefusal turns away. Where the rename would
// split hard links or lose extended attributes and the options ask to keep
// them, `error` is FileRefusal::KeepsInPlace and the caller decides
// (ReplaceInPlace). On failure the old file is untouched,
// no temporary is left, and `error` says why. A file-size limit of the
// process fails the save with std::errc::file_too_large instead of ending
// the process.
bool ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes, std::error_code& error,
                         ReplaceOptions options = {});

// Writes the file's new contents into the file itself, so that its other
// names and its attributes stay; not safe against a crash, so the caller
// keeps a copy first.
bool ReplaceInPlace(const std::filesystem::path& file, std::string_view bytes, std::error_code& error);

// Keeps the file's present contents in a new file beside `name` (the name
// the user knows, not where its links lead): NAME.bak, or when that exists
// NAME.1.bak, NAME.2.bak and on, never replacing anything. The copy has the
// mode, owner, group and extended attributes of the file (only its owner may
// read it where those cannot be copied). The name made, or empty on failure.
std::filesystem::path KeepCopyBeside(const std::filesystem::path& name, std::error_code& error);

// Removes the temporaries that saves of this file left behind when they were
// killed. Only safe while no other save of the file can run (FolderLock),
// and once RecoverInterruptedSet has settled the folder's journal.
// `known`: the file as inspected with its folder locked.
void RemoveStaleTemporaries(const std::filesystem::path& file, const PathFacts* known = nullptr);

// An advisory lock of a folder, held for the life of the object, so that two
// programs saving into one folder take turns. Waits a few seconds for another
// holder. The lock is taken on the folder's lock file, or where that cannot
// be opened (a link in its place, no permission) on the folder itself.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder,
                      std::chrono::milliseconds wait = std::chrono::seconds(10));
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Another program held the lock for the whole wait.
  bool Busy() const { return busy_; }
  // Neither the lock file nor the folder could be locked: nothing keeps
  // another save out, so nothing that relies on that may run.
  bool Unlockable() const { return fd_ < 0 && !busy_; }

 private:
  int fd_ = -1;
  bool busy_ = false;
};

}  // namespace orvel
