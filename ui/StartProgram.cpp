#include "ui/StartProgram.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/CommandGuard.h"
#include "engine/Engine.h"
#include "engine/Text.h"
#include "storage/DataFiles.h"
#include "storage/FunctionCatalogue.h"
#include "storage/SoundTable.h"
#include "storage/StartProgram.h"
#include "ui/Commands.h"

namespace orvel {

void StartProgram(CalculatorState& state, Frontend& frontend, const SettingsFile& settings) {
  CommandGuard guard(state);
  if (!guard) return;
  StoredSettings stored = ReadStoredSettings(settings);
  if (!stored.problem.empty()) frontend.ShowMessage(stored.problem);
  state.DisplayMode = stored.displayMode;
  state.AngleMode = stored.angleMode;
  state.KeyboardMode = stored.keyboardMode;
  state.DigitCount = stored.digitCount;
  // The first touch of the main window: its load sees the settings taken so
  // far and none of those below.
  LoadMainWindow(state, frontend);
  frontend.ShowLook(Control::Lbl6, {DigitCountCaption(state.DigitCount)});

  state.ResultWidth = stored.resultWidth;
  frontend.ShowLook(Control::Cmd1_0, {WidthButtonCaption(state)});

  state.WindowPosition = stored.windowPosition;

  state.VoiceMode = stored.voiceMode;
  if (!stored.soundPath.empty()) state.SoundFolder = stored.soundPath;
  ShowVoiceIndicator(state, frontend);

  state.CalcMode = CalcMode::Normal;
  frontend.ShowMainWindow();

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
  state.QuietFlag = QuietFlag::On;
  std::vector<std::pair<DataKind, std::u32string>> files;
  for (DataKind kind : {DataKind::Expressions, DataKind::Functions, DataKind::Variables})
    files.emplace_back(kind, std::u32string(DefaultDataFileName(kind)));
  ReadDataFilesTogether(state, frontend, files);
  state.QuietFlag = QuietFlag::Off;

  LoadFunctionCatalogue(state.Catalogue, frontend, FindDataFile("ORVEL.CSV"));
  FillFunctionList(state, frontend, 0);

  ShowNumericVariables(state, frontend);
  ShowHistory(state, frontend);
}

}  // namespace orvel
