#include "storage/DataHome.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/Messages.h"
#include "engine/Text.h"

namespace orvel {

namespace {

// An XDG variable counts only when it holds an absolute path.
std::filesystem::path DataHome() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data == '/') return std::filesystem::path(data) / "orvel";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::filesystem::path(home) / ".local" / "share" / "orvel";
  return {};
}

// Makes the folder and those above it that are missing, each only for its
// owner, as the XDG base directory rules ask: the history in it may hold
// what nobody else should read. Folders already there keep their modes.
std::error_code MakeFolders(const std::filesystem::path& folder) {
  std::filesystem::path made;
  for (const std::filesystem::path& part : folder) {
    made /= part;
    if (part.empty() || part == "/") continue;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return {errno, std::generic_category()};
  }
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error))
    return error ? error : std::make_error_code(std::errc::not_a_directory);
  return {};
}

}  // namespace

bool EnterDataHome(std::string& reason) {
  std::filesystem::path folder = DataHome();
  if (folder.empty()) {
    reason = ToUtf8(MessageText(MessageKind::DataHomeUnknown));
    return false;
  }
  std::error_code error = MakeFolders(folder);
  if (error || ::chdir(folder.c_str()) != 0) {
    std::string cause = error ? error.message() : std::string(std::strerror(errno));
    // The folder's name goes in as its bytes, whatever they are.
    reason = ToUtf8(MessageText(MessageKind::DataHomeUnusable)) + folder.string() +
             ToUtf8(MessageTextAfter(MessageKind::DataHomeUnusable)) + cause;
    return false;
  }
  return true;
}

}  // namespace orvel
