// The seam between the core and whatever shows it: the window, the terminal
// front end, or the recorder of the tests. The core never touches a screen;
// where the rules say "show", "refresh", "ask" or "write into the input box"
// it calls one of these, handing over what is to be shown (rows in their
// order, captions, colours, visibility), never the state itself.
//
// Every call is purely virtual, so a front end that forgets one does not
// compile. A front end that cannot show something (the terminal has no
// panels) derives from NullFrontend and overrides what it can show.
//
// Re-entrancy: a modal question (a message box, Yes/No, the file dialog, the
// save-and-exit dialog) runs the window's event loop while the core waits
// inside a command, so a click arriving meanwhile would call the core again
// in the middle of that command. It cannot: every command of the window
// (ui/Commands.h) enters through a CommandGuard over the state, and a command
// that arrives while another one runs returns at once without doing anything
// (the exit of the window then reports that the window stays open). So the
// core is never re-entered from a front end that is inside a core call, and
// the front end needs no guard of its own.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/Modes.h"
#include "engine/WindowControls.h"

namespace orvel {

// What a label, a button or the shape shows. Pieces left empty stay as they
// are.
struct Look {
  std::optional<std::u32string_view> caption = std::nullopt;
  std::optional<Colour> foreground = std::nullopt;  // the text; for Shape1 the border
  std::optional<Colour> background = std::nullopt;  // the background; for Shape1 the fill
};

// The ticks of the save-and-exit dialog's three boxes: expressions, user
// functions, variables.
using SaveChecks = std::array<bool, 3>;

// How the save-and-exit dialog was left, and the ticks it had then.
struct SaveAndExitAnswer {
  enum class Button { Ok, Cancel, Closed };  // Closed: its window frame or Esc
  Button button = Button::Closed;
  SaveChecks checks{};
};

class Frontend {
 public:
  virtual ~Frontend() = default;

  // Modal questions: they return when the user has answered.
  // A message box with one OK button.
  virtual void ShowMessage(std::u32string_view text) = 0;
  // A note beside the input box that needs no answer and goes away at the
  // next key or click: the hint after a name written like a call, a note on
  // how an input was read. Notes shown before that key stand together; the
  // terminal writes each as a line of its own.
  virtual void ShowHint(std::u32string_view text) = 0;
  // A question with Yes and No; true for Yes.
  virtual bool AskYesNo(std::u32string_view question) = 0;
  // The file dialog: the full name of the chosen file, or nothing when the
  // user cancelled. `verb` is "読み込み" or "記録"; `proposedName` the name
  // the dialog starts with. Names are the file system's bytes both ways.
  virtual std::optional<std::filesystem::path> ChooseFile(DataKind kind, std::u32string_view verb,
                                                          const std::filesystem::path& proposedName) = 0;
  // The save-and-exit dialog Form1, its boxes ticked as `ticked` on opening.
  virtual SaveAndExitAnswer AskSaveAndExit(const SaveChecks& ticked) = 0;

  // The input box Txt1: its whole text (the change handler does not run for
  // it), its text colour, the focus.
  virtual void SetInputText(std::u32string_view text) = 0;
  virtual void SetInputTextColour(Colour colour) = 0;
  virtual void FocusInput() = 0;

  // The main window.
  virtual void ShowMainWindow() = 0;
  virtual void SetWindowCaption(std::u32string_view caption) = 0;
  // The outer height in twips; the window lays its controls out again.
  virtual void SetWindowHeight(int twips) = 0;
  // Topmost on or off; both also move the window to the top left corner.
  virtual void SetTopmost(bool on) = 0;
  virtual void SetWaitCursor(bool on) = 0;
  virtual void SetClipboardText(std::u32string_view text) = 0;

  // The look and visibility of one control, and the captions of all 83 keys
  // of the on-screen keyboard (after the caption set is switched).
  virtual void ShowLook(Control control, const Look& look) = 0;
  virtual void SetVisible(Control control, bool visible) = 0;
  virtual void ShowKeyCaptions(std::span<const std::u32string_view> captions) = 0;

  // The rows of a panel, top first. Rows are built only for a front end that
  // shows panels; they stay valid until the next ShowRows of the same panel.
  virtual bool ShowsPanels() const = 0;
  virtual void ShowRows(Panel panel, std::span<const std::u32string> rows) = 0;
  // The panel's current row, -1 for none.
  virtual void SetCurrentRow(Panel panel, int row) = 0;

  // One wave file of the read-out, played to its end before the call returns.
  virtual void PlaySound(std::u32string_view file) = 0;
};

// A front end that shows nothing and answers every question with No or
// Cancel; the terminal, the benchmarks and the fuzz targets override what
// they use.
class NullFrontend : public Frontend {
 public:
  void ShowMessage(std::u32string_view) override {}
  void ShowHint(std::u32string_view) override {}
  bool AskYesNo(std::u32string_view) override { return false; }
  std::optional<std::filesystem::path> ChooseFile(DataKind, std::u32string_view,
                                                  const std::filesystem::path&) override {
    return std::nullopt;
  }
  SaveAndExitAnswer AskSaveAndExit(const SaveChecks& ticked) override {
    return {SaveAndExitAnswer::Button::Cancel, ticked};
  }
  void SetInputText(std::u32string_view) override {}
  void SetInputTextColour(Colour) override {}
  void FocusInput() override {}
  void ShowMainWindow() override {}
  void SetWindowCaption(std::u32string_view) override {}
  void SetWindowHeight(int) override {}
  void SetTopmost(bool) override {}
  void SetWaitCursor(bool) override {}
  void SetClipboardText(std::u32string_view) override {}
  void ShowLook(Control, const Look&) override {}
  void SetVisible(Control, bool) override {}
  void ShowKeyCaptions(std::span<const std::u32string_view>) override {}
  bool ShowsPanels() const override { return false; }
  void ShowRows(Panel, std::span<const std::u32string>) override {}
  void SetCurrentRow(Panel, int) override {}
  void PlaySound(std::u32string_view) override {}
};

}  // namespace orvel
