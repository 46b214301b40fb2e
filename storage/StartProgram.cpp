#include "storage/StartProgram.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/Engine.h"
#include "engine/Text.h"
#include "storage/DataFiles.h"
#include "storage/FunctionCatalogue.h"
#include "storage/SoundTable.h"
#include "storage/VoiceReadOut.h"

namespace orvel {

namespace {

constexpr std::u32string_view kParameters = U"PARAMATER";
constexpr std::u32string_view kSound = U"SOUND";

// A one-character setting; an empty value gives no character.
char32_t FirstCharacter(std::u32string_view value) { return value.empty() ? U'\0' : value.front(); }

}  // namespace

std::u32string DigitCountCaption(int digitCount) {
  std::string digits = std::to_string(digitCount);
  std::u32string caption = U"．";
  if (digitCount >= 0) caption += U' ';
  caption.append(digits.begin(), digits.end());
  caption += U"桁";
  return caption;
}

StoredSettings ReadStoredSettings(const SettingsFile& file) {
  const SettingsFile::Snapshot settings = file.Load();
  StoredSettings stored;
  stored.displayMode = FirstCharacter(settings.Read(kParameters, U"DISFORM", U"3", 1));
  stored.angleMode = settings.Read(kParameters, U"DEGRAD", U"RAD", 3);
  stored.keyboardMode = settings.Read(kParameters, U"MOUSEKEY", U"ON", 3);
  // A hand-edited file may hold any number here; the display commands work
  // within 0 to 15, so the count is brought into that range.
  double digits = std::nearbyint(NumberValueOfText(settings.Read(kParameters, U"KETA", U"15", 2)));
  stored.digitCount = static_cast<int16_t>(std::clamp(digits, 0.0, 15.0));
  stored.resultWidth = FirstCharacter(settings.Read(kParameters, U"SIZE", U"1", 1));
  stored.windowPosition = settings.Read(kParameters, U"WINPOSITION", U"TOP", 3);
  stored.voiceMode = settings.Read(kSound, U"SOUND_SW", U"ON1", 3);
  stored.soundPath = settings.Read(kSound, U"SPATH", U"", 63);
  return stored;
}

void StartProgram(CalculatorState& state, Frontend& frontend, const SettingsFile& settings) {
  StoredSettings stored = ReadStoredSettings(settings);
  state.DisplayMode = stored.displayMode;
  state.AngleMode = stored.angleMode;
  state.KeyboardMode = stored.keyboardMode;
  state.DigitCount = stored.digitCount;
  // The first touch of the main window: its load handler sees the settings
  // taken so far and none of those below.
  frontend.ShowDigitCountLabel(DigitCountCaption(state.DigitCount));

  state.ResultWidth = stored.resultWidth;
  frontend.ShowWidthButtonCaption(state.ResultWidth == U'2' ? U"全(&[&ﾟ)" : U"半(&[&ﾟ)");

  state.WindowPosition = stored.windowPosition;

  state.VoiceMode = stored.voiceMode;
  if (!stored.soundPath.empty()) state.SoundFolder = stored.soundPath;
  ShowVoiceIndicator(state, frontend);

  state.CalcMode = 1;
  frontend.ShowMainWindow(state);

  // Not quiet yet: a missing sound table is reported.
  LoadSoundTable(state, frontend, FindDataFile("OSOUND.CSV"));

  if (state.WindowPosition == U"TOP") frontend.SetTopmost(true);

  ResetNumericVariables(state, frontend);

  std::error_code error;
  std::filesystem::path here = std::filesystem::current_path(error);
  state.StartDirectory = error ? std::u32string() : FromUtf8(here.string());

  SetDefaultDataFileNames(state);

  state.QuietFlag = 1;
  DataFileOperation(state, frontend, U"READ", kExpressionKind);
  DataFileOperation(state, frontend, U"READ", kFunctionKind);
  DataFileOperation(state, frontend, U"READ", kVariableKind);
  state.QuietFlag = 0;

  LoadFunctionCatalogue(state.Catalogue, frontend, FindDataFile("ORVEL.CSV"));
  frontend.FillFunctionList(state, 0);

  ShowNumericVariables(state, frontend);
  ShowHistory(state, frontend);
}

}  // namespace orvel
