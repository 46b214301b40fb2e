// The three data files (recorded expressions, user functions, variables):
// choosing, reading and writing them. The buttons and the save-and-exit
// dialog that use them are window commands (ui/Commands.h).
#pragma once

#include <array>
#include <filesystem>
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
// reads or writes it. True when the file was read or written; false when the
// dialog was cancelled or the operation failed (and was reported).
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

// Replaces the file's contents only once the new contents are complete: a
// temporary file in the same folder is written, flushed to the disk and
// renamed over the old one. On failure the old file is untouched and `error`
// says why.
bool ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes, std::error_code& error);

}  // namespace orvel
