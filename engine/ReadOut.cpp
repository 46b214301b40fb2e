// The read-out picks sound table entries for a result text: in words
// ("ON1": groups of four digits with their units, then the decimals digit by
// digit) or digit by digit ("ON2"), with minus before a negative result and
// the closing sound at the end; a point that ends the text is never spoken.
#include "engine/ReadOut.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/Text.h"

namespace orvel {

namespace {

// Entries of the sound table with a fixed meaning.
constexpr int16_t kSignEntry = 0;
constexpr int16_t kZeroEntry = 10;
constexpr int16_t kTrillionEntry = 52;
constexpr int16_t kHundredMillionEntry = 51;
constexpr int16_t kTenThousandEntry = 41;
constexpr int16_t kPointEntry = 61;
constexpr int16_t kMinusEntry = 63;
constexpr int16_t kClosingEntry = 98;
constexpr int16_t kNoEntry = -1;

// What one digit of a four-digit group says: one or two entries.
struct DigitWords {
  int16_t first = kNoEntry;
  int16_t second = kNoEntry;
};

// Thousands, hundreds, tens and units, by digit. "One thousand" and "one
// hundred" are said without the one, and the sound changes of 300, 600, 800,
// 3000 and 8000 have words of their own.
constexpr std::array<std::array<DigitWords, 10>, 4> kDigitWords{{
    {{{}, {31}, {2, 31}, {33}, {4, 31}, {5, 31}, {6, 31}, {7, 31}, {38}, {9, 31}}},
    {{{}, {21}, {2, 21}, {23}, {4, 21}, {5, 21}, {26}, {7, 21}, {28}, {9, 21}}},
    {{{}, {11}, {2, 11}, {3, 11}, {4, 11}, {5, 11}, {6, 11}, {7, 11}, {8, 11}, {9, 11}}},
    {{{}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}}},
}};

// The groups of four digits below the trillions, by how many digits stand to
// their right, with the unit said after a group that is not zero.
struct DigitGroup {
  size_t digitsToTheRight;
  int16_t unit;
};
constexpr std::array<DigitGroup, 3> kLowerGroups{{
    {8, kHundredMillionEntry},
    {4, kTenThousandEntry},
    {0, kNoEntry},
}};

// Display modes whose texts are not numbers to speak.
constexpr std::array<DisplayMode, 4> kUnreadDisplayModes = {DisplayMode::Octal, DisplayMode::Hexadecimal,
                                                            DisplayMode::Exponent, DisplayMode::Time};

struct CharacterMapping {
  char32_t from;
  char32_t to;
};
// The characters besides the digits that the read-out keeps; everything else
// (thousands separators, blanks, date separators) is dropped.
constexpr std::array<CharacterMapping, 6> kKeptSigns{{
    {U'-', U'-'}, {U'－', U'-'}, {U'+', U'+'}, {U'＋', U'+'}, {U'.', U'.'}, {U'．', U'.'},
}};

std::u32string CleanResultText(std::u32string_view text) {
  std::u32string cleaned;
  cleaned.reserve(text.size());
  for (char32_t c : text) {
    if (c >= U'0' && c <= U'9') {
      cleaned += c;
    } else if (c >= U'０' && c <= U'９') {
      cleaned += static_cast<char32_t>(c - U'０' + U'0');
    } else {
      for (const CharacterMapping& m : kKeptSigns)
        if (m.from == c) cleaned += m.to;
    }
  }
  return cleaned;
}

// Digit by digit: the point, zero, the digits one to nine, and a sign
// character, whose number value is 0.
void SpeakCharacters(std::u32string_view cleaned, SoundEntries& entries) {
  for (char32_t c : cleaned) {
    if (c == U'.') entries.push_back(kPointEntry);
    else if (c == U'0') entries.push_back(kZeroEntry);
    else if (c >= U'1' && c <= U'9') entries.push_back(static_cast<int16_t>(c - U'0'));
    else entries.push_back(kSignEntry);
  }
}

// The decimal digits of the integer part of a >= 0, without leading zeros
// (empty below 1). They come from the shortest decimal that reads back as
// the same double, which is the number the result text showed: a huge
// result is spoken as it was written, not with the binary noise a double
// holds below its seventeenth digit.
std::string IntegerDigits(double a) {
  char buffer[40];
  auto [end, failure] = std::to_chars(buffer, buffer + sizeof buffer, a, std::chars_format::scientific);
  if (failure != std::errc()) return {};
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  size_t e = text.find('e');
  if (e == std::string_view::npos) return {};
  std::string mantissa;
  for (char c : text.substr(0, e))
    if (c != '.') mantissa += c;
  std::string_view exponentText = text.substr(e + 1);
  if (!exponentText.empty() && exponentText.front() == '+') exponentText.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  if (exponent < 0 || mantissa == "0") return {};
  size_t count = static_cast<size_t>(exponent) + 1;
  mantissa.resize(count, '0');
  return mantissa;
}

int16_t GroupValue(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return static_cast<int16_t>(value);
}

// Groups of four from the right: trillions (which may be longer than four
// digits, and are then spoken in words themselves), hundred millions, ten
// thousands and ones; a group of zeros says nothing.
void SpeakDigitGroups(std::string_view digits, SoundEntries& entries) {
  size_t n = digits.size();
  if (n > 12) {
    std::string_view trillions = digits.substr(0, n - 12);
    if (trillions.size() <= 4) SpeakFourDigits(GroupValue(trillions), entries);
    else SpeakDigitGroups(trillions, entries);
    entries.push_back(kTrillionEntry);
  }
  for (const DigitGroup& group : kLowerGroups) {
    if (n <= group.digitsToTheRight) continue;
    size_t end = n - group.digitsToTheRight;
    size_t begin = end > 4 ? end - 4 : 0;
    int16_t value = GroupValue(digits.substr(begin, end - begin));
    if (value == 0) continue;
    SpeakFourDigits(value, entries);
    if (group.unit != kNoEntry) entries.push_back(group.unit);
  }
}

struct VoiceLook {
  VoiceMode mode;
  uint32_t colour;  // &H00BBGGRR
  VoiceMode next;   // what the voice button makes of it
};
// Any other mode is shown black and becomes Words.
constexpr std::array<VoiceLook, 2> kVoiceLooks{{
    {VoiceMode::Words, 0x00C0FFFF, VoiceMode::Digits},  // light yellow
    {VoiceMode::Digits, 0x00C0FFC0, VoiceMode::Off},    // light green
}};
constexpr uint32_t kVoiceOffColour = 0x00000000;
constexpr VoiceMode kFirstVoiceMode = VoiceMode::Words;

const VoiceLook* FindVoiceLook(VoiceMode mode) {
  for (const VoiceLook& look : kVoiceLooks)
    if (look.mode == mode) return &look;
  return nullptr;
}

}  // namespace

