#include "storage/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <new>
#include <random>
#include <thread>

namespace orvel {

namespace {

constexpr int kMostLinks = 40;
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

class RefusalCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "orvel-file"; }
  std::string message(int code) const override {
    switch (static_cast<FileRefusal>(code)) {
      case FileRefusal::NotRegular: return "not a regular file";
      case FileRefusal::ReadOnly: return "the file is read-only";
      case FileRefusal::LinkNotOwned: return "a link belongs to another user";
      case FileRefusal::LinkInOpenFolder: return "a link sits in a folder others can write";
      case FileRefusal::LinkToOthersFile: return "the link leads to another user's file";
      case FileRefusal::KeepsInPlace: return "hard links or extended attributes would be lost";
    }
    return "refused";
  }
};

}  // namespace

const std::error_category& FileRefusalCategory() {
  static const RefusalCategory category;
  return category;
}

std::error_code make_error_code(FileRefusal refusal) {
  return {static_cast<int>(refusal), FileRefusalCategory()};
}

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

PathFacts InspectPath(const std::filesystem::path& name) {
  PathFacts facts;
  std::filesystem::path current = name;
  for (int hop = 0;; ++hop) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0) {
      facts.file = current;
      if (errno != ENOENT) facts.error = LastError();
      return facts;
    }
    if (!S_ISLNK(info.st_mode)) {
      facts.file = current;
      facts.exists = true;
      facts.mode = info.st_mode;
      facts.owner = info.st_uid;
      facts.hardLinks = info.st_nlink;
      // A read-only file system refuses the place, not the file: the save
      // tries and says so, rather than calling the file read-only.
      facts.writable = S_ISREG(info.st_mode) && (info.st_mode & 0222) != 0 &&
                       (::access(current.c_str(), W_OK) == 0 || errno == EROFS);
      return facts;
    }
    if (hop == kMostLinks) {
      facts.file = current;
      facts.error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
      return facts;
    }
    PathFacts::Link link;
    link.owner = info.st_uid;
    const std::filesystem::path folder = FolderOf(current);
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) == 0) {
      link.folderOwner = folderInfo.st_uid;
      link.folderGroup = folderInfo.st_gid;
      link.folderMode = folderInfo.st_mode;
    }
    facts.links.push_back(link);
    std::error_code error;
    std::filesystem::path target = std::filesystem::read_symlink(current, error);
    if (error) {
      facts.file = current;
      facts.error = error;
      return facts;
    }
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
}

std::filesystem::path ResolveLinks(const std::filesystem::path& file, std::error_code* error) {
  PathFacts facts = InspectPath(file);
  if (error) *error = facts.error;
  return facts.file;
}

std::error_code LinkRefusal(const PathFacts& facts, uint32_t user, uint32_t userGroup) {
  for (const PathFacts::Link& link : facts.links) {
    if (link.owner != user && link.owner != 0) return FileRefusal::LinkNotOwned;
    // Others may replace a link in a folder that is not the user's (or
    // root's), or whose group or other bits let them write.
    bool othersWrite = (link.folderOwner != user && link.folderOwner != 0) || (link.folderMode & S_IWOTH) != 0 ||
                       ((link.folderMode & S_IWGRP) != 0 && link.folderGroup != userGroup);
    if (othersWrite) return FileRefusal::LinkInOpenFolder;
  }
  if (!facts.links.empty() && facts.exists && facts.owner != user) return FileRefusal::LinkToOthersFile;
  return {};
}

std::error_code LinkRefusal(const PathFacts& facts) { return LinkRefusal(facts, ::geteuid(), ::getegid()); }

bool IsReadOnly(const PathFacts& facts) { return facts.exists && S_ISREG(facts.mode) && !facts.writable; }

namespace {

// A write beyond the process's file-size limit fails with EFBIG instead of
// ending the process, so that the save can say so and go on with the others.
void IgnoreFileSizeSignal() {
  static const bool ignored = [] {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGXFSZ, &action, nullptr) == 0;
  }();
  (void)ignored;
}

// Copies every extended attribute of `from` (the access ACL and the default
// ACL among them) to the open file. False when one cannot be copied.
bool CopyExtendedAttributes(const std::filesystem::path& from, int to) {
  ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
  if (size < 0) return errno == ENOTSUP || errno == ENODATA;
  std::string names(static_cast<size_t>(size), '\0');
  size = ::listxattr(from.c_str(), names.data(), names.size());
  if (size < 0) return false;
  names.resize(static_cast<size_t>(size));
  std::string value;
  for (size_t at = 0; at < names.size();) {
    const char* name = names.c_str() + at;
    at += std::char_traits<char>::length(name) + 1;
    ssize_t length = ::getxattr(from.c_str(), name, nullptr, 0);
    if (length < 0) return false;
    value.resize(static_cast<size_t>(length));
    length = ::getxattr(from.c_str(), name, value.data(), value.size());
    if (length < 0) return false;
    if (::fsetxattr(to, name, value.data(), static_cast<size_t>(length), 0) != 0) return false;
  }
  return true;
}

