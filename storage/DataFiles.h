// The three data files (recorded expressions, user functions, variables):
// choosing, reading and writing them. The buttons and the save-and-exit
// dialog that use them are window commands (ui/Commands.h).
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/CalculatorState.h"
#include "engine/Frontend.h"
#include "storage/Settings.h"

namespace orvel {

// The family of a kind (0 expressions, 1 functions, 2 variables, the index
// into CalculatorState::DataFamilies), or -1 for a kind without a file
// (DataKind::None, or a number that names no kind).
int DataFamilyOfKind(DataKind kind);
// For the file dialog: "式ファイル", "関数ファイル", "変数ファイル"; the
// extension "DT1".."DT3"; the default file name. Empty for a kind without a file.
std::u32string_view DataFileTypeName(DataKind kind);
std::u32string_view DataFileExtension(DataKind kind);
std::u32string_view DefaultDataFileName(DataKind kind);

// Puts every family back to its default file name and no directory.
void SetDefaultDataFileNames(CalculatorState& state);

// Chooses the file of the kind (through the file dialog unless QuietFlag is
// set, else the family's last name in its last directory) and reads or
// writes it. True when the file was read or written; false when the
// dialog was cancelled or the operation failed (and was reported).
bool DataFileOperation(CalculatorState& state, Frontend& frontend, DataVerb verb, DataKind kind);

// Read or write the file of the current kind (state.CurrentKind). True when
// the file was read or written; every failure has been reported (a missing
// file only when not quiet). A quiet save never writes over a file that this
// run could not read or that changed on disk since this run read or wrote
// it; it says so and fails. A file that was read only in part is kept once
// as NAME.bak before it is replaced.
bool ReadDataFile(CalculatorState& state, Frontend& frontend, const std::filesystem::path& file);
bool WriteDataFile(CalculatorState& state, Frontend& frontend, const std::filesystem::path& file);
// The file a save of the kind goes to without the file dialog: the family's
// last file in its last folder, or its default name in the current one; and
// the same as the text a message shows.
std::filesystem::path LastDataFile(const CalculatorState& state, DataKind kind);
std::u32string LastDataFileName(const CalculatorState& state, DataKind kind);

// A path as a message shows it: its bytes read as UTF-8, what is not UTF-8
// shown as U+FFFD. Only for showing: never a name to open.
std::u32string ShownPath(const std::filesystem::path& path);

// Quiet reads and saves of several families (kind and file each) under one
// lock of their folders, so that another program's save is never mixed in;
// a set another save left half done there is finished or rolled back first.
// The files are saved as one set: when one of them may not or cannot be
// written, none is. A file that already holds what would be written is left
// as it is. True when all were written (or needed nothing).
using DataFileList = std::vector<std::pair<DataKind, std::filesystem::path>>;
void ReadDataFilesTogether(CalculatorState& state, Frontend& frontend, const DataFileList& files);
bool WriteDataFilesTogether(CalculatorState& state, Frontend& frontend, const DataFileList& files);

// The save of the exit dialog's ticked families (or a signal's), each to its
// last file, as one set. Where a Yes could let a file be written (it could
// not be read, another program changed it, it is read-only, this run never
// read it) the question is asked first, with the locks given up, when
// `mayAsk`; a No, or no one to ask, keeps the whole set as it is. A family
// whose folder is gone is never saved anywhere else in its place.
bool SaveFamiliesTogether(CalculatorState& state, Frontend& frontend, const SaveChecks& ticked, bool mayAsk);

// Why a quiet save of the kind's family to its last file would not write
// it, as the text that save would show; empty when it would.
// AcceptWriteBack records the user's word to write over that file as it is
// now (what it holds that this run never read is kept first).
std::u32string WriteBackRisk(const CalculatorState& state, DataKind kind);
void AcceptWriteBack(CalculatorState& state, DataKind kind);

// The stores of the current kind from file contents already read; problems
// are reported naming `fileName`. True when every line went into the stores
// whole (none left out, no undecodable byte, no line without "=").
bool ReadDataFileText(CalculatorState& state, Frontend& frontend, std::string_view bytes,
                      std::u32string_view fileName);
// The file contents a save of the kind writes; `clean` tells whether CP932
// held every character.
std::string DataFileBytes(const CalculatorState& state, DataKind kind, bool* clean = nullptr);

// The reason a save failed, in the user's words.
std::u32string WriteFailureReason(std::error_code error);


}  // namespace orvel
