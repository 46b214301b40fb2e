#include "ui/qt/MainWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QWindow>
#include <algorithm>

#include "engine/Text.h"
#include "storage/DataFiles.h"
#include "storage/WavePlayer.h"
#include "ui/Commands.h"
#include "ui/ControlTable.h"
#include "ui/HelpAndAbout.h"
#include "ui/Keyboard.h"
#include "ui/qt/AboutBox.h"
#include "ui/qt/Accelerators.h"
#include "ui/qt/ApplicationIcon.h"
#include "ui/qt/ControlWidgets.h"
#include "ui/qt/FileForm.h"
#include "ui/qt/HelpWindow.h"
#include "ui/qt/InputBox.h"
#include "ui/qt/PanelModel.h"
#include "ui/qt/QtText.h"
#include "ui/qt/SaveAndExitDialog.h"

namespace orvel::qt {

namespace {

constexpr double kTwipsPerPixel = 15;

// The window works with its client area; the rules measure the outer window
// in twips. The border and caption bar are taken as the design had them, so
// that the design size lays every control out at its design place whatever
// the window manager draws around it.
int FrameWidthPixels() { return TwipsToPixels(kMainWindow.outerDesignWidth - kMainWindow.clientWidth); }
int FrameHeightPixels() { return TwipsToPixels(KeyboardModeLookOf(U"ON").windowHeight - kMainWindow.clientHeight); }

// Message texts of the core break lines with CR LF.
QString MessageText(std::u32string_view text) {
  return ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The core's messages while the program ends on a signal: nobody is there to
// close a box, so they go to the terminal, if any.
class QuietFrontend : public NullFrontend {
 public:
  void ShowMessage(std::u32string_view text) override { qWarning("%s", qPrintable(MessageText(text))); }
};

std::optional<Panel> PanelOf(Control control) {
  switch (control) {
    case Control::List2: return Panel::List2;
    case Control::List3: return Panel::List3;
    case Control::List4: return Panel::List4;
    default: return std::nullopt;
  }
}

size_t Index(Control control) { return static_cast<size_t>(control); }
size_t Index(Panel panel) { return static_cast<size_t>(panel); }

}  // namespace

MainWindow::MainWindow(CalculatorState& state, const SettingsFile& settings)
    : state_(state), settings_(settings), design_(RecordDesignGeometry(kTwipsPerPixel)) {
  setObjectName(QStringLiteral("ORVEL"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ColorFromBgr(kMainWindow.background));
  setPalette(palette);
  setWindowIcon(ApplicationIcon());
  BuildControls();
  BuildKeyboard();
  setGeometry(TwipsToPixels(kMainWindow.left), TwipsToPixels(kMainWindow.top), TwipsToPixels(kMainWindow.clientWidth),
              TwipsToPixels(kMainWindow.clientHeight));
  LayOut();
}

void MainWindow::BuildControls() {
  for (size_t i = 0; i < kControlCount; ++i) {
    const Control control = static_cast<Control>(i);
    const ControlSpec& spec = kControls[i];
    QWidget* parent = spec.container ? widgets_[Index(*spec.container)] : this;
    QWidget* widget = nullptr;
    if (spec.kind == ControlKind::TextBox) {
      input_ = new InputBox(parent);
      input_->keyPressHandler = [this](int code) { return InputKeyPress(state_, *this, code, BoxText()) ? 0 : code; };
      connect(input_, &QPlainTextEdit::textChanged, this, [this] {
        if (!writingInput_) InputChanged(state_, BoxText());
      });
      DressControlWidget(input_, spec);
      widget = input_;
    } else if (std::optional<Panel> panel = PanelOf(control)) {
      auto* list = new QListView(parent);
      auto* model = new PanelModel(list);
      list->setModel(model);
      list->setUniformItemSizes(true);
      list->setEditTriggers(QAbstractItemView::NoEditTriggers);
      list->setSelectionMode(spec.multiSelect ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
      list->installEventFilter(this);
      connect(list, &QListView::clicked, this, [this, p = *panel] { ClickPanel(state_, *this, p); });
      connect(list, &QListView::doubleClicked, this, [this, p = *panel](const QModelIndex& index) {
        TakePanelRow(state_, *this, p, RowGesture::DoubleClick, models_[Index(p)]->Row(index.row()));
      });
      DressControlWidget(list, spec);
      lists_[Index(*panel)] = list;
      models_[Index(*panel)] = model;
      widget = list;
    } else {
      widget = CreateControlWidget(spec, parent);
      if (auto* button = qobject_cast<QPushButton*>(widget)) {
        connect(button, &QPushButton::clicked, this, [this, control] { Press(control); });
        AddKanaShortcut(button, spec.caption);
      } else if (auto* label = dynamic_cast<ClickableLabel*>(widget)) {
        label->onClick = [this, control] { ClickLabel(control); };
      }
    }
    widgets_[i] = widget;
  }
}

void MainWindow::BuildKeyboard() {
  QWidget* frame = Widget(Control::Frm2);
  keyGroup_ = new QButtonGroup(this);
  for (int i = 0; i < kKeyCount; ++i) {
    const KeySpec& spec = kKeys[static_cast<size_t>(i)];
    auto* key = new QPushButton(DisplayedCaption(spec.caption), frame);
    key->setObjectName(QString::fromStdString(KeyName(i)));
    key->setGeometry(PixelRectOf({spec.left, spec.top, spec.width, spec.height}));
    key->setFont(FontOf({kGothic, spec.points, false}));
    keyGroup_->addButton(key, i);
    keys_[static_cast<size_t>(i)] = key;
  }
  connect(keyGroup_, &QButtonGroup::idClicked, this, [this](int index) { PressKey(state_, *this, index); });
}

// The shortcut belongs to its button, so it only works while the button is
// shown, as the Latin mnemonic does.
void MainWindow::AddKanaShortcut(QPushButton* button, std::u32string_view caption) {
  std::optional<char32_t> kana = SecondAccelerator(caption);
  if (!kana) return;
  auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(*kana))), button);
  shortcut->setContext(Qt::WindowShortcut);
  connect(shortcut, &QShortcut::activated, button, &QPushButton::animateClick);
}

std::u32string MainWindow::BoxText() const { return FromQString(input_->toPlainText()); }

void MainWindow::Press(Control control) {
  switch (control) {
    case Control::Cmd5: return PressAngleButton(state_, *this, settings_, BoxText());
    case Control::Cmd12:
      if (PressExitButton(state_, *this, settings_)) EndProgram();
      return;
    case Control::Cmd8: return EraseInput(state_, *this);
    case Control::Cmd10_1: return PasteFromClipboard(state_, *this, FromQString(QGuiApplication::clipboard()->text()));
    case Control::Cmd10_2: return CopyToClipboard(state_, *this, BoxText());
    case Control::Cmd9: return StepKeyboardMode(state_, *this, settings_);
    case Control::Cmd16: return SwitchWindowPosition(state_, *this, settings_);
    case Control::Comd19: return CycleVoiceMode(state_, *this, settings_);
    case Control::Cmd2_1: return DeleteHistoryRows(state_, *this, SelectedRows(Panel::List2));
    case Control::Cmd2_2: return ClearHistoryPanel(state_, *this);
    case Control::Cmd1_0: return PressDisplayButton(state_, *this, settings_, 0, BoxText());
    case Control::Cmd1_1: return PressDisplayButton(state_, *this, settings_, 1, BoxText());
    case Control::Cmd1_2: return PressDisplayButton(state_, *this, settings_, 2, BoxText());
    case Control::Cmd1_3: return PressDisplayButton(state_, *this, settings_, 3, BoxText());
    case Control::Cmd1_4: return PressDisplayButton(state_, *this, settings_, 4, BoxText());
    case Control::Cmd1_5: return PressDisplayButton(state_, *this, settings_, 5, BoxText());
    case Control::Cmd1_6: return PressDisplayButton(state_, *this, settings_, 6, BoxText());
    case Control::Cmd1_7: return PressDisplayButton(state_, *this, settings_, 7, BoxText());
    case Control::Cmd15_1: return PressDigitButton(state_, *this, settings_, 1);
    case Control::Cmd15_2: return PressDigitButton(state_, *this, settings_, 2);
    case Control::Cmd3: return StepCalcMode(state_, *this);
    case Control::Cmd18: return StepFunctionGroup(state_, *this, -1);
    case Control::Cmd14: return StepFunctionGroup(state_, *this, +1);
    case Control::Cmd7_0: return PressDataFileButton(state_, *this, 0);
    case Control::Cmd7_1: return PressDataFileButton(state_, *this, 1);
    case Control::Cmd7_2: return PressDataFileButton(state_, *this, 2);
    case Control::Cmd7_3: return PressDataFileButton(state_, *this, 3);
    case Control::Cmd4_1: return DeleteVariableRows(state_, *this, SelectedRows(Panel::List4));
    case Control::Cmd4_2: return ClearVariablePanel(state_, *this);
    case Control::CmD11: return ClickFunctionLabel(state_, *this);
    case Control::Cmd13: return ClickVariableLabel(state_, *this);
    case Control::Cmd17: return PressHelpButton(state_, *this, [this](std::u32string_view start) { ShowHelp(start); });
    case Control::Cmd6:
      return PressVersionButton(state_, *this, [this] {
        AboutBox box(this);
        box.exec();
      });
    default: return;
  }
}

void MainWindow::ClickLabel(Control control) {
  switch (control) {
    case Control::Lbl1: return ClickAngleLabel(state_, *this, settings_, BoxText());
    case Control::Lbl2: return StepCalcMode(state_, *this);
    case Control::Lbl3: return ClickFunctionLabel(state_, *this);
    case Control::Lbl4: return ClickVariableLabel(state_, *this);
    case Control::Lbl6: return ClickDigitLabel(state_, *this, settings_);
    default: return;
  }
}

std::vector<std::u32string> MainWindow::SelectedRows(Panel panel) const {
  QModelIndexList selected = lists_[Index(panel)]->selectionModel()->selectedIndexes();
  std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<std::u32string> rows;
  for (const QModelIndex& index : selected) rows.emplace_back(models_[Index(panel)]->Row(index.row()));
  return rows;
}

// Every character key of a panel goes to the panel's handler and no further,
// so none reaches the list's search by first letter; arrows still move.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  for (size_t i = 0; i < kPanelCount; ++i)
    if (watched == lists_[i]) return PanelKey(static_cast<Panel>(i), static_cast<QKeyEvent*>(event));
  return QWidget::eventFilter(watched, event);
}

