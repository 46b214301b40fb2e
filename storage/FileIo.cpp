#include "storage/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>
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
      facts.group = info.st_gid;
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

// A new file of a short name beginning with `stem` in the folder, made for
// writing and never over anything that is there. -1 with errno on failure.
int CreateTemporary(const std::filesystem::path& folder, const std::string& stem, mode_t mode,
                    std::filesystem::path& made) {
  std::random_device random;
  std::uniform_int_distribution<size_t> letter(0, kLetters.size() - 1);
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    std::string name = stem;
    for (int i = 0; i < 6; ++i) name += kLetters[letter(random)];
    made = folder / name;
    fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

std::filesystem::path AbsoluteOf(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(file, error);
  return (error ? file : full).lexically_normal();
}

// --- The journal of a set ----------------------------------------------------
//
// One line per part, the paths as their bytes behind their lengths (a name
// may hold any byte but "/" and NUL, a line break among them), and a last
// line with the digest of all before it:
//
//   ORVEL set 1
//   R <size> <digest> <length> <temporary> <length> <target>
//   P ...                                   (written in place)
//   end <digest>

constexpr const char* kJournalName = ".ORVEL.journal";
constexpr std::string_view kJournalHead = "ORVEL set 1\n";

std::string HexOf(uint64_t value) {
  char text[17];
  for (int i = 15; i >= 0; --i, value >>= 4) text[i] = "0123456789abcdef"[value & 0xF];
  return std::string(text, 16);
}

std::string JournalText(std::span<const PreparedReplacement> set) {
  std::string text(kJournalHead);
  for (const PreparedReplacement& part : set) {
    text += part.inPlace ? "P " : "R ";
    text += std::to_string(part.size) + " " + HexOf(part.digest);
    for (const std::filesystem::path* path : {&part.temporary, &part.target})
      text += " " + std::to_string(path->native().size()) + " " + path->native();
    text += "\n";
  }
  text += "end " + HexOf(DigestOf(text)) + "\n";
  return text;
}

// Reads what JournalText wrote; false for anything else.
class JournalReader {
 public:
  explicit JournalReader(std::string_view text) : text_(text) {}
  bool Read(std::vector<PreparedReplacement>& set) {
    if (!text_.starts_with(kJournalHead)) return false;
    at_ = kJournalHead.size();
    while (at_ < text_.size() && text_[at_] != 'e') {
      PreparedReplacement part;
      if (text_[at_] != 'R' && text_[at_] != 'P') return false;
      part.inPlace = text_[at_] == 'P';
      ++at_;
      std::string digest;
      if (!Blank() || !Number(part.size) || !Blank() || !Word(digest, 16) || !Hex(digest, part.digest)) return false;
      if (!Blank() || !Path(part.temporary) || !Blank() || !Path(part.target) || !Take('\n')) return false;
      set.push_back(std::move(part));
    }
    const size_t checked = at_;
    std::string digest;
    uint64_t value = 0;
    if (!Take('e') || !Take('n') || !Take('d') || !Blank() || !Word(digest, 16) || !Hex(digest, value) ||
        !Take('\n') || at_ != text_.size())
      return false;
    return value == DigestOf(text_.substr(0, checked)) && !set.empty();
  }

 private:
  bool Take(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool Blank() { return Take(' '); }
  bool Number(uint64_t& value) {
    const char* begin = text_.data() + at_;
    auto [end, error] = std::from_chars(begin, text_.data() + text_.size(), value);
    if (error != std::errc() || end == begin) return false;
    at_ += static_cast<size_t>(end - begin);
    return true;
  }
  bool Word(std::string& word, size_t length) {
    if (text_.size() - at_ < length) return false;
    word = std::string(text_.substr(at_, length));
    at_ += length;
    return true;
  }
  static bool Hex(std::string_view digits, uint64_t& value) {
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return error == std::errc() && end == digits.data() + digits.size();
  }
  bool Path(std::filesystem::path& path) {
    uint64_t length = 0;
    std::string bytes;
    if (!Number(length) || !Blank() || length == 0 || length > text_.size() - at_ || !Word(bytes, length)) return false;
    path = std::filesystem::path(std::move(bytes));
    return path.is_absolute();
  }

  std::string_view text_;
  size_t at_ = 0;
};

// Writes the journal into the folder through a temporary of its own, so that
// it is there whole or not at all.
bool WriteJournal(const std::filesystem::path& folder, std::string_view text, std::error_code& error) {
  const std::filesystem::path journal = folder / kJournalName;
  std::filesystem::path temporary;
  int fd = CreateTemporary(folder, TemporaryStem(journal), 0600, temporary);
  if (fd < 0) {
    error = LastError();
    return false;
  }
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  int failure = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) ok = false, failure = errno;
  if (ok && ::rename(temporary.c_str(), journal.c_str()) != 0) ok = false, failure = errno;
  if (!ok) {
    ::unlink(temporary.c_str());
    error = std::error_code(failure, std::generic_category());
    return false;
  }
  FlushFolder(folder);
  return true;
}

void RemoveJournals(std::span<const std::filesystem::path> folders) {
  for (const std::filesystem::path& folder : folders) {
    ::unlink((folder / kJournalName).c_str());
    FlushFolder(folder);
  }
}

// The folders the parts of a set are in, each once.
std::vector<std::filesystem::path> FoldersOf(std::span<const PreparedReplacement> set) {
  std::vector<std::filesystem::path> folders;
  for (const PreparedReplacement& part : set) folders.push_back(FolderOf(part.target));
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  return folders;
}

// The file holds exactly the bytes the part stands for.
bool Holds(const std::filesystem::path& file, const PreparedReplacement& part) {
  FileContents contents = ReadWholeFile(file, static_cast<size_t>(part.size));
  return contents.status == FileReadStatus::Read && contents.bytes.size() == part.size &&
         DigestOf(contents.bytes) == part.digest;
}

// One part into its place: renamed over its target, or copied into it.
bool PutInPlace(const PreparedReplacement& part, std::error_code& error) {
  if (!part.inPlace) {
    if (::rename(part.temporary.c_str(), part.target.c_str()) == 0) return true;
    error = LastError();
    return false;
  }
  FileContents contents = ReadWholeFile(part.temporary);
  if (contents.status != FileReadStatus::Read) {
    error = contents.error ? contents.error : std::make_error_code(std::errc::io_error);
    return false;
  }
  if (!ReplaceInPlace(part.target, contents.bytes, error)) return false;
  DiscardReplacement(part);
  return true;
}

// A folder's identity, so that two names of one folder are one folder.
std::pair<uint64_t, uint64_t> IdentityOf(const std::filesystem::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return {0, 0};
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

}  // namespace

bool PrepareReplacement(const std::filesystem::path& target, std::string_view bytes, PreparedReplacement& prepared,
                        std::error_code& error, ReplaceOptions options) {
  error.clear();
  IgnoreFileSizeSignal();
  const PathFacts facts = options.known ? *options.known : InspectPath(target);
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
  // What keeps the file's other names and attributes in a rename is only
  // asked of a file that is renamed over.
  const bool keep = options.keepLinksAndAttributes && !options.inPlace;

  struct stat old {};
  bool existed = facts.exists;
  if (existed && options.known) {
    old.st_mode = facts.mode;
    old.st_uid = facts.owner;
    old.st_gid = facts.group;
    old.st_nlink = facts.hardLinks;
  } else if (existed) {
    existed = ::stat(file.c_str(), &old) == 0;
  }
  if (existed && !S_ISREG(old.st_mode)) {
    error = FileRefusal::NotRegular;
    return false;
  }
  if (existed && IsReadOnly(facts) && options.refuseReadOnly) {
    error = FileRefusal::ReadOnly;
    return false;
  }
  // A second name of the file would keep the old contents.
  if (existed && old.st_nlink > 1 && keep) {
    error = FileRefusal::KeepsInPlace;
    return false;
  }

  std::filesystem::path temporary;
  int fd = CreateTemporary(folder, TemporaryStem(file), existed ? 0600 : options.newFileMode, temporary);
  if (fd < 0) {
    error = LastError();
    return false;
  }
  bool ok = true;
  int failure = 0;
  if (existed && !TakeOverAccess(fd, file, old) && keep) {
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
  if (!ok) {
    ::unlink(temporary.c_str());
    error = failure < 0 ? std::error_code(FileRefusal::KeepsInPlace) : std::error_code(failure, std::generic_category());
    return false;
  }
  prepared.target = AbsoluteOf(file);
  prepared.temporary = AbsoluteOf(temporary);
  prepared.inPlace = options.inPlace;
  prepared.size = bytes.size();
  prepared.digest = DigestOf(bytes);
  return true;
}

void DiscardReplacement(const PreparedReplacement& prepared) { ::unlink(prepared.temporary.c_str()); }

bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes, std::error_code& error,
                         ReplaceOptions options) {
  options.inPlace = false;
  PreparedReplacement prepared;
  if (!PrepareReplacement(target, bytes, prepared, error, options)) return false;
  return CommitReplacements({&prepared, 1}, error);
}

bool CommitReplacements(std::span<const PreparedReplacement> set, std::error_code& error, size_t* failed) {
  error.clear();
  if (set.empty()) return true;
  const std::vector<std::filesystem::path> folders = FoldersOf(set);
  auto discardAll = [&set] {
    for (const PreparedReplacement& part : set) DiscardReplacement(part);
  };
  // One file renamed over another needs no journal: the rename is the change.
  const bool journal = set.size() > 1 || set.front().inPlace;
  if (journal) {
    const std::string text = JournalText(set);
    for (size_t i = 0; i < folders.size(); ++i) {
      if (!WriteJournal(folders[i], text, error)) {
        RemoveJournals(std::span(folders).first(i));
        discardAll();
        if (failed) *failed = 0;
        return false;
      }
    }
  }
  size_t done = 0;
  for (; done < set.size(); ++done) {
    std::error_code partError;
    if (PutInPlace(set[done], partError)) continue;
    error = partError;
    if (failed) *failed = done;
    break;
  }
  for (const std::filesystem::path& folder : folders) FlushFolder(folder);
  if (done == set.size()) {
    if (journal) RemoveJournals(folders);
    return true;
  }
  // Nothing in its place yet: the old set stays whole. Otherwise (a file
  // written in place may be half written) the journal stays, and the next
  // recovery puts the rest in place.
  if (done == 0 && !set.front().inPlace) {
    discardAll();
    if (journal) RemoveJournals(folders);
  }
  return false;
}

bool RecoverInterruptedSet(const std::filesystem::path& folder, std::span<const std::filesystem::path> locked) {
  const std::filesystem::path journal = folder / kJournalName;
  // A journal still being written when its save was killed: that save had
  // put nothing in place yet.
  RemoveStaleTemporaries(journal);
  FileContents contents = ReadWholeFile(journal, 1u << 20);
  if (contents.status == FileReadStatus::Missing) return true;
  std::vector<PreparedReplacement> set;
  if (contents.status != FileReadStatus::Read || !JournalReader(contents.bytes).Read(set)) {
    if (contents.status != FileReadStatus::NotAFile) ::unlink(journal.c_str());
    return true;
  }
  // Every folder of the set is locked while it is settled.
  std::vector<std::pair<uint64_t, uint64_t>> held = {IdentityOf(folder)};
  for (const std::filesystem::path& other : locked) held.push_back(IdentityOf(other));
  std::vector<std::unique_ptr<FolderLock>> extra;
  const std::vector<std::filesystem::path> folders = FoldersOf(set);
  for (const std::filesystem::path& other : folders) {
    if (std::find(held.begin(), held.end(), IdentityOf(other)) != held.end()) continue;
    extra.push_back(std::make_unique<FolderLock>(other, std::chrono::seconds(2)));
    if (extra.back()->Busy()) return false;
  }
  // Complete when each part is either ready beside its file or already in
  // its place; then the rest goes in. A part missing means the save was
  // killed before its journal was whole everywhere: nothing was put in place.
  bool complete = true;
  std::vector<bool> ready(set.size());
  for (size_t i = 0; i < set.size(); ++i) {
    ready[i] = Holds(set[i].temporary, set[i]);
    if (!ready[i] && !Holds(set[i].target, set[i])) complete = false;
  }
  for (size_t i = 0; i < set.size(); ++i) {
    std::error_code error;
    if (complete && ready[i]) (void)PutInPlace(set[i], error);
    else DiscardReplacement(set[i]);
  }
  for (const std::filesystem::path& other : folders) FlushFolder(other);
  RemoveJournals(folders);
  RemoveJournals({&folder, 1});
  return true;
}

uint64_t DigestOf(std::string_view bytes) {
  uint64_t digest = 0xcbf29ce484222325u;
  for (unsigned char byte : bytes) {
    digest ^= byte;
    digest *= 0x100000001b3u;
  }
  return digest;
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

void RemoveStaleTemporaries(const std::filesystem::path& target, const PathFacts* known) {
  std::error_code links;
  const std::filesystem::path file = known ? known->file : ResolveLinks(target, &links);
  if (links || (known && known->error)) return;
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
