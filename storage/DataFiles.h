// The three data files (recorded expressions, user functions, variables):
// reading and writing them, the read and save buttons, the save-and-exit
// dialog and the exit of the main window.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/CalculatorState.h"
#include "engine/Frontend.h"
#include "storage/Settings.h"

namespace orvel {

// Data-file kinds: 1 and 2 the expression file (the CalcMode values of
// normal and same-function calculation), 3 the function file, 5 the variable
// file. Any other kind has no file.
constexpr int kExpressionKind = 1;
constexpr int kFunctionKind = 3;
constexpr int kVariableKind = 5;

// The family of a kind (0 expressions, 1 functions, 2 variables, the index
// into CalculatorState::DataFamilies), or -1 for a kind without a file.
int DataFamilyOfKind(int kind);
// For the file dialog: "式ファイル", "関数ファイル", "変数ファイル"; the
// extension "DT1".."DT3"; the default file name. Empty for a kind without a file.
std::u32string_view DataFileTypeName(int kind);
std::u32string_view DataFileExtension(int kind);
std::u32string_view DefaultDataFileName(int kind);

// Puts every family back to its default file name and no directory.
void SetDefaultDataFileNames(CalculatorState& state);

// `verb` "READ" or "WRITE". Chooses the file (through the file dialog unless
// QuietFlag is set, else the family's last name in its last directory) and
// reads or writes it. False when the file could not be read or written (the
// failure has been reported as the quiet flag allows); a cancelled dialog is
// no failure.
bool DataFileOperation(CalculatorState& state, Frontend& frontend, std::u32string_view verb, int kind);

// Read or write the file of the current kind (state.CurrentKind). True when
// the file was read or written; every failure has been reported (a missing
// file only when not quiet).
bool ReadDataFile(CalculatorState& state, Frontend& frontend, std::u32string_view fileName);
bool WriteDataFile(CalculatorState& state, Frontend& frontend, std::u32string_view fileName);

// The stores of the current kind from file contents already read; problems
// are reported naming `fileName`.
void ReadDataFileText(CalculatorState& state, Frontend& frontend, std::string_view bytes,
                      std::u32string_view fileName);

// The read and save buttons Cmd7(0)..Cmd7(3) of the main window.
void PressDataFileButton(CalculatorState& state, Frontend& frontend, int index);

// Around every modal dialog: with WindowPosition "TOP" the main window stops
// being topmost while the dialog is open.
void LeaveTopmostForDialog(const CalculatorState& state, Frontend& frontend);
void RestoreTopmostAfterDialog(const CalculatorState& state, Frontend& frontend);

// The save-and-exit dialog: the ticks of its three boxes (expressions,
// functions, variables) as it opens, from WRITEDT1..WRITEDT3.
std::array<bool, 3> ReadSaveAndExitChecks(const SettingsFile& settings);
// OK: writes the ticked files quietly to where they came from, then stores
// the ticks and the voice setting. When a file could not be written it
// answers false and leaves QuietFlag at 9, as Cancel does: the window stays.
bool SaveAndExitOk(CalculatorState& state, Frontend& frontend, const SettingsFile& settings,
                   const std::array<bool, 3>& checks);
// Cancel: the main window stays open.
void SaveAndExitCancel(CalculatorState& state);

// The exit of the main window: shows the save-and-exit dialog through
// `showDialog` (which calls SaveAndExitOk or SaveAndExitCancel, or neither
// when the dialog is closed through its frame) and tells whether the program
// ends. When it does not, QuietFlag is 0 again.
bool ExitMainWindow(CalculatorState& state, Frontend& frontend, const std::function<void()>& showDialog);

// Replaces the file's contents only once the new contents are complete: a
// temporary file in the same folder is written, flushed to the disk and
// renamed over the old one. On failure the old file is untouched and `error`
// says why.
bool ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes, std::error_code& error);

}  // namespace orvel
