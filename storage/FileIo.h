// Reading and replacing whole files: the one reader every loader uses, and
// the one way a file is replaced, so that no save destroys what it replaces
// before the new contents are safely on the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/CalculatorState.h"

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

// The file's stamp as it is now, following links; not present when missing.
FileStamp StampOfFile(const std::filesystem::path& file);

// The file a name finally stands for: links are followed, a dangling one too,
// so that writing through it creates its target.
std::filesystem::path ResolveLinks(const std::filesystem::path& file);

// Replaces the file's contents only once the new contents are complete: a
// temporary file in the same folder is written, flushed to the disk and
// renamed over the old one, and the folder is flushed so the rename stays.
// The old file's permissions and, where the process may, owner and group are
// kept. A link is written through. On failure the old file is untouched and
// `error` says why.
bool ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes, std::error_code& error);

// Removes the temporaries that saves of this file left behind when they were
// killed. Only safe while no other save of the file can run (FolderLock).
void RemoveStaleTemporaries(const std::filesystem::path& file);

// An advisory lock of a folder, held for the life of the object, so that two
// programs saving into one folder take turns. Waits a few seconds for another
// holder. A folder where no lock file can be made is not locked at all: the
// save that follows fails there anyway, with its own reason.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Another program held the lock for the whole wait.
  bool Busy() const { return busy_; }

 private:
  int fd_ = -1;
  bool busy_ = false;
};

}  // namespace orvel
