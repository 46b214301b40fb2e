// The settings file: sections and keys of "key=value" lines, read with a
// default and a used length, each key written on its own at once.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

// Every setting the program keeps, and where it lives in the file.
enum class Setting {
  DisplayMode,
  AngleMode,
  KeyboardMode,
  DigitCount,
  ResultWidth,
  WindowPosition,
  WriteExpressions,
  WriteFunctions,
  WriteVariables,
  VoiceMode,
  SoundPath,
  LiveResult,
};
// The last of them, for loops over all.
inline constexpr Setting kLastSetting = Setting::LiveResult;

// The keys of the save-and-exit dialog's three boxes, in the boxes' order.
inline constexpr Setting kWriteCheckKeys[] = {Setting::WriteExpressions, Setting::WriteFunctions,
                                              Setting::WriteVariables};

struct SettingKey {
  std::u32string_view section;
  std::u32string_view key;
  std::u32string_view defaultValue;
  size_t length;  // characters used on reading
};

// The one table of sections, keys, defaults and lengths.
const SettingKey& KeyOf(Setting setting);

// A settings file larger than this is not read: it cannot be ours, and
// reading it would hold up the start.
constexpr size_t kSettingsFileLimit = 1024 * 1024;

class SettingsFile {
 public:
  explicit SettingsFile(std::filesystem::path file) : file_(std::move(file)) {}

  // $ORVEL_INI when set, else $XDG_CONFIG_HOME/orvel/ORVEL.INI (default
  // ~/.config/orvel/ORVEL.INI).
  static std::filesystem::path DefaultLocation();

  // The file read and taken apart once, for reading its keys.
  class Snapshot {
   public:
    // From contents already read (the fuzz target uses it).
    static Snapshot FromBytes(std::string_view bytes);

    std::u32string Read(Setting setting) const;
    // Sections and keys match without regard to case; blanks around the
    // value are dropped; the value is cut to `usedLength` characters. A
    // missing file, section or key gives the default; a present but empty
    // value gives "".
    std::u32string Read(std::u32string_view section, std::u32string_view key,
                        std::u32string_view defaultValue, size_t usedLength) const;

    // Why the file was passed over (too large, not a plain file), for one
    // message; empty when it was read or simply is not there.
    const std::u32string& Problem() const { return problem_; }

   private:
    friend class SettingsFile;
    struct Entry {
      std::u32string section, key, value;
    };
    std::vector<Entry> entries_;  // in the order of the file
    std::u32string problem_;
  };
  Snapshot Load() const;

  std::u32string Read(Setting setting) const { return Load().Read(setting); }
  std::u32string Read(std::u32string_view section, std::u32string_view key, std::u32string_view defaultValue,
                      size_t usedLength) const {
    return Load().Read(section, key, defaultValue, usedLength);
  }

  // Writes one key, keeping every other line of the file as it was; creates
  // the file and its folder on the first write. The file is replaced only
  // once the new one is complete; a file that cannot be read (or is too
  // large, or not a plain file) is left alone. Returns false when it could
  // not be written.
  //
  // The name may stand for any file (ORVEL_INI): one that is not a settings
  // file of this user's is never written, neither one owned by another user
  // nor one without a section line that holds other lines than "key=value"
  // (a password table, a script). The first such refusal of this object puts
  // its reason into `refusal`, so that the user is told once; later ones
  // leave it empty.
  bool Write(Setting setting, std::u32string_view value, std::u32string* refusal = nullptr) const;
  bool Write(std::u32string_view section, std::u32string_view key, std::u32string_view value,
             std::u32string* refusal = nullptr) const;

  const std::filesystem::path& Path() const { return file_; }

 private:
  std::filesystem::path file_;
  mutable bool refusalTold_ = false;
};

// Why a file with these contents and this owner is not one the program may
// write its settings into, or empty when it may: the rule of Write.
std::u32string ForeignSettingsReason(const std::filesystem::path& file, std::string_view bytes, bool otherOwner);

// The file's contents with one key set to `value`, as a write leaves them.
std::string SettingsWithKey(std::string_view bytes, std::u32string_view section, std::u32string_view key,
                            std::u32string_view value);

}  // namespace orvel
