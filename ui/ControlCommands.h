// The window's controls to their commands: each row of the control table
// names the command a click runs (ui/ControlTable.h), and this runs it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/CalculatorState.h"
#include "engine/Frontend.h"
#include "storage/Settings.h"

namespace orvel {

// What a command needs from the window beyond the Frontend seam: the box's
// text as it stands, the clipboard, the selected rows of a panel, and the
// windows and the end that only the window itself has.
class ControlHost {
 public:
  virtual ~ControlHost() = default;
  virtual std::u32string BoxText() const = 0;
  virtual std::u32string ClipboardText() const = 0;
  // The selected rows' texts, top first.
  virtual std::vector<std::u32string> SelectedRows(Panel panel) const = 0;
  virtual void ShowHelp(std::u32string_view startDirectory) = 0;
  virtual void ShowAbout() = 0;
  // After the exit flow said the program ends.
  virtual void EndProgram() = 0;
};

// A click on `control`: runs the command its table row names; nothing for a
// control without one.
void RunControlCommand(CalculatorState& state, Frontend& frontend, const SettingsFile& settings, ControlHost& host,
                       Control control);

}  // namespace orvel
