#include "storage/DataHome.h"

#include <unistd.h>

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

}  // namespace

bool EnterDataHome(std::string& reason) {
  std::filesystem::path folder = DataHome();
  if (folder.empty()) {
    reason = ToUtf8(MessageText(MessageKind::DataHomeUnknown));
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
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