bool MainWindow::PanelKey(Panel panel, QKeyEvent* event) {
  int code = 0;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) code = kEnterKey;
  else if (event->key() == Qt::Key_Escape) code = kEscapeKey;
  else if (!event->text().isEmpty() && event->text().at(0).isPrint()) code = static_cast<int>(event->text().toUcs4().value(0));
  else return false;
  int row = lists_[Index(panel)]->currentIndex().row();
  PanelKeyPress(state_, *this, panel, code, row >= 0, models_[Index(panel)]->Row(row));
  return true;
}

void MainWindow::LayOut() {
  const int outerWidth = (width() + FrameWidthPixels()) * static_cast<int>(kTwipsPerPixel);
  const int outerHeight = (height() + FrameHeightPixels()) * static_cast<int>(kTwipsPerPixel);
  const auto rects = Resize(design_, state_.KeyboardMode, outerWidth, outerHeight, kTwipsPerPixel);
  for (size_t i = 0; i < kControlCount; ++i)
    widgets_[i]->setGeometry(rects[i].left, rects[i].top, rects[i].width, rects[i].height);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (ending_ || ExitMainWindow(state_, *this, settings_)) {
    event->accept();
    EndProgram();
  } else {
    event->ignore();
  }
}

void MainWindow::EndProgram() {
  ending_ = true;
  close();
  QApplication::quit();
}

