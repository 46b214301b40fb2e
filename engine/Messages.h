// The message texts of the engine and storage, by kind: one table, so a text
// is written once and every caller names what it means. A row may surround a
// detail (a token, a file name, a count): `before`, the detail, `after`; a
// few take a second detail, followed by `afterSecond`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvel {

enum class MessageKind : uint8_t {
  // The prefixes of the calculation stages and of function definition.
  FormulaError,
  DefinitionError,
  // The evaluator.
  StackOverflow,
  NoOperand,
  OddOperator,
  OddSeparator,
  OddRadixNumber,
  OddHexadecimal,
  OddOctal,
  OddTime,
  EraDigitCount,
  EraNotDigits,
  EraName,
  // The text stages and the tokeniser.
  FormulaTooLong,
  TooManyTokens,
  BracketClosedEarly,
  BracketsUnbalanced,
  OddStringVariable,
  OddCharacter,
  OddEquals,
  VariableStoreFull,
  // Function definition.
  DefinitionBracketsUnbalanced,
  OddParameters,
  OperatorInParameters,
  ForbiddenInParameters,
  ForbiddenCharacter,
  FunctionStoreFull,
  // The function catalogue and the sound table.
  ShownLine,
  CatalogueCannotOpen,
  CatalogueTooLong,
  CatalogueOutOfOrder,
  CatalogueGroupName,
  CatalogueInvalidLine,
  SoundTableCannotOpen,
  SoundTableInvalidLine,
  CatalogueTooLarge,
  SoundTableTooLarge,
  // Data files.
  DataFileWrongKind,
  DataFileCannotOpen,
  DataFileTooLarge,
  LineNumbersOf,
  LineNumberSeparator,
  LineNumbersEnd,
  MoreLines,
  NotCp932Lines,
  LinesWithoutEquals,
  LinesLeftOut,
  LinesLeftOutBound,
  OverwriteQuestion,
  UnwritableCharacters,
  CannotWrite,
  CannotCreate,
  NoSpaceLeft,
  WriteNotPermitted,
  ReadOnlyPlace,
  NoFolder,
  FolderOfThatName,
  FileTooLarge,
  DiskWriteFailed,
  OtherFileSystem,
  FileInUse,
  FileNameTooLong,
  TooManyLinks,
  SystemReason,
  NotOverwrittenUnread,
  NotOverwrittenChanged,
  UnreadBeforeQuestion,
  ChangedBeforeQuestion,
  FolderBusy,
  BackupKept,
  NotRegularFile,
  ReadOnlyFile,
  LinkNotOwned,
  LinkInOpenFolder,
  LinkToOthersFile,
  ReadOnlyBeforeQuestion,
  KeptInPlace,
  FolderGone,
  FolderCannotLock,
  SetKept,
  SetKeptSeparator,
  NotOverwrittenUnseen,
  UnseenBeforeQuestion,
  BeyondReadLimit,
  // The settings file and the data folder.
  SettingsTooLarge,
  SettingsNotAFile,
  SettingsNotSettings,
  SettingsOtherOwner,
  DataHomeUnknown,
  DataHomeUnusable,
  Count
};

// The text of a message that takes no detail (or the part before it).
std::u32string_view MessageText(MessageKind kind);
// The text that follows the detail.
std::u32string_view MessageTextAfter(MessageKind kind);
// The message around a detail: the text before it, the detail, the text after.
std::u32string MessageWith(MessageKind kind, std::u32string_view detail);
// The message around two details.
std::u32string MessageWith(MessageKind kind, std::u32string_view detail, std::u32string_view second);

}  // namespace orvel
