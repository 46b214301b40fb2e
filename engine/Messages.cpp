// The table behind MessageText and MessageWith.
#include "engine/Messages.h"

#include <array>

namespace orvel {

namespace {

// One message split around the words a caller puts in: the text before the detail, the text after
// it, and for two-detail messages the text after the second detail. Pieces left out are empty, so
// they add nothing.
struct MessageRow {
  // Kept in each row only so that the compile-time check below can confirm the row sits at its
  // kind's index.
  MessageKind kind;
  std::u32string_view before;
  std::u32string_view after = {};
  std::u32string_view afterSecond = {};
};

using enum MessageKind;

// Sized by Count, so a row too many fails to compile. A missing row leaves the trailing rows
// value-initialised with kind zero, which the order check then rejects.
constexpr std::array<MessageRow, static_cast<size_t>(Count)> kMessages{{
    {FormulaError, U"?? 計算式が不正 ?? "},
    {DefinitionError, U"?? 関数式が不正 ?? "},
    {StackOverflow, U"計算式が複雑すぎます（スタックあふれ）"},
    {NoOperand, U"演算の対象がありません"},
    {OddOperator, U" 演算符号 ", U" がおかしい"},
    {OddSeparator, U" 引数区切り ", U" がおかしい"},
    {OddRadixNumber, U"８／１６進数", U" がおかしい"},
    {OddHexadecimal, U"&h１６進数", U" がおかしい"},
    {OddOctal, U"&o８進数", U" がおかしい"},
    {OddTime, U"&t時間数", U" がおかしい"},
    {EraDigitCount, U"和暦データ", U" 桁数がおかしい"},
    {EraNotDigits, U"和暦データ", U" 数値以外でおかしい"},
    {EraName, U"和暦データ", U" 元号がおかしい"},
    {FormulaTooLong, U"計算式が長くなりすぎました。"},
    {TooManyTokens, U"計算式が長すぎます（2048項目まで）。"},
    {BracketClosedEarly, U" (）カッコの対が正しくありません"},
    {BracketsUnbalanced, U" （）カッコの対が正しくありません"},
    {OddStringVariable, U"文字列変数が正しくありません"},
    {OddCharacter, U"", U" がおかしい"},
    {OddEquals, U" = がおかしい"},
    {VariableStoreFull, U"変数が一杯です（2048個まで）。"},
    {DefinitionBracketsUnbalanced, U" カッコの対が正しくない"},
    {OddParameters, U"引数が正しくありません"},
    {OperatorInParameters, U"引数の中に演算子があります"},
    {ForbiddenInParameters, U"引数の中に許されない文字があります"},
    {ForbiddenCharacter, U"許されない文字があります"},
    {FunctionStoreFull, U"関数が一杯です（2048個まで）。"},
    {ShownLine, U"(", U")"},
    {CatalogueCannotOpen, U"[ORVEL.CSV]が開けません。ORVEL.CSV"},
    {CatalogueTooLong, U"?? [ORVEL.CSV]の関数が多すぎます（1024個まで） ??"},
    {CatalogueOutOfOrder, U"?? [ORVEL.CSV]ファイルの関数順序が不正 ??"},
    {CatalogueGroupName, U"?? 関数名ファイルのグループ名が不正 ??"},
    {CatalogueInvalidLine, U"?? 関数名ファイルに不正なデータがあります ??"},
    {SoundTableCannotOpen, U"[OSOUND.CSV]ファイルが開けません。OSOUND.CSV"},
    {SoundTableInvalidLine, U"?? [OSOUND.CSV]ファイルに不正なデータがあります ??"},
    {CatalogueTooLarge, U"[ORVEL.CSV]が大きすぎて読み込めません（1 MB まで）。"},
    {SoundTableTooLarge, U"[OSOUND.CSV]ファイルが大きすぎて読み込めません（1 MB まで）。"},
    {DataFileWrongKind, U"?? ファイル区分が正しくありません ??"},
    {DataFileCannotOpen, U"ファイルが開けません。"},
    {DataFileTooLarge, U"ファイルが大きすぎて読み込めません。"},
    {LineNumbersOf, U" の "},
    {LineNumberSeparator, U"、"},
    {LineNumbersEnd, U" 行目"},
    {MoreLines, U"（ほか ", U" 行）"},
    {NotCp932Lines, U"に CP932 で読めないバイトがあります。その部分を置き換えて読み込みました。"},
    {LinesWithoutEquals, U"は「名前=値」の形でないため読み込みませんでした。"},
    {LinesLeftOut, U" の ", U" 行は入りきらないため読み込みませんでした（"},
    {LinesLeftOutBound, U"", U" 件まで）。"},
    {OverwriteQuestion, U"", U"ファイルを書き換えます. よろしいですか?"},
    {UnwritableCharacters, U"", U" には CP932 で書けない文字があったため、その文字を「?」にして記録しました。"},
    {CannotWrite, U"ファイルに記録できません。", U"\r\n"},
    {CannotCreate, U"ファイルを作成できません。"},
    {NoSpaceLeft, U"ディスクの空きが足りません。"},
    {WriteNotPermitted, U"書き込みが許可されていません。"},
    {ReadOnlyPlace, U"読み取り専用の場所には書き込めません。"},
    {NoFolder, U"フォルダがありません。"},
    {FolderOfThatName, U"同じ名前のフォルダがあります。"},
    {FileTooLarge, U"ファイルが大きすぎます。"},
    {DiskWriteFailed, U"ディスクへの書き込みに失敗しました。"},
    {OtherFileSystem, U"別のファイルシステムにあるファイルとは置き換えられません。"},
    {FileInUse, U"ファイルが使用中のため置き換えられません。"},
    {FileNameTooLong, U"ファイル名が長すぎます。"},
    {TooManyLinks, U"リンクが多すぎてたどれません。"},
    {SystemReason, U"（", U"）"},
    {NotOverwrittenUnread, U"", U" は読み込めなかったため、上書きしません。"},
    {NotOverwrittenChanged, U"", U" は読み込んだ後にほかで書き換えられたため、上書きしません。"},
    {UnreadBeforeQuestion, U"", U" は読み込めませんでした。\r\n"},
    {ChangedBeforeQuestion, U"", U" は読み込んだ後にほかで書き換えられています。\r\n"},
    {FolderBusy, U"", U" は、ほかの ORVEL が同じフォルダに記録しているため記録できません。"},
    {BackupKept, U"", U" には読み込まなかった部分があったため、元のファイルを ", U" として残しました。"},
    {NotRegularFile, U"通常のファイルではありません。"},
    {ReadOnlyFile, U"読み取り専用のファイルです。"},
    {LinkNotOwned, U"ほかのユーザのリンクはたどりません。"},
    {LinkInOpenFolder, U"ほかのユーザも書き込めるフォルダにあるリンクはたどりません。"},
    {LinkToOthersFile, U"リンクの先がほかのユーザのファイルです。"},
    {ReadOnlyBeforeQuestion, U"", U" は読み取り専用のファイルです。\r\n"},
    {KeptInPlace, U"", U" は別名のリンクや拡張属性を保つためその場で書き換えました。元のファイルは ",
     U" として残しました。"},
    {FolderGone, U"フォルダ ", U" がなくなったため、", U" は記録しません。"},
    {FolderCannotLock, U"フォルダ ", U" をロックできません。ほかの ORVEL と同時に記録しないでください。"},
    {SetKept, U"", U" は記録せず、そのまま残しました。"},
    {SetKeptSeparator, U"、"},
    {NotOverwrittenUnseen, U"", U" は読み込んでいないため、上書きしません。"},
    {UnseenBeforeQuestion, U"", U" は読み込んでいないファイルです。\r\n"},
    {BeyondReadLimit, U"8 MB を超えるデータファイルは次から読み込めないため、記録しません。"},
    {SettingsTooLarge, U"設定ファイル ", U" は 1 MB を超えるため読み込まず、既定の設定を使います。"},
    {SettingsNotAFile, U"設定ファイル ", U" は通常のファイルでないため読み込まず、既定の設定を使います。"},
    {SettingsNotSettings, U"", U" は設定ファイルの形 ([セクション] と キー=値 の行) でないため、設定を書き込みません。"},
    {SettingsOtherOwner, U"設定ファイル ", U" はほかのユーザのファイルのため、設定を書き込みません。"},
    {DataHomeUnknown, U"データフォルダが決まりません (XDG_DATA_HOME も HOME もありません)"},
    {DataHomeUnusable, U"データフォルダ ", U" を使えません: "},
}};

// A row is found by its kind's number, so the rows must keep the order of
// the kinds; the compiler checks it.
constexpr bool RowsFollowTheKinds() {
  // Walks every row; row i must carry the kind whose value is i, so row 2 must be StackOverflow.
  for (size_t i = 0; i < kMessages.size(); ++i)
    if (kMessages[i].kind != static_cast<MessageKind>(i)) return false;
  return true;
}
// Evaluated at compile time, so a row inserted or moved out of place stops the build rather than
// showing another kind's text.
static_assert(RowsFollowTheKinds(), "message rows out of the order of MessageKind");

// Plain indexing with no check: kind must be one of the kinds below Count.
const MessageRow& RowOf(MessageKind kind) { return kMessages[static_cast<size_t>(kind)]; }

}  // namespace

// Only the first piece. For a row with an after piece, such as OddOperator, the after text is left
// off. The view points into a string literal, so it stays valid for the whole run.
std::u32string_view MessageText(MessageKind kind) { return RowOf(kind).before; }

// Empty for rows written with one piece, such as StackOverflow.
std::u32string_view MessageTextAfter(MessageKind kind) { return RowOf(kind).after; }

// Builds before, detail, after, in that order. With OddOperator and detail "*", the result is the
// row's first text, then "*", then its closing text. Rows whose first piece is empty, like
// OddCharacter, start with the detail itself.
std::u32string MessageWith(MessageKind kind, std::u32string_view detail) {
  const MessageRow& row = RowOf(kind);
  std::u32string text;
  // One reservation covers all three pieces, so the appends below do not grow the string again.
  text.reserve(row.before.size() + detail.size() + row.after.size());
  text += row.before;
  text += detail;
  text += row.after;
  return text;
}

// Extends the one-detail text with the second detail and the row's third piece. For FolderGone
// that gives the first text, the folder, the middle text, the second detail, then the closing
// text; for a two-piece row the third piece adds nothing.
std::u32string MessageWith(MessageKind kind, std::u32string_view detail, std::u32string_view second) {
  const MessageRow& row = RowOf(kind);
  std::u32string text = MessageWith(kind, detail);
  // Grows the reservation by the last two pieces before they are appended.
  text.reserve(text.size() + second.size() + row.afterSecond.size());
  text += second;
  text += row.afterSecond;
  return text;
}

}  // namespace orvel