void SpeakFourDigits(int16_t n, SoundEntries& entries) {
  if (n < 0 || n > 9999) return;
  const std::array<int, 4> digits{n / 1000, n % 1000 / 100, n % 100 / 10, n % 10};
  for (size_t place = 0; place < digits.size(); ++place) {
    const DigitWords& words = kDigitWords[place][static_cast<size_t>(digits[place])];
    if (words.first != kNoEntry) entries.push_back(words.first);
    if (words.second != kNoEntry) entries.push_back(words.second);
  }
}

void SpeakInteger(double x, SoundEntries& entries) {
  if (!std::isfinite(x)) return;
  std::string digits = IntegerDigits(std::fabs(x));
  if (digits.empty()) {
    entries.push_back(kZeroEntry);
    return;
  }
  SpeakDigitGroups(digits, entries);
}

SoundEntries ReadOutEntries(VoiceMode voiceMode, DisplayMode displayMode, std::u32string_view resultText) {
  SoundEntries entries;
  if (voiceMode == VoiceMode::Off) return entries;
  if (std::find(kUnreadDisplayModes.begin(), kUnreadDisplayModes.end(), displayMode) != kUnreadDisplayModes.end())
    return entries;

  std::u32string cleaned = CleanResultText(resultText);
  double value = NumberValueOfText(cleaned);
  if (value < 0) entries.push_back(kMinusEntry);
  if (voiceMode == VoiceMode::Words) {
    // In words, then the decimals one by one; a point at the very end says
    // nothing.
    SpeakInteger(value, entries);
    size_t point = cleaned.find(U'.');
    if (point != std::u32string::npos && point + 1 < cleaned.size())
      SpeakCharacters(std::u32string_view(cleaned).substr(point), entries);
  } else {
    // Digit by digit (Digits and OtherOn), and here too a point at the very end says nothing.
    std::u32string_view spoken = cleaned;
    if (!spoken.empty() && spoken.back() == U'.') spoken.remove_suffix(1);
    SpeakCharacters(spoken, entries);
  }
  entries.push_back(kClosingEntry);
  return entries;
}

std::u32string ResolveSoundFile(const CalculatorState& state, std::u32string_view entry) {
  while (!entry.empty() && entry.back() == U' ') entry.remove_suffix(1);
  if (entry.empty()) return {};
  std::u32string name(entry);
  for (char32_t& c : name)
    if (c == U'\\') c = U'/';
  if (name.front() == U'/' || state.SoundFolder.empty()) return name;
  std::u32string path = state.SoundFolder;
  if (path.back() != U'/') path += U'/';
  path += name;
  return path;
}

void ReadOutResult(CalculatorState& state, Frontend& frontend, std::u32string_view resultText) {
  for (int16_t entry : ReadOutEntries(state.Settings.VoiceMode, state.Settings.DisplayMode, resultText)) {
    // An entry the table leaves empty is silence, not the player's default sound.
    std::u32string file = ResolveSoundFile(state, state.SoundTable[static_cast<size_t>(entry)]);
    if (!file.empty()) frontend.PlaySound(file);
  }
}

uint32_t VoiceIndicatorColour(VoiceMode voiceMode) {
  const VoiceLook* look = FindVoiceLook(voiceMode);
  return look ? look->colour : kVoiceOffColour;
}

VoiceMode NextVoiceMode(VoiceMode voiceMode) {
  const VoiceLook* look = FindVoiceLook(voiceMode);
  return look ? look->next : kFirstVoiceMode;
}

}  // namespace orvel
