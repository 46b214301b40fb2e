// The main window ORVEL: every widget built from the control tables and
// named after its control, the core's Frontend in one or two lines a call,
// and every event handed to the command the rules give it (ui/Commands.h).
#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "engine/CalculatorState.h"
#include "engine/Frontend.h"
#include "storage/Settings.h"
#include "ui/Commands.h"
#include "ui/ControlCommands.h"
#include "ui/Layout.h"

class QButtonGroup;
class QListView;
class QPushButton;

namespace orvel::qt {

class FileForm;
class HelpWindow;
class HintBalloon;
class InputBox;
class LiveResultLabel;
class PanelModel;
class PlotWindow;

class MainWindow : public QWidget, public Frontend, private ControlHost {
 public:
  MainWindow(CalculatorState& state, const SettingsFile& settings);

  // SIGTERM and the end of the session: the families WRITEDT1..3 ask for,
  // written without any dialog as the save-and-exit dialog's OK would, or,
  // inside the exit flow, that flow asked to finish (SaveAtSignal).
  SignalEnd SaveQuietly();

  // Fits every caption to its control (ui/qt/CaptionFit.h). The window does
  // it once it has asked to be shown, before its first paint.
  void FitCaptions();

  // The widget of a control.
  QWidget* Widget(Control control) const { return widgets_[static_cast<size_t>(control)]; }

  // Frontend
  void ShowMessage(std::u32string_view text) override;
  void ShowHint(std::u32string_view text) override;
  bool AskYesNo(std::u32string_view question) override;
  std::optional<std::filesystem::path> ChooseFile(DataKind kind, std::u32string_view verb,
                                                  const std::filesystem::path& proposedName) override;
  SaveAndExitAnswer AskSaveAndExit(const SaveChecks& ticked) override;
  void SetInputText(std::u32string_view text) override;
  void SetInputTextColour(Colour colour) override;
  void FocusInput() override;
  void ShowMainWindow() override;
  void SetWindowCaption(std::u32string_view caption) override;
  void SetWindowHeight(int twips) override;
  void SetTopmost(bool on) override;
  void SetWaitCursor(bool on) override;
  void SetClipboardText(std::u32string_view text) override;
  void ShowLook(Control control, const Look& look) override;
  void SetVisible(Control control, bool visible) override;
  void ShowKeyCaptions(std::span<const std::u32string_view> captions) override;
  bool ShowsPanels() const override { return true; }
  void ShowRows(Panel panel, std::span<const std::u32string> rows) override;
  void SetCurrentRow(Panel panel, int row) override;
  void PlaySound(std::u32string_view file) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildKeyboard();
  void SetUpAccess();
  void NameControl(Control control);
  void DescribeKeys();
  void ShowKeyCaption(QPushButton* key, std::u32string_view caption);
  void AddKanaShortcut(QPushButton* button, std::u32string_view caption);
  bool PanelKey(Panel panel, QKeyEvent* event);
  // ControlHost
  std::u32string BoxText() const override;
  std::u32string ClipboardText() const override;
  std::vector<std::u32string> SelectedRows(Panel panel) const override;
  void ShowHelp(std::u32string_view startDirectory) override;
  void ShowAbout() override;
  void EndProgram() override;
  void LayOut();
  // The plot (Ctrl+G) and the result while typing, and their entries in the
  // box's context menu.
  void SetUpLooking();
  // Characters before the box's caret.
  int CaretCharacters() const;

  CalculatorState& state_;
  const SettingsFile& settings_;
  double twipsPerPixel_;
  DesignGeometry design_;
  std::array<QWidget*, kControlCount> widgets_{};
  InputBox* input_ = nullptr;
  std::array<QListView*, kPanelCount> lists_{};
  std::array<PanelModel*, kPanelCount> models_{};
  std::array<QPushButton*, kKeyCount> keys_{};
  QButtonGroup* keyGroup_ = nullptr;
  FileForm* fileForm_ = nullptr;
  HelpWindow* helpWindow_ = nullptr;
  HintBalloon* hint_ = nullptr;
  PlotWindow* plotWindow_ = nullptr;
  LiveResultLabel* liveResult_ = nullptr;
  bool writingInput_ = false;
  HistoryRecall recall_;  // where Up and Down stand in the history
  bool keysDescribed_ = false;
  bool ending_ = false;
  bool repaintBeforeSound_ = false;
  // For each wait cursor asked for and not yet ended: whether it was set.
  std::vector<bool> waitCursors_;
};

}  // namespace orvel::qt
