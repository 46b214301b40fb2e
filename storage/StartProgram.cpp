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
  stored.displayMode = FirstCharacter(settings.Read(Setting::DisplayMode));
  stored.angleMode = settings.Read(Setting::AngleMode);
  stored.keyboardMode = settings.Read(Setting::KeyboardMode);
  // A hand-edited file may hold any number here; the display commands work
  // within 0 to 15, so the count is brought into that range.
  double digits = std::nearbyint(NumberValueOfText(settings.Read(Setting::DigitCount)));
  stored.digitCount = static_cast<int16_t>(std::clamp(digits, 0.0, 15.0));
  stored.resultWidth = FirstCharacter(settings.Read(Setting::ResultWidth));
  stored.windowPosition = settings.Read(Setting::WindowPosition);
  stored.voiceMode = settings.Read(Setting::VoiceMode);
  stored.soundPath = settings.Read(Setting::SoundPath);
  stored.problem = settings.Problem();
  return stored;
}

void StartProgram(CalculatorState& state, Frontend& frontend, const SettingsFile& settings) {
  StoredSettings stored = ReadStoredSettings(settings);
  if (!stored.problem.empty()) frontend.ShowMessage(stored.problem);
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

  // Quietly, as DataFileOperation reads them (no dialog, a missing file
  // passed over), and all three under one lock of their folder.
  state.QuietFlag = 1;
  std::vector<std::pair<int, std::u32string>> files;
  for (int kind : {kExpressionKind, kFunctionKind, kVariableKind})
    files.emplace_back(kind, std::u32string(DefaultDataFileName(kind)));
  ReadDataFilesTogether(state, frontend, files);
  state.QuietFlag = 0;

  LoadFunctionCatalogue(state.Catalogue, frontend, FindDataFile("ORVEL.CSV"));
  frontend.FillFunctionList(state, 0);

  ShowNumericVariables(state, frontend);
  ShowHistory(state, frontend);
}

}  // namespace orvel
