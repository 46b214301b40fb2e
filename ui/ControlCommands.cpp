/*
 * Sends a click on a main-window control to the free command its table row names. It passes on the
 * row's argument and asks the host for only what that command needs: the box's text, the
 * clipboard's text or a panel's selected rows.
 */
#include "ui/ControlCommands.h"

#include "ui/Commands.h"
#include "ui/ControlTable.h"
#include "ui/HelpAndAbout.h"

namespace orvel {

// The row's argument tells apart the controls that share one command. It is the index for
// DisplayButton (0..7), DigitButton (1 or 2) and DataFile (0..3), and the step for FunctionGroup
// (-1 from Cmd18, +1 from Cmd14); the other commands ignore it.
void RunControlCommand(CalculatorState& state, Frontend& frontend, const SettingsFile& settings, ControlHost& host,
                       Control control) {
  const ControlRow& spec = RowOf(control);
  const int argument = spec.argument;
  switch (spec.command) {
    case ControlCommand::None: return;
    // The host is read at the moment of the click, so each command sees the box's text, the
    // clipboard and the selection as they stand then.
    case ControlCommand::AngleButton: return PressAngleButton(state, frontend, settings, host.BoxText());
    case ControlCommand::AngleLabel: return ClickAngleLabel(state, frontend, settings, host.BoxText());
    case ControlCommand::Exit:
      // The program ends only when the exit flow answers true; a Cancel or a failed save leaves
      // the window open.
      if (PressExitButton(state, frontend, settings)) host.EndProgram();
      return;
    case ControlCommand::EraseInput: return EraseInput(state, frontend);
    case ControlCommand::Paste: return PasteFromClipboard(state, frontend, host.ClipboardText());
    case ControlCommand::Copy: return CopyToClipboard(state, frontend, host.BoxText());
    case ControlCommand::KeyboardMode: return StepKeyboardMode(state, frontend, settings);
    case ControlCommand::WindowPosition: return SwitchWindowPosition(state, frontend, settings);
    case ControlCommand::Voice: return CycleVoiceMode(state, frontend, settings);
    case ControlCommand::DeleteHistoryRows:
      return DeleteHistoryRows(state, frontend, host.SelectedRows(Panel::List2));
    case ControlCommand::ClearHistory: return ClearHistoryPanel(state, frontend);
    case ControlCommand::DisplayButton:
      return PressDisplayButton(state, frontend, settings, argument, host.BoxText());
    case ControlCommand::DigitButton: return PressDigitButton(state, frontend, settings, argument);
    case ControlCommand::DigitLabel: return ClickDigitLabel(state, frontend, settings);
    case ControlCommand::CalcMode: return StepCalcMode(state, frontend);
    case ControlCommand::FunctionGroup: return StepFunctionGroup(state, frontend, argument);
    case ControlCommand::DataFile: return PressDataFileButton(state, frontend, argument);
    case ControlCommand::DeleteVariableRows:
      return DeleteVariableRows(state, frontend, host.SelectedRows(Panel::List4));
    case ControlCommand::ClearVariables: return ClearVariablePanel(state, frontend);
    case ControlCommand::FunctionLabel: return ClickFunctionLabel(state, frontend);
    case ControlCommand::VariableLabel: return ClickVariableLabel(state, frontend);
    case ControlCommand::Help:
      // The host's windows go in as callbacks capturing the host, so the command decides whether
      // to open them while the host keeps the windows.
      return PressHelpButton(state, frontend, [&host](std::u32string_view start) { host.ShowHelp(start); });
    case ControlCommand::Version: return PressVersionButton(state, frontend, [&host] { host.ShowAbout(); });
  }
}

}  // namespace orvel