// Makes the new, still empty and private file a copy of the old one's
// owner, group, mode and attributes. The owner first: a change of owner may
// clear the mode's special bits. Where the group cannot be given, the
// group's bits go too, and where the attributes cannot be copied, only the
// owner keeps access, so that the copy never opens what the file kept shut.
// False when the attributes could not be copied.
bool TakeOverAccess(int fd, const std::filesystem::path& old, const struct stat& info) {
  (void)::fchown(fd, info.st_uid, info.st_gid);
  mode_t mode = info.st_mode & 07777;
  struct stat now {};
  if (::fstat(fd, &now) == 0 && now.st_gid != info.st_gid) mode &= ~static_cast<mode_t>(070);
  bool copied = CopyExtendedAttributes(old, fd);
  if (!copied) mode &= 0700;
  (void)::fchmod(fd, mode);
  // The attributes may have carried an access ACL for the old mode; the
  // mode set last decides.
  return copied;
}

}  // namespace

bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes, std::error_code& error,
                         ReplaceOptions options) {
  error.clear();
  IgnoreFileSizeSignal();
  const PathFacts facts = InspectPath(target);
  if (facts.error) {
    error = facts.error;
    return false;
  }
  if (options.quiet) {
    error = LinkRefusal(facts);
    if (error) return false;
  }
  const std::filesystem::path& file = facts.file;
  const std::filesystem::path folder = FolderOf(file);

  struct stat old {};
  bool existed = facts.exists && ::stat(file.c_str(), &old) == 0;
  if (existed && !S_ISREG(old.st_mode)) {
    error = FileRefusal::NotRegular;
    return false;
  }
  if (existed && IsReadOnly(facts) && options.refuseReadOnly) {
    error = FileRefusal::ReadOnly;
    return false;
  }
  // A second name of the file would keep the old contents.
  if (existed && old.st_nlink > 1 && options.keepLinksAndAttributes) {
    error = FileRefusal::KeepsInPlace;
    return false;
  }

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
    // Private until it has the old file's access; a new file gets what the
    // user's umask gives.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, existed ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = LastError();
    return false;
  }
  bool ok = true;
  int failure = 0;
  if (existed && !TakeOverAccess(fd, file, old) && options.keepLinksAndAttributes) {
    ok = false;
    failure = -1;
  }
  if (ok) ok = WriteAll(fd, bytes);
  if (ok) ok = ::fsync(fd) == 0;
  if (!ok && failure == 0) failure = errno;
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
    error = failure < 0 ? std::error_code(FileRefusal::KeepsInPlace) : std::error_code(failure, std::generic_category());
    return false;
  }
  FlushFolder(folder);
  return true;
}

bool ReplaceInPlace(const std::filesystem::path& target, std::string_view bytes, std::error_code& error) {
  error.clear();
  IgnoreFileSizeSignal();
  std::error_code links;
  const std::filesystem::path file = ResolveLinks(target, &links);
  if (links) {
    error = links;
    return false;
  }
  int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = LastError();
    return false;
  }
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0;
  if (ok && !S_ISREG(info.st_mode)) {
    ::close(fd);
    error = FileRefusal::NotRegular;
    return false;
  }
  // The new contents first, then the old tail cut off: a failure on the way
  // leaves at worst a mix, which the caller's copy undoes.
  if (ok) ok = ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, bytes);
  if (ok) ok = ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
  if (ok) ok = ::fsync(fd) == 0;
  int failure = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (!ok) error = std::error_code(failure, std::generic_category());
  return ok;
}

std::filesystem::path KeepCopyBeside(const std::filesystem::path& name, std::error_code& error) {
  error.clear();
  IgnoreFileSizeSignal();
  std::error_code links;
  const std::filesystem::path file = ResolveLinks(name, &links);
  if (links) {
    error = links;
    return {};
  }
  FileContents old = ReadWholeFile(file);
  if (old.status != FileReadStatus::Read) {
    error = old.error ? old.error : std::error_code(FileRefusal::NotRegular);
    return {};
  }
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    error = LastError();
    return {};
  }
  constexpr int kMostBackups = 1000;
  for (int number = 0; number < kMostBackups; ++number) {
    std::filesystem::path backup = name;
    backup += number == 0 ? std::string(".bak") : "." + std::to_string(number) + ".bak";
    // Never over anything that is there, a link included.
    int fd = ::open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error = LastError();
      return {};
    }
    (void)TakeOverAccess(fd, file, info);
    bool ok = WriteAll(fd, old.bytes) && ::fsync(fd) == 0;
    int failure = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
      ok = false;
      failure = errno;
    }
    if (!ok) {
      ::unlink(backup.c_str());
      error = std::error_code(failure, std::generic_category());
      return {};
    }
    FlushFolder(FolderOf(backup));
    return backup;
  }
  error = std::make_error_code(std::errc::file_exists);
  return {};
}

void RemoveStaleTemporaries(const std::filesystem::path& target) {
  std::error_code links;
  const std::filesystem::path file = ResolveLinks(target, &links);
  if (links) return;
  const std::filesystem::path folder = FolderOf(file);
  DIR* entries = ::opendir(folder.c_str());
  if (!entries) return;
  while (const dirent* entry = ::readdir(entries)) {
    if (IsTemporaryOf(entry->d_name, file)) (void)::unlinkat(::dirfd(entries), entry->d_name, 0);
  }
  ::closedir(entries);
}

FolderLock::FolderLock(const std::filesystem::path& folder, std::chrono::milliseconds wait) {
  const std::filesystem::path lock = folder / kLockName;
  fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  // Another user's lock file still locks, read-only.
  if (fd_ < 0) fd_ = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  // A link or anything else unusable in its place: the folder itself.
  if (fd_ < 0) fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  const auto deadline = std::chrono::steady_clock::now() + wait;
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
