// The settings file: sections and keys of "key=value" lines, read with a
// default and a used length, each key written on its own at once.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvel {

class SettingsFile {
 public:
  explicit SettingsFile(std::filesystem::path file) : file_(std::move(file)) {}

  // $ORVEL_INI when set, else $XDG_CONFIG_HOME/orvel/ORVEL.INI (default
  // ~/.config/orvel/ORVEL.INI).
  static std::filesystem::path DefaultLocation();

  // Sections and keys match without regard to case; blanks around the value
  // are dropped; the value is cut to `usedLength` characters. A missing file,
  // section or key gives the default; a present but empty value gives "".
  std::u32string Read(std::u32string_view section, std::u32string_view key,
                      std::u32string_view defaultValue, size_t usedLength) const;

  // The file read once, for reading several keys without reading it again.
  class Snapshot {
   public:
    std::u32string Read(std::u32string_view section, std::u32string_view key,
                        std::u32string_view defaultValue, size_t usedLength) const;

   private:
    friend class SettingsFile;
    std::optional<std::string> bytes_;  // nothing when the file is missing or unreadable
  };
  Snapshot Load() const;

  // Writes one key, keeping every other line of the file as it was; creates
  // the file and its folder on the first write. The file is replaced only
  // once the new one is complete. Returns false when it could not be written.
  bool Write(std::u32string_view section, std::u32string_view key, std::u32string_view value) const;

  const std::filesystem::path& Path() const { return file_; }

 private:
  std::filesystem::path file_;
};

}  // namespace orvel
