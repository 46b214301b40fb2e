// The main window's commands, without Qt.
//
// The window has two floors. This one (ui/) holds its rules in standard
// C++20: the tables of controls and keys, the layout, and every command a
// control runs, each a free function over CalculatorState that shows its
// effects only through the Frontend seam. The floor above (ui/qt/) builds the
// widgets from the tables, forwards each event to one of these functions and
// implements Frontend. So the rules are tested with the recording front end
// and no display, the widgets stay a thin layer, and the terminal and the
// window run the very same commands.
//
// Every command runs through RunCommand (ui/CommandRun.h), which takes the
// CommandGuard (one that arrives while another runs, from the event loop of
// a modal question, does nothing) and then moves the focus as the rows of
// its controls say: most give the input box the focus again, the labels
// Lbl1 and Lbl6 and the panels leave it where it is. The few that answer
// a value (a key swallowed, a line recalled, the program ended) take the
// guard themselves.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/CalculatorState.h"
#include "engine/Frontend.h"
#include "storage/Settings.h"
#include "ui/InputBox.h"

namespace orvel {

// --- The input box Txt1 -----------------------------------------------------

// The longest text that may reach the box from the clipboard, a dropped or
// pasted text or a panel row, in characters. A formula stops at 2,048 tokens
// long before; a text far beyond that would only hold the window up while
// the box lays it out, so it is refused with kTooLongMessage.
inline constexpr size_t kInputTextLimit = 65536;
inline constexpr std::u32string_view kTooLongMessage =
    U"文字列が長すぎるため入力しませんでした（65536 文字まで）";
// True, after telling the user, when `text` is over the limit.
bool RefuseOverlongText(Frontend& frontend, std::u32string_view text);

// A key pressed in Txt1, with the box's text. Hides the delete buttons of
// both panels; Enter submits the text, Esc clears the box and the pending
// input. True when the key is swallowed (Enter and Esc).
bool InputKeyPress(CalculatorState& state, Frontend& frontend, int keyCode, std::u32string_view boxText);
// The user changed the box's text: the keyboard's mirror follows it and its
// insertion point goes to the end. (The core's own writes keep the mirror
// themselves; their echo, arriving inside a command, is passed over.)
void InputChanged(CalculatorState& state, std::u32string_view text);

// The user moved the box's caret to `position` (characters before it): the
// keyboard's insertion point follows, so the next key inserts where the
// caret shows.
void MoveInsertionPoint(CalculatorState& state, int position);

// Up (step -1) and Down (step +1) in the box with the caret on its first or
// last line: the formula of an older or newer line of List2 (the history,
// or the user functions in definition mode) into the box, not submitted.
// The first Up keeps what the box held (the draft, a formula being typed),
// and Down from the newest line brings it back, as shells do. False when
// there is nothing to recall.
struct HistoryRecall {
  int back = 0;  // lines gone back; 0 before the first Up
  std::u32string draft;
};
bool RecallHistory(CalculatorState& state, Frontend& frontend, HistoryRecall& recall, int step,
                   std::u32string_view boxText);

// --- Display settings: Cmd1(0..7), Cmd15(1..2), Lbl6 -----------------------

// Cmd1(0) switches full width, Cmd1(1..7) choose the display mode; the box is
// calculated again in the new form and DISFORM and SIZE are written.
void PressDisplayButton(CalculatorState& state, Frontend& frontend, const SettingsFile& settings, int index,
                        std::u32string_view boxText);
// Cmd15(1) one place more, Cmd15(2) one fewer (wrapping 0..15); the last
// calculation is shown again and KETA written.
void PressDigitButton(CalculatorState& state, Frontend& frontend, const SettingsFile& settings, int index);
// A click on Lbl6: one place fewer, below 0 it becomes 15; no focus step.
void ClickDigitLabel(CalculatorState& state, Frontend& frontend, const SettingsFile& settings);
// Caption and colour of Lbl5 for the display mode.
void ShowDisplayModeLabel(const CalculatorState& state, Frontend& frontend);
// "． 15桁", the caption of Lbl6.
std::u32string DigitCountCaption(int digitCount);
// "全(&[&ﾟ)" or "半(&[&ﾟ)", the caption of Cmd1(0).
std::u32string_view WidthButtonCaption(const CalculatorState& state);

// --- Mode and option commands -----------------------------------------------

// Lbl2 and Cmd3: calculation mode 1 -> 2 -> 3 -> 1 with its look, and List2
// refilled (history or user functions); the box is emptied.
void StepCalcMode(CalculatorState& state, Frontend& frontend);
// The look of a calculation mode: Lbl2, Shape1, Cmd7(0) and Cmd7(1).
void ShowCalcModeLook(CalculatorState& state, Frontend& frontend);

// Lbl1 (no focus step) and Cmd5: radians <-> degrees, the box calculated
// again, DEGRAD written.
void ClickAngleLabel(CalculatorState& state, Frontend& frontend, const SettingsFile& settings,
                     std::u32string_view boxText);
void PressAngleButton(CalculatorState& state, Frontend& frontend, const SettingsFile& settings,
                      std::u32string_view boxText);
// Used by the window's load: each shows its Lbl1 look and submits the box.
void SetRadians(CalculatorState& state, Frontend& frontend, std::u32string_view boxText);
void SetDegrees(CalculatorState& state, Frontend& frontend, std::u32string_view boxText);

// Cmd9: keyboard ON -> OFF -> MIN -> ON, applied and written as MOUSEKEY.
void StepKeyboardMode(CalculatorState& state, Frontend& frontend, const SettingsFile& settings);
// The window height and Frm2 for the keyboard setting.
void ApplyKeyboardMode(const CalculatorState& state, Frontend& frontend);

// Cmd16: topmost on or off (either moves the window to the top left corner),
// WINPOSITION written.
void SwitchWindowPosition(CalculatorState& state, Frontend& frontend, const SettingsFile& settings);

// Cmd10(1): the clipboard's text into the box, submitted.
void PasteFromClipboard(CalculatorState& state, Frontend& frontend, std::u32string_view clipboardText);
// Cmd10(2): the last calculation ("formula＝ result") onto the clipboard, or
// the box's text in definition mode or after a string statement.
void CopyToClipboard(CalculatorState& state, Frontend& frontend, std::u32string_view boxText);
// The text Cmd10(2) puts on the clipboard.
std::u32string ClipboardTextOf(const CalculatorState& state, std::u32string_view boxText);

// Cmd8: the box and the pending input cleared; the delete buttons stay.
void EraseInput(CalculatorState& state, Frontend& frontend);

// --- The list panels ----------------------------------------------------------

// List3 from the catalogue: group 0 the entries marked "*", any other group
// the entries of that group; each row is the name, three blanks and the text.
void FillFunctionList(CalculatorState& state, Frontend& frontend, int group);

// A click on List2 or List4 shows that panel's delete buttons and hides the
// other pair; List3 has no click action.
void ClickPanel(CalculatorState& state, Frontend& frontend, Panel panel);
// A double click or Enter on the row `row` (its text `rowText`) of a panel:
// the row (List3: its call form) into the box, submitted unless List4 shows
// the string variables.
enum class RowGesture { DoubleClick, Enter };
void TakePanelRow(CalculatorState& state, Frontend& frontend, Panel panel, RowGesture gesture,
                  std::u32string_view rowText);
// A character key in a panel: Enter takes the current row (rowText; `hasRow`
// false when there is none), Esc leaves the panel, any other does nothing.
// The window swallows every character key of a panel after this, so none
// reaches the list's own search by first letter (arrow keys still move).
void PanelKeyPress(CalculatorState& state, Frontend& frontend, Panel panel, int keyCode, bool hasRow,
                   std::u32string_view rowText);
// The text a row of List3 puts into the box: up to and including its first
// ")" or blank, the whole row when it has neither.
std::u32string_view FunctionCallOfRow(std::u32string_view row);

// Cmd18 (step -1) and Cmd14 (step +1): the previous or next catalogue group,
// only while List3 shows the catalogue.
void StepFunctionGroup(CalculatorState& state, Frontend& frontend, int step);
// Lbl3 and CmD11: List3 between the catalogue and the user functions.
void ClickFunctionLabel(CalculatorState& state, Frontend& frontend);
// Lbl4 and Cmd13: List4 between numeric and string variables.
void ClickVariableLabel(CalculatorState& state, Frontend& frontend);

// Cmd2(1): the selected rows of List2 deleted (their texts, top first).
void DeleteHistoryRows(CalculatorState& state, Frontend& frontend, std::span<const std::u32string> selected);
// Cmd2(2): the history cleared, in every mode.
void ClearHistoryPanel(CalculatorState& state, Frontend& frontend);
// Cmd4(1): the selected rows of List4 deleted (their texts, top first).
void DeleteVariableRows(CalculatorState& state, Frontend& frontend, std::span<const std::u32string> selected);
// Cmd4(2): string variables cleared when shown, numeric variables reset.
void ClearVariablePanel(CalculatorState& state, Frontend& frontend);

// --- Files, voice, exit -------------------------------------------------------

// Cmd7(0..3): read or save the data file of the mode, or the variable file.
void PressDataFileButton(CalculatorState& state, Frontend& frontend, int index);

// Comd19: voice ON1 -> ON2 -> OFF -> ON1, the indicator Label1, SOUND_SW
// written.
void CycleVoiceMode(CalculatorState& state, Frontend& frontend, const SettingsFile& settings);
// Label1 in the colour of the voice setting.
void ShowVoiceIndicator(const CalculatorState& state, Frontend& frontend);

// The save-and-exit dialog: the ticks of its boxes as it opens (WRITEDT1..3).
SaveChecks ReadSaveAndExitChecks(const SettingsFile& settings);
// OK: writes the ticked files quietly to where they came from, as one set,
// then stores the ticks and the voice setting. A ticked file that could not
// be read, or that changed on disk since, is first put to the user as the
// overwrite question; a No keeps the whole set as it is, and so does a file
// that cannot be written.
// True when every ticked file was written (a failure has been shown).
bool SaveAndExitOk(CalculatorState& state, Frontend& frontend, const SettingsFile& settings,
                   const SaveChecks& checks);
// Cancel: the main window stays open.
void SaveAndExitCancel(CalculatorState& state);
// Closing the main window (and Cmd12): asks through the save-and-exit dialog
// and tells whether the program ends. Closing the dialog through its frame
// or Esc counts as Cancel, and so does a save that failed, so the user's work
// is never dropped unasked.
// False, without asking, while another command runs.
bool ExitMainWindow(CalculatorState& state, Frontend& frontend, const SettingsFile& settings);
// Cmd12: the same, then the focus back to the box when the window stays.
bool PressExitButton(CalculatorState& state, Frontend& frontend, const SettingsFile& settings);

// An end without the dialog (SIGTERM, SIGHUP, SIGINT, the end of the desktop
// session), `quiet` showing no box. Outside the exit flow the families the
// stored ticks name are saved as the dialog's OK would, asking nothing:
// Saved, or Failed when one could not be (the program then ends with status
// 1). Inside the exit flow (its dialog or its save waiting in a box) nothing
// is saved here: the flow is asked to finish with the user's choices as they
// stand, asking nothing more, and then ends the program with
// ExitFlow.saved telling how it went (Deferred). The front end closes its
// open boxes so that the flow goes on.
enum class SignalEnd { Saved, Failed, Deferred };
SignalEnd SaveAtSignal(CalculatorState& state, Frontend& quiet, const SettingsFile& settings);

// --- The window's load --------------------------------------------------------

// The steps of the main window's load: caption, the angle setting applied,
// the captions of the file buttons, the display-mode label and the keyboard
// setting. StartProgram runs it at the window's first touch.
void LoadMainWindow(CalculatorState& state, Frontend& frontend);

}  // namespace orvel
