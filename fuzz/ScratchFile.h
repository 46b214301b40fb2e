// Where a fuzz target writes its files: memory-backed when the machine has
// it (every save is flushed to the disk), one file per process so that
// parallel jobs never share it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace orvel::fuzzing {

inline std::filesystem::path ScratchFile(std::string_view stem, std::string_view extension = {}) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm", error)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
  return folder / (std::string(stem) + "-" + std::to_string(::getpid()) + std::string(extension));
}

}  // namespace orvel::fuzzing
