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
#include "storage/SettingsRecord.h"
#include "ui/Commands.h"

namespace orvel {

void StartProgram(CalculatorState& state, Frontend& frontend, const SettingsFile& settings) {
  CommandGuard guard(state);
  if (!guard) return;
  // The one reading of the settings, as the terminal takes them too. The
  // window's load below uses only the display mode, the angle, the keyboard
  // and the digits; the other settings are shown after it.
  SettingsReading read = ReadSettings(settings);
  if (!read.problem.empty()) frontend.ShowMessage(read.problem);
  state.Settings = std::move(read.settings);
  // The first touch of the main window.
  LoadMainWindow(state, frontend);
  frontend.ShowLook(Control::Lbl6, {DigitCountCaption(state.Settings.DigitCount)});
  frontend.ShowLook(Control::Cmd1_0, {WidthButtonCaption(state)});
  if (!state.Settings.SoundPath.empty()) state.SoundFolder = state.Settings.SoundPath;
  ShowVoiceIndicator(state, frontend);

  state.CalcMode = CalcMode::Normal;
  frontend.ShowMainWindow();

  // Not quiet yet: a missing sound table is reported.
  LoadSoundTable(state, frontend, FindDataFile("OSOUND.CSV"));

  if (state.Settings.WindowPosition == WindowPosition::Top) frontend.SetTopmost(true);

  ResetNumericVariables(state, frontend);

  std::error_code error;
  std::filesystem::path here = std::filesystem::current_path(error);
  state.StartDirectory = error ? std::u32string() : FromUtf8(here.string());

  SetDefaultDataFileNames(state);

  // Quietly, as DataFileOperation reads them (no dialog, a missing file
  // passed over), and all three under one lock of their folder.
  state.QuietFlag = QuietFlag::On;
  DataFileList files;
  for (DataKind kind : {DataKind::Expressions, DataKind::Functions, DataKind::Variables})
    files.emplace_back(kind, std::filesystem::path(DefaultDataFileName(kind)));
  ReadDataFilesTogether(state, frontend, files);
  state.QuietFlag = QuietFlag::Off;
  state.DataFilesRead = true;

  LoadFunctionCatalogue(state.Catalogue, frontend, FindDataFile("ORVEL.CSV"));
  FillFunctionList(state, frontend, 0);

  ShowNumericVariables(state, frontend);
  ShowHistory(state, frontend);
}

}  // namespace orvel
