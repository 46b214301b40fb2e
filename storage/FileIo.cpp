#include "storage/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <new>
#include <random>
#include <thread>

namespace orvel {

namespace {

constexpr int kMostLinks = 40;
// How long a save waits for another program's save in the same folder.
constexpr auto kLockWait = std::chrono::seconds(10);
constexpr auto kLockPoll = std::chrono::milliseconds(10);
constexpr const char* kLockName = ".ORVEL.lock";
// The longest file name the folder takes, and what a temporary adds to the
// target's name: "." in front, ".~" and six letters behind.
constexpr size_t kLongestName = 255;
constexpr size_t kTemporaryExtra = 9;
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

FileStamp StampOf(const struct stat& info) {
  FileStamp stamp;
  stamp.present = true;
  stamp.device = static_cast<uint64_t>(info.st_dev);
  stamp.inode = static_cast<uint64_t>(info.st_ino);
  stamp.size = static_cast<uint64_t>(info.st_size);
  stamp.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  return stamp;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// The part of the target's name a temporary carries: the whole name, or as
// much of it as leaves room for the rest, so any name that can be saved at
// all can be saved through a temporary.
std::string TemporaryStem(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  if (name.size() > kLongestName - kTemporaryExtra) name.resize(kLongestName - kTemporaryExtra);
  return "." + name + ".~";
}

// ".NAME.~" and six letters, as this program makes them; ".NAME.tmpPID-N",
// as earlier versions made them.
bool IsTemporaryOf(std::string_view entry, const std::filesystem::path& file) {
  const std::string stem = TemporaryStem(file);
  if (entry.size() == stem.size() + 6 && entry.starts_with(stem))
    return entry.substr(stem.size()).find_first_not_of(kLetters) == std::string_view::npos;
  const std::string earlier = "." + file.filename().string() + ".tmp";
  if (!entry.starts_with(earlier)) return false;
  std::string_view rest = entry.substr(earlier.size());
  size_t dash = rest.find('-');
  auto digits = [](std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return dash != std::string_view::npos && digits(rest.substr(0, dash)) && digits(rest.substr(dash + 1));
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// Flushes the folder's entries, so a rename in it survives a power cut.
// File systems that cannot flush a folder are passed over.
void FlushFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

FileContents ReadWholeFile(const std::filesystem::path& file, size_t limit) {
  FileContents contents;
  // Non-blocking, so that a pipe in the file's place cannot hold us up; it
  // is turned away below without a single read.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    contents.error = LastError();
    contents.status = (errno == ENOENT || errno == ENOTDIR) ? FileReadStatus::Missing : FileReadStatus::Failed;
    if (contents.status == FileReadStatus::Failed) contents.stamp = StampOfFile(file);
    return contents;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    contents.error = LastError();
    ::close(fd);
    return contents;
  }
  contents.stamp = StampOf(info);
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    contents.status = FileReadStatus::NotAFile;
    return contents;
  }
  contents.status = FileReadStatus::TooLarge;
  if (static_cast<uint64_t>(info.st_size) <= limit) {
    try {
      contents.status = FileReadStatus::Read;
      // One more than the size, so that a file that grew is noticed.
      size_t room = static_cast<size_t>(info.st_size) + 1;
      contents.bytes.resize(room);
      size_t filled = 0;
      for (;;) {
        if (filled == contents.bytes.size()) {
          if (contents.bytes.size() > limit) {
            contents.status = FileReadStatus::TooLarge;
            break;
          }
          contents.bytes.resize(contents.bytes.size() * 2);
        }
        ssize_t got = ::read(fd, contents.bytes.data() + filled, contents.bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
          contents.error = LastError();
          contents.status = FileReadStatus::Failed;
          break;
        }
        if (got == 0) break;
        filled += static_cast<size_t>(got);
      }
      contents.bytes.resize(filled);
      if (filled > limit) contents.status = FileReadStatus::TooLarge;
    } catch (const std::bad_alloc&) {
      contents.status = FileReadStatus::TooLarge;
    }
  }
  ::close(fd);
  if (contents.status != FileReadStatus::Read) {
    contents.bytes.clear();
    contents.bytes.shrink_to_fit();
  }
  return contents;
}

FileStamp StampOfFile(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return {};
  return StampOf(info);
}

std::filesystem::path ResolveLinks(const std::filesystem::path& file) {
  std::filesystem::path current = file;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    std::error_code error;
    if (!std::filesystem::is_symlink(current, error)) return current;
    std::filesystem::path target = std::filesystem::read_symlink(current, error);
    if (error) return current;
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return current;
}

bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes, std::error_code& error) {
  error.clear();
  const std::filesystem::path file = ResolveLinks(target);
  const std::filesystem::path folder = FolderOf(file);

  struct stat old {};
  bool existed = ::stat(file.c_str(), &old) == 0;

  // A short name beside the target that no other save uses at the same time.
  std::random_device random;
  std::uniform_int_distribution<size_t> letter(0, kLetters.size() - 1);
  const std::string stem = TemporaryStem(file);
  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    std::string name = stem;
    for (int i = 0; i < 6; ++i) name += kLetters[letter(random)];
    temporary = folder / name;
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = LastError();
    return false;
  }
  bool ok = WriteAll(fd, bytes);
  if (ok && existed) {
    // The owner first: a change of owner may clear the mode's special bits.
    // Either may be refused (another user's file, a folder without
    // owners), which does not fail the save.
    (void)::fchown(fd, old.st_uid, old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
  }
  if (ok) ok = ::fsync(fd) == 0;
  int failure = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    error = std::error_code(failure, std::generic_category());
    return false;
  }
  FlushFolder(folder);
  return true;
}

void RemoveStaleTemporaries(const std::filesystem::path& target) {
  const std::filesystem::path file = ResolveLinks(target);
  const std::filesystem::path folder = FolderOf(file);
  DIR* entries = ::opendir(folder.c_str());
  if (!entries) return;
  while (const dirent* entry = ::readdir(entries)) {
    if (IsTemporaryOf(entry->d_name, file)) (void)::unlinkat(::dirfd(entries), entry->d_name, 0);
  }
  ::closedir(entries);
}

FolderLock::FolderLock(const std::filesystem::path& folder) {
  const std::filesystem::path lock = folder / kLockName;
  fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  // Another user's lock file still locks, read-only.
  if (fd_ < 0) fd_ = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd_ < 0) return;
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    if ((why != EWOULDBLOCK && why != EINTR) || std::chrono::steady_clock::now() >= deadline) {
      busy_ = why == EWOULDBLOCK;
      ::close(fd_);
      fd_ = -1;
      return;
    }
    std::this_thread::sleep_for(kLockPoll);
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing gives the lock up
}

}  // namespace orvel
