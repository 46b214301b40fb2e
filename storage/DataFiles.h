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
bool ReadDataFile(CalculatorState& state, Frontend& frontend, std::u32string_view fileName);
// The file a save of the kind goes to without the file dialog: the family's
// last file in its last folder, or its default name in the current one.
std::u32string LastDataFileName(const CalculatorState& state, DataKind kind);
bool WriteDataFile(CalculatorState& state, Frontend& frontend, std::u32string_view fileName);

// Quiet reads and saves of several families (kind and file name each) under
// one lock of their folders, so that another program's save is never mixed
// in. When a file changed on disk since it was read, none is written. True
// when all were written.
void ReadDataFilesTogether(CalculatorState& state, Frontend& frontend,
                           const std::vector<std::pair<DataKind, std::u32string>>& files);
bool WriteDataFilesTogether(CalculatorState& state, Frontend& frontend,
                            const std::vector<std::pair<DataKind, std::u32string>>& files);

// For the window's exit dialog: why writing the kind's family back to its
// file would destroy something the user has not seen (the file could not be
// read, or changed on disk since), as the text a quiet save would show;
// empty when a save is safe. AcceptWriteBack records the user's word to
// write over the file as it is now.
std::u32string WriteBackRisk(const CalculatorState& state, DataKind kind);
// The same risk put as the overwrite question, its reason first (a
// read-only file is asked about too); empty when a save is safe, and when no
// answer could make it go on (the save then says why).
std::u32string WriteBackQuestion(const CalculatorState& state, DataKind kind);
void AcceptWriteBack(CalculatorState& state, DataKind kind);
// The kind's file changed on disk since this run read or wrote it: another
// program saved its set there, so a No keeps every file of this set.
bool WriteBackKeepsTheSet(const CalculatorState& state, DataKind kind);
// When the folder the kind's file was last read from or written to is gone
// (a disk pulled out), the message that says so: a save without the file
// dialog never goes anywhere else in its place. Empty when it is there.
std::u32string LostFolderMessage(const CalculatorState& state, DataKind kind);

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
