// The voice read-out: the order of the entries spoken for a result, the sound
// table file, the wave files it names, the voice button and the player.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "RecordingFrontend.h"
#include "engine/ReadOut.h"
#include "storage/CodePage.h"
#include "storage/Settings.h"
#include "storage/SettingsRecord.h"
#include "storage/SoundTable.h"
#include "ui/Commands.h"
#include "storage/WavePlayer.h"
#include "ui/Commands.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;
using testing::Calculator;
using testing::RecordingFrontend;

// Builds the list of sound table entries that a read-out is expected to produce.
SoundEntries Entries(std::initializer_list<int16_t> list) { return SoundEntries(list); }

// A folder of its own for each test that touches files.
class TemporaryFolder {
 public:
  // mkdtemp fills in the XXXXXX and creates the folder. If it fails, path_ stays empty, which
  // every test checks before using the folder.
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "orvel-voice-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  // Deletes the folder and everything in it. Errors go into error_code, so the destructor never
  // throws.
  ~TemporaryFolder() {
    std::error_code error;
    if (!path_.empty()) fs::remove_all(path_, error);
  }
  const fs::path& path() const { return path_; }
  // Writes the bytes in binary mode, replacing any file of that name. The temporary stream closes
  // at the end of the statement, so the file is complete before its path is returned.
  fs::path Put(const std::string& name, const std::string& bytes) const {
    fs::path file = path_ / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

 private:
  fs::path path_;
};

// ---- The order of the entries -------------------------------------------

struct ReadOutCase {
  // Printed when a case fails, to name it.
  const char* why;
  // The setting as written, converted by VoiceModeOfSetting.
  std::u32string_view voiceMode;
  // The display mode's setting character, cast directly to DisplayMode.
  char32_t displayMode;
  // The result text as the box shows it.
  std::u32string_view result;
  SoundEntries expected;
};

// ON1 speaks the number in words, grouped by four digits, and ON2 speaks digit by digit. Every
// case that speaks ends with entry 98. OFF, a lower-case setting and the octal, hexadecimal,
// exponent and time forms speak nothing.
TEST(VoiceEntries, ResultsAreReadInTheOrderOfTheirWords) {
  const ReadOutCase cases[] = {
      {"groups, 3000 and the decimals", U"ON1", U'3', U"123,456.05",
       Entries({11, 2, 41, 33, 4, 21, 5, 11, 6, 61, 10, 5, 98})},
      {"zero", U"ON1", U'3', U"0", Entries({10, 98})},
      {"minus and an integer part of zero", U"ON1", U'3', U"-0.5", Entries({63, 10, 61, 5, 98})},
      {"one thousand without the one", U"ON1", U'3', U"1,000", Entries({31, 98})},
      {"one ten thousand", U"ON1", U'3', U"10,000", Entries({1, 41, 98})},
      {"one hundred ten thousands", U"ON1", U'3', U"1,000,000", Entries({21, 41, 98})},
      {"a point at the end says nothing", U"ON1", U'2', U"5.", Entries({5, 98})},
      {"hundred millions", U"ON1", U'2', U"300000000", Entries({3, 51, 98})},
      {"trillions", U"ON1", U'3', U"1,000,000,000,000", Entries({1, 52, 98})},
      {"full-width characters", U"ON1", U'3', U"－１２３．５",
       Entries({63, 21, 2, 11, 3, 61, 5, 98})},
      {"a date is read as its number", U"ON1", U'7', U"20240115",
       Entries({2, 31, 2, 11, 4, 41, 21, 11, 5, 98})},
      {"digit by digit", U"ON2", U'3', U"7", Entries({7, 98})},
      {"the sign character as well as minus", U"ON2", U'3', U"-12", Entries({63, 0, 1, 2, 98})},
      {"digits skip the separators", U"ON2", U'3', U"1,000.5", Entries({1, 10, 10, 10, 61, 5, 98})},
      {"digit by digit a point at the end says nothing", U"ON2", U'2', U"7.", Entries({7, 98})},
      {"nor after a sign", U"ON2", U'2', U"-12.", Entries({63, 0, 1, 2, 98})},
      {"a point inside is still spoken", U"ON2", U'2', U"-.5", Entries({63, 0, 61, 5, 98})},
      {"any other ON setting reads digits", U"ONX", U'3', U"25", Entries({2, 5, 98})},
      {"off says nothing, no closing sound", U"OFF", U'3', U"12", Entries({})},
      {"settings are not case-blind", U"on1", U'3', U"12", Entries({})},
      {"octal is not read", U"ON1", U'1', U"17", Entries({})},
      {"hexadecimal is not read", U"ON1", U'4', U"1F", Entries({})},
      {"exponent form is not read", U"ON1", U'5', U"1.5E+03", Entries({})},
      {"time is not read", U"ON1", U'6', U"1:30:00", Entries({})},
  };
  // The setting character is cast straight to DisplayMode, so the enum's values are these
  // characters themselves.
  for (const ReadOutCase& c : cases)
    EXPECT_EQ(ReadOutEntries(VoiceModeOfSetting(c.voiceMode), static_cast<DisplayMode>(c.displayMode), c.result),
              c.expected)
        << c.why;
}

// SpeakFourDigits appends nothing for 0 or for values outside 1 to 9999. Some pairs of a digit and
// a place have an entry of their own instead of a digit followed by a place word, as 3333 and 8888
// show when set against 9999.
TEST(VoiceEntries, FourDigitGroupsUseTheirOwnWordsForSoundChanges) {
  const std::pair<int16_t, SoundEntries> cases[] = {
      {0, Entries({})},
      {1111, Entries({31, 21, 11, 1})},
      {3333, Entries({33, 23, 3, 11, 3})},
      {6666, Entries({6, 31, 26, 6, 11, 6})},
      {8888, Entries({38, 28, 8, 11, 8})},
      {2020, Entries({2, 31, 2, 11})},
      {9999, Entries({9, 31, 9, 21, 9, 11, 9})},
      {10000, Entries({})},
      {-1, Entries({})},
  };
  for (const auto& [n, expected] : cases) {
    SoundEntries entries;
    SpeakFourDigits(n, entries);
    EXPECT_EQ(entries, expected) << n;
  }
}

TEST(VoiceEntries, TrillionsGroupsBeyondFourDigitsAreSpokenInWords) {
  const std::pair<double, SoundEntries> cases[] = {
      {1e16, Entries({1, 41, 52})},
      {1e20, Entries({1, 51, 52})},
      {99990000000000000000.0, Entries({9, 31, 9, 21, 9, 11, 9, 41, 52})},
      {12345000000000000.0, Entries({1, 41, 2, 31, 23, 4, 11, 5, 52})},
      {-7.9, Entries({7})},
      {0.99, Entries({10})},
  };
  for (const auto& [x, expected] : cases) {
    SoundEntries entries;
    SpeakInteger(x, entries);
    EXPECT_EQ(entries, expected) << x;
  }
  // 10^300 is one, then "trillion" for each of its 25 groups of twelve digits:
  // the groups below come from the number as written, not from the binary
  // rest of a double that large.
  SoundEntries entries;
  SpeakInteger(1e300, entries);
  SoundEntries expected{1};
  expected.insert(expected.end(), 25, 52);
  EXPECT_EQ(entries, expected);
}

// ---- The sound table file -------------------------------------------------

TEST(VoiceSoundTable, RecordsSetEntriesByTheirRoundedIndex) {
  CalculatorState state;
  // An entry set before loading must be gone afterwards, because loading replaces the whole table
  // instead of merging into it.
  state.SoundTable[40] = U"left from before.wav";
  RecordingFrontend frontend;
  LoadSoundTableText(state, frontend,
                     "S,1,one.wav\r\n"
                     "s,3,three.wav,ignored,fields\r\n"
                     "S, 2.5,two.wav\r\n"          // a half goes to the even neighbour
                     "S,3.5,four.wav\r\n"
                     "S,100,last.wav\r\n"
                     "S,150,outside.wav\r\n"
                     "S,-1,outside.wav\r\n"
                     "S,1e999,outside.wav\r\n"     // no number a double holds
                     "S,5x,five.wav' comment, with a comma\r\n"
                     "S,6\r\n"                      // one comma: no file, nothing set
                     "S\r\n"
                     "S,7,\r\n"                     // two commas: the empty file
                     "S,1,one again.wav\n"          // a later record replaces
                     "\r\n\r\n"
                     "S,9,after empty lines.wav");
  EXPECT_TRUE(frontend.messages.empty());
  // Only records whose index rounds into 0 to 100 and that have a file field set an entry. The
  // other slots stay empty.
  std::array<std::u32string, 101> expected{};
  expected[1] = U"one again.wav";
  expected[2] = U"two.wav";
  expected[3] = U"three.wav";
  expected[4] = U"four.wav";
  // The index "5x" is read as 5, and the file field is cut at the apostrophe, leaving five.wav.
  expected[5] = U"five.wav";
  expected[9] = U"after empty lines.wav";
  expected[100] = U"last.wav";
  EXPECT_EQ(state.SoundTable, expected);
}

TEST(VoiceSoundTable, LinesOfOtherKindsAreIgnoredAndInvalidOnesReported) {
  CalculatorState state;
  RecordingFrontend frontend;
  // A line with a leading blank or apostrophe, or with another kind mark, is passed over without a
  // message, so slots 1 and 2 stay empty. Only the line whose kind field is CP932-encoded is
  // reported, in brackets and followed by the error line. Its file field, also CP932, decodes into
  // the table.
  std::string text = "*,1,a\r\nG,1,a\r\ng\r\n-----\r\n____\r\n S,1,a\r\n'S,2,a\r\n=,3\r\n#4\r\n&5\r\n";
  text += EncodeCp932(U"音,8,x.wav") + "\r\n";
  text += "S,8," + EncodeCp932(U"声/八.wav") + "\r\n";
  LoadSoundTableText(state, frontend, text);
  EXPECT_EQ(frontend.messages, (std::vector<std::u32string>{
                                   U"(音,8,x.wav)", U"?? [OSOUND.CSV]ファイルに不正なデータがあります ??"}));
  EXPECT_EQ(state.SoundTable[8], U"声/八.wav");
  EXPECT_EQ(state.SoundTable[1], U"");
  EXPECT_EQ(state.SoundTable[2], U"");
}

TEST(VoiceSoundTable, AFileThatCannotBeOpenedIsReportedUnlessQuiet) {
  TemporaryFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const char32_t* kCannotOpen = U"[OSOUND.CSV]ファイルが開けません。OSOUND.CSV";
  // A missing file and a folder in its place both fail to open. Each is reported and clears both
  // the old entry 98 and SoundFolder.
  for (const fs::path& file : {folder.path() / "OSOUND.CSV", folder.path()}) {
    CalculatorState state;
    state.SoundTable[98] = U"old.wav";
    RecordingFrontend frontend;
    LoadSoundTable(state, frontend, file);
    EXPECT_EQ(frontend.messages, std::vector<std::u32string>{kCannotOpen}) << file;
    EXPECT_EQ(state.SoundTable[98], U"");
    EXPECT_EQ(state.SoundFolder, U"");

    // With QuietFlag on, the same failure shows no message.
    state.QuietFlag = QuietFlag::On;
    frontend.messages.clear();
    LoadSoundTable(state, frontend, file);
    EXPECT_TRUE(frontend.messages.empty());
  }
}

// A table file up to the bound is read; one past it is not read at all (a
// huge file would hold up the start), and that is said even at start-up.
TEST(VoiceSoundTable, AFileBeyondTheBoundIsReportedAndNotRead) {
  TemporaryFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string entry = "S,98,end.wav\r\n";
  // Pads the entry with newlines to exactly kSoundTableFileLimit bytes, so one more byte makes the
  // file too large.
  std::string largest = entry + std::string(kSoundTableFileLimit - entry.size(), '\n');
  for (bool quiet : {false, true}) {
    CalculatorState state;
    state.QuietFlag = quiet ? QuietFlag::On : QuietFlag::Off;
    RecordingFrontend frontend;
    LoadSoundTable(state, frontend, folder.Put("OSOUND.CSV", largest));
    EXPECT_TRUE(frontend.messages.empty());
    EXPECT_EQ(state.SoundTable[98], U"end.wav");

    // The file one byte too large is refused with a message even when QuietFlag is on, and the
    // entry read from the previous file is cleared.
    LoadSoundTable(state, frontend, folder.Put("OSOUND.CSV", largest + "\n"));
    EXPECT_EQ(frontend.messages,
              std::vector<std::u32string>{U"[OSOUND.CSV]ファイルが大きすぎて読み込めません（1 MB まで）。"});
    EXPECT_EQ(state.SoundTable[98], U"");
  }
}

TEST(VoiceSoundTable, WaveFilesAreFoundBesideTheTableUnlessSpathNamesAFolder) {
  TemporaryFolder folder;
  ASSERT_FALSE(folder.path().empty());
  // One name relative to the table and one absolute path.
  fs::path table = folder.Put("OSOUND.CSV", "S,98,voice/end.wav\r\nS,61,/abs/point.wav\r\n");
  std::u32string here = FromUtf8(folder.path().string());

  CalculatorState state;
  RecordingFrontend frontend;
  // With no preset SoundFolder, the table's own folder becomes the folder for wave files. The wait
  // cursor is shown at least once and is hidden when the load ends.
  LoadSoundTable(state, frontend, table);
  EXPECT_TRUE(frontend.messages.empty());
  EXPECT_GE(frontend.waitCursorShown, 1);
  EXPECT_FALSE(frontend.waitCursor);
  EXPECT_EQ(state.SoundFolder, here);
  // Relative names are joined to the folder with a slash; absolute paths are kept as they are.
  EXPECT_EQ(ResolveSoundFile(state, state.SoundTable[98]), here + U"/voice/end.wav");
  EXPECT_EQ(ResolveSoundFile(state, state.SoundTable[61]), U"/abs/point.wav");

  CalculatorState withSpath;
  // A preset folder that already ends in a slash is kept, and names are appended to it without
  // adding another slash.
  withSpath.SoundFolder = U"/usr/share/sounds/orvel/";
  LoadSoundTable(withSpath, frontend, table);
  EXPECT_EQ(withSpath.SoundFolder, U"/usr/share/sounds/orvel/");
  EXPECT_EQ(ResolveSoundFile(withSpath, withSpath.SoundTable[98]), U"/usr/share/sounds/orvel/voice/end.wav");

  // Table files written on Windows: backslashes, and blanks that the file
  // system there ignores at the end of a name.
  EXPECT_EQ(ResolveSoundFile(withSpath, U"wav\\end.wav  "), U"/usr/share/sounds/orvel/wav/end.wav");
  // An empty name stays empty, and without a folder a name comes back as given.
  EXPECT_EQ(ResolveSoundFile(withSpath, U""), U"");
  CalculatorState noFolder;
  EXPECT_EQ(ResolveSoundFile(noFolder, U"voice/1.wav"), U"voice/1.wav");
}

// The shipped table names a mono 16-bit wave file for every entry the
// read-out can play.
TEST(VoiceSoundTable, TheShippedTableCoversEveryEntryWithAWaveFile) {
  CalculatorState state;
  RecordingFrontend frontend;
  LoadSoundTable(state, frontend, fs::path(ORVEL_SOURCE_DATA) / "OSOUND.CSV");
  EXPECT_TRUE(frontend.messages.empty());
  // Each entry number that the read-out cases above produce.
  const int used[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 21, 23, 26, 28, 31, 33, 38, 41, 51, 52, 61, 63, 98};
  for (int entry : used) {
    std::u32string name = state.SoundTable[static_cast<size_t>(entry)];
    ASSERT_FALSE(name.empty()) << entry;
    std::ifstream wave(ToUtf8(ResolveSoundFile(state, name)), std::ios::binary);
    ASSERT_TRUE(wave) << entry;
    // Reads the 44-byte canonical RIFF header. Bytes 0 and 8 hold the RIFF and WAVE tags, byte 22
    // the low byte of the channel count, and byte 34 the low byte of the bits per sample.
    std::string header(44, '\0');
    wave.read(header.data(), 44);
    ASSERT_EQ(wave.gcount(), 44) << entry;
    EXPECT_EQ(header.substr(0, 4), "RIFF") << entry;
    EXPECT_EQ(header.substr(8, 4), "WAVE") << entry;
    EXPECT_EQ(header[22], 1) << entry;   // one channel
    EXPECT_EQ(header[34], 16) << entry;  // 16-bit samples
  }
}

// ---- Playing ---------------------------------------------------------------

void FillTable(CalculatorState& state) {
  // Gives each slot a distinct name, w plus its index, under /snd, so the played paths show
  // exactly which entries were used.
  for (size_t i = 0; i < state.SoundTable.size(); ++i)
    state.SoundTable[i] = U"w" + FromUtf8(std::to_string(i)) + U".wav";
  state.SoundFolder = U"/snd";
}

// The paths that FillTable's names resolve to for these entries.
std::vector<std::u32string> Files(std::initializer_list<int> entries) {
  std::vector<std::u32string> files;
  for (int entry : entries) files.push_back(U"/snd/w" + FromUtf8(std::to_string(entry)) + U".wav");
  return files;
}

TEST(VoiceReadOut, PlaysTheFileOfEachEntryAndPassesOverEmptyOnes) {
  CalculatorState state;
  FillTable(state);
  RecordingFrontend frontend;
  ReadOutResult(state, frontend, U"-12.5");
  EXPECT_EQ(frontend.played, Files({63, 11, 2, 61, 5, 98}));

  // An empty name or one of blanks only is passed over, so entries 63 and 5 are not played.
  state.SoundTable[63].clear();
  state.SoundTable[5] = U"  ";
  frontend.played.clear();
  ReadOutResult(state, frontend, U"-12.5");
  EXPECT_EQ(frontend.played, Files({11, 2, 61, 98}));

  state.Settings.VoiceMode = VoiceMode::Off;
  frontend.played.clear();
  ReadOutResult(state, frontend, U"-12.5");
  EXPECT_TRUE(frontend.played.empty());
}

TEST(VoiceReadOut, EveryInputIsFollowedByAReadOutEvenADefinition) {
  Calculator calculator;
  FillTable(calculator.state);
  calculator.Submit(U"100+23");
  EXPECT_EQ(calculator.frontend.played, Files({21, 2, 11, 3, 98}));

  // A definition leaves the result as it was, so the read-out says it again.
  calculator.frontend.played.clear();
  calculator.state.CalcMode = CalcMode::Definition;
  calculator.Submit(U"F(X)=X*2");
  EXPECT_EQ(calculator.frontend.played, Files({21, 2, 11, 3, 98}));

  calculator.frontend.played.clear();
  calculator.state.CalcMode = CalcMode::Normal;
  // The hexadecimal form is not read, so submitting here plays nothing.
  calculator.state.Settings.DisplayMode = DisplayMode::Hexadecimal;
  calculator.Submit(U"255");
  EXPECT_TRUE(calculator.frontend.played.empty());
}

// ---- The voice button -----------------------------------------------------

class IndicatorFrontend : public RecordingFrontend {
 public:
  // Records the background of each look shown for Label1, then lets the recording frontend store
  // the look as usual.
  void ShowLook(Control control, const Look& look) override {
    if (control == Control::Label1 && look.background) colours.push_back(*look.background);
    RecordingFrontend::ShowLook(control, look);
  }
  // Label1 backgrounds in the order they were shown.
  std::vector<uint32_t> colours;
};

// Only ON1 and ON2 give the indicator a colour. ON, lower case, OFF and the empty setting all give
// 0.
TEST(VoiceMode, TheIndicatorColourFollowsTheSetting) {
  const std::pair<std::u32string_view, uint32_t> cases[] = {
      {U"ON1", 0x00C0FFFF}, {U"ON2", 0x00C0FFC0}, {U"OFF", 0}, {U"ON", 0}, {U"on1", 0}, {U"", 0},
  };
  for (const auto& [mode, colour] : cases) {
    CalculatorState state;
    state.Settings.VoiceMode = VoiceModeOfSetting(mode);
    IndicatorFrontend frontend;
    ShowVoiceIndicator(state, frontend);
    EXPECT_EQ(frontend.colours, std::vector<uint32_t>{colour}) << ToUtf8(mode);
  }
}

// Starting from an unknown setting, each press moves through ON1, ON2 and OFF, then back to ON1.
// Each press writes SOUND_SW in the SOUND section of the file at once, shows one indicator colour
// and focuses the input box once.
TEST(VoiceMode, TheButtonCyclesTheSettingAndWritesItAtOnce) {
  TemporaryFolder folder;
  ASSERT_FALSE(folder.path().empty());
  SettingsFile settings(folder.path() / "ORVEL.INI");
  CalculatorState state;
  state.Settings.VoiceMode = VoiceModeOfSetting(U"XYZ");
  IndicatorFrontend frontend;
  const std::pair<std::u32string_view, uint32_t> steps[] = {
      {U"ON1", 0x00C0FFFF}, {U"ON2", 0x00C0FFC0}, {U"OFF", 0}, {U"ON1", 0x00C0FFFF}};
  for (const auto& [mode, colour] : steps) {
    frontend.colours.clear();
    int focused = frontend.inputFocused;
    CycleVoiceMode(state, frontend, settings);
    EXPECT_EQ(state.Settings.VoiceMode, VoiceModeOfSetting(mode));
    EXPECT_EQ(frontend.colours, std::vector<uint32_t>{colour});
    EXPECT_EQ(settings.Read(U"SOUND", U"SOUND_SW", U"none", 3), mode);
    EXPECT_EQ(frontend.inputFocused, focused + 1);
  }
}

// ---- The player -----------------------------------------------------------

// Sets an environment variable for one test and puts the old value back.
class EnvironmentVariable {
 public:
  // Saves the old value, if there is one, before setenv overwrites it.
  EnvironmentVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  // Puts the old value back, or removes the variable if it was not set before.
  ~EnvironmentVariable() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty when the variable was not set before the test.
  std::optional<std::string> old_;
};

TEST(VoicePlayer, WithoutASoundServerTheFileIsNotPlayed) {
  // Points PULSE_SERVER at a socket path that does not exist, so no connection can be made and
  // PlayWaveFile returns false.
  EnvironmentVariable server("PULSE_SERVER", "unix:/nonexistent/orvel-test-socket");
  EXPECT_FALSE(PlayWaveFile(fs::path(ORVEL_SOURCE_DATA) / "voice" / "1.wav"));
}

// A server that takes the connection and then never says a word, as one
// that was stopped or hangs does: the player gives up by its own deadline.
TEST(VoicePlayer, AServerThatNeverAnswersIsGivenUp) {
  TemporaryFolder folder;
  ASSERT_FALSE(folder.path().empty());
  std::string path = (folder.path() / "native").string();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path is a fixed array, so the path and its terminating zero must both fit.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  // bind creates the socket file inside the temporary folder, which removes it at the end of the
  // test.
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // Connections wait in the queue and are never taken from it.
  ASSERT_EQ(::listen(listener, 16), 0);
  EnvironmentVariable server("PULSE_SERVER", ("unix:" + path).c_str());
  // The connection succeeds through the listen queue but gets no reply, so only the player's own
  // deadline can end the wait and return false.
  EXPECT_FALSE(PlayWaveFile(fs::path(ORVEL_SOURCE_DATA) / "voice" / "1.wav"));
  ::close(listener);
}

TEST(VoicePlayer, FilesThatAreNoWaveFilesAreNotPlayed) {
  TemporaryFolder folder;
  ASSERT_FALSE(folder.path().empty());
  // A missing file, a folder, a text file and an empty file are each refused.
  EXPECT_FALSE(PlayWaveFile(folder.path() / "missing.wav"));
  EXPECT_FALSE(PlayWaveFile(folder.path()));
  EXPECT_FALSE(PlayWaveFile(folder.Put("text.wav", "S,1,not a sound\r\n")));
  EXPECT_FALSE(PlayWaveFile(folder.Put("empty.wav", "")));
}

}  // namespace
}  // namespace orvel