bool MainWindow::SaveQuietly() {
  QuietFrontend quiet;
  return SaveAndExitOk(state_, quiet, settings_, ReadSaveAndExitChecks(settings_));
}

// --- Frontend ---------------------------------------------------------------

void MainWindow::ShowMessage(std::u32string_view text) {
  QMessageBox box(QMessageBox::NoIcon, windowTitle(), MessageText(text), QMessageBox::Ok, this);
  box.exec();
}

bool MainWindow::AskYesNo(std::u32string_view question) {
  return QMessageBox::question(this, windowTitle(), MessageText(question), QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

// The calculator's own file dialog, made at its first use and kept hidden
// between uses, so it opens again in the folder it was left in.
std::optional<std::u32string> MainWindow::ChooseFile(DataKind kind, std::u32string_view verb,
                                                     std::u32string_view proposedName) {
  if (!fileForm_) {
    fileForm_ = new FileForm(this);
    fileForm_->showMessage = [this](std::u32string_view text) { ShowMessage(text); };
  }
  return fileForm_->Choose(DataFileTypeName(kind), DataFileExtension(kind), verb, proposedName);
}

// The help window stays open beside the calculator; a press of Help brings
// it to the front at its contents.
void MainWindow::ShowHelp(std::u32string_view startDirectory) {
  if (!helpWindow_) helpWindow_ = new HelpWindow(state_.Catalogue, this);
  helpWindow_->ShowContents(startDirectory);
  helpWindow_->show();
  helpWindow_->raise();
  helpWindow_->activateWindow();
}

SaveAndExitAnswer MainWindow::AskSaveAndExit(const SaveChecks& ticked) {
  SaveAndExitDialog dialog(ticked, this);
  return dialog.Ask();
}

void MainWindow::SetInputText(std::u32string_view text) {
  writingInput_ = true;
  input_->setPlainText(ToQString(text));
  input_->moveCursor(QTextCursor::End);
  writingInput_ = false;
  repaintBeforeSound_ = true;
}

void MainWindow::SetInputTextColour(Colour colour) { ApplyLook(input_, ControlKind::TextBox, Look{{}, colour, {}}); }

void MainWindow::FocusInput() { input_->setFocus(); }

// The box has the focus from the start, so typing can begin at once.
void MainWindow::ShowMainWindow() {
  show();
  input_->setFocus();
}

void MainWindow::SetWindowCaption(std::u32string_view caption) {
  setWindowTitle(ToQString(caption));
  repaintBeforeSound_ = true;
}

void MainWindow::SetWindowHeight(int twips) { resize(width(), std::max(0, TwipsToPixels(twips) - FrameHeightPixels())); }

void MainWindow::SetTopmost(bool on) {
  Qt::WindowFlags flags = windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, on);
  if (QWindow* native = windowHandle()) {
    // The window as it stands takes the flag: changing it on the widget would
    // make a new native window and show it again (at start-up, where the
    // stored setting asks for it, a sixth of the time to the first picture).
    overrideWindowFlags(flags);
    native->setFlags(flags);
  } else {
    setWindowFlags(flags);
  }
  // The rule also puts the window top left.
  move(0, 0);
  show();
}

void MainWindow::SetWaitCursor(bool on) {
  // The wait cursor is for a window on the screen. Before the window is
  // there (the reads at start-up) no cursor over it can change, and the
  // desktop's wait cursor (an animation of some megabytes) would only hold
  // the window back. Each "on" remembers whether it set the cursor, so that
  // its "off" undoes exactly that.
  if (on) {
    const bool onScreen = windowHandle() && windowHandle()->isExposed();
    waitCursors_.push_back(onScreen);
    if (onScreen) QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (!waitCursors_.empty()) {
    if (waitCursors_.back()) QApplication::restoreOverrideCursor();
    waitCursors_.pop_back();
  }
}

void MainWindow::SetClipboardText(std::u32string_view text) { QGuiApplication::clipboard()->setText(ToQString(text)); }

void MainWindow::ShowLook(Control control, const Look& look) { ApplyLook(Widget(control), SpecOf(control).kind, look); }

void MainWindow::SetVisible(Control control, bool visible) { Widget(control)->setVisible(visible); }

void MainWindow::ShowKeyCaptions(std::span<const std::u32string_view> captions) {
  for (size_t i = 0; i < keys_.size() && i < captions.size(); ++i) keys_[i]->setText(DisplayedCaption(captions[i]));
}

void MainWindow::ShowRows(Panel panel, std::span<const std::u32string> rows) { models_[Index(panel)]->SetRows(rows); }

void MainWindow::SetCurrentRow(Panel panel, int row) {
  QListView* list = lists_[Index(panel)];
  list->selectionModel()->setCurrentIndex(list->model()->index(row, 0), QItemSelectionModel::NoUpdate);
}

// The read-out waits for each word; the box and the caption show the result
// before the first one plays.
void MainWindow::PlaySound(std::u32string_view file) {
  if (repaintBeforeSound_) {
    repaintBeforeSound_ = false;
    repaint();
  }
  PlayWaveFile(std::filesystem::path(ToUtf8(file)));
}

}  // namespace orvel::qt
