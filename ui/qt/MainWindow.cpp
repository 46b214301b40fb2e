#include "ui/qt/MainWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "engine/Text.h"
#include "storage/DataFiles.h"
#include "storage/WavePlayer.h"
#include "ui/Accessibility.h"
#include "ui/Commands.h"
#include "ui/ControlCommands.h"
#include "ui/ControlTable.h"
#include "ui/Keyboard.h"
#include "ui/LiveResult.h"
#include "ui/qt/AboutBox.h"
#include "ui/qt/Accelerators.h"
#include "ui/qt/ApplicationIcon.h"
#include "ui/qt/CaptionFit.h"
#include "ui/qt/ControlWidgets.h"
#include "ui/qt/CurrentRowMark.h"
#include "ui/qt/FileForm.h"
#include "ui/qt/HelpWindow.h"
#include "ui/qt/HintBalloon.h"
#include "ui/qt/InputBox.h"
#include "ui/qt/LiveResultLabel.h"
#include "ui/qt/PanelModel.h"
#include "ui/qt/PlotWindow.h"
#include "ui/qt/QtText.h"
#include "ui/qt/SaveAndExitDialog.h"
#include "ui/qt/WindowAccess.h"

namespace orvel::qt {

namespace {

// The window works with its client area; the rules measure the outer window
// in twips. The border and caption bar are taken as the design had them, so
// that the design size lays every control out at its design place whatever
// the window manager draws around it.
const int kFrameWidthTwips = kMainWindow.outerDesignWidth - kMainWindow.clientWidth;
const int kFrameHeightTwips = KeyboardModeLookOf(KeyboardMode::On).windowHeight - kMainWindow.clientHeight;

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

const QString kProgramTitle = QStringLiteral("ORVEL");

size_t Index(Control control) { return static_cast<size_t>(control); }
size_t Index(Panel panel) { return static_cast<size_t>(panel); }

}  // namespace

MainWindow::MainWindow(CalculatorState& state, const SettingsFile& settings)
    : state_(state), settings_(settings), twipsPerPixel_(TwipsPerPixel(*this)),
      design_(RecordDesignGeometry(twipsPerPixel_)) {
  setObjectName(QStringLiteral("ORVEL"));
  SetCaptionsFittedLater(*this, true);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ColorFromBgr(kMainWindow.background));
  setPalette(palette);
  setWindowIcon(ApplicationIcon());
  BuildControls();
  BuildKeyboard();
  SetUpAccess();
  SetUpLooking();
  setGeometry(PixelRectOf({kMainWindow.left, kMainWindow.top, kMainWindow.clientWidth, kMainWindow.clientHeight},
                          twipsPerPixel_));
  // Never smaller than the design: the keyboard cannot slide over the box.
  setMinimumSize(size());
  for (size_t i = 0; i < kControlCount; ++i)
    if (kControls[i].raised) widgets_[i]->raise();
  LayOut();
}

void MainWindow::FitCaptions() {
  SetCaptionsFittedLater(*this, false);
  for (QWidget* widget : widgets_) FitCaption(*widget);
  for (QPushButton* key : keys_) FitCaption(*key);
}

void MainWindow::BuildControls() {
  for (size_t i = 0; i < kControlCount; ++i) {
    const Control control = static_cast<Control>(i);
    const ControlRow& spec = kControls[i];
    QWidget* parent = spec.container ? widgets_[Index(*spec.container)] : this;
    QWidget* widget = nullptr;
    if (spec.kind == ControlKind::TextBox) {
      input_ = new InputBox(parent);
      input_->keyPressHandler = [this](int code) {
        if (code == kEnterKey || code == kEscapeKey) recall_.back = 0;
        return InputKeyPress(state_, *this, code, BoxText()) ? 0 : code;
      };
      input_->recallHandler = [this](int step) { return RecallHistory(state_, *this, recall_, step, BoxText()); };
      // The keyboard inserts where the caret stands, wherever the user put it.
      connect(input_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!writingInput_) MoveInsertionPoint(state_, CaretCharacters());
      });
      // A QString is never shorter in UTF-16 units than in characters.
      input_->refuseInsert = [this](const QString& text) {
        return static_cast<size_t>(text.size()) > kInputTextLimit && RefuseOverlongText(*this, FromQString(text));
      };
      connect(input_, &QPlainTextEdit::textChanged, this, [this] {
        if (writingInput_) return;
        recall_.back = 0;
        InputChanged(state_, BoxText());
        MoveInsertionPoint(state_, CaretCharacters());
      });
      DressControlWidget(input_, spec, twipsPerPixel_);
      widget = input_;
    } else if (std::optional<Panel> panel = PanelOf(control)) {
      auto* list = new QListView(parent);
      auto* model = new PanelModel(list);
      list->setModel(model);
      list->setItemDelegate(new CurrentRowMark(list));
      list->setUniformItemSizes(true);
      list->setEditTriggers(QAbstractItemView::NoEditTriggers);
      list->setSelectionMode(spec.multiSelect ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
      list->installEventFilter(this);
      connect(list, &QListView::clicked, this, [this, p = *panel] { ClickPanel(state_, *this, p); });
      connect(list, &QListView::doubleClicked, this, [this, p = *panel](const QModelIndex& index) {
        TakePanelRow(state_, *this, p, RowGesture::DoubleClick, models_[Index(p)]->Row(index.row()));
      });
      DressControlWidget(list, spec, twipsPerPixel_);
      lists_[Index(*panel)] = list;
      models_[Index(*panel)] = model;
      widget = list;
    } else {
      widget = CreateControlWidget(spec, parent, twipsPerPixel_);
      if (auto* button = qobject_cast<QPushButton*>(widget)) {
        connect(button, &QPushButton::clicked, this,
                [this, control] { RunControlCommand(state_, *this, settings_, *this, control); });
        AddKanaShortcut(button, spec.caption);
      } else if (auto* label = dynamic_cast<ClickableLabel*>(widget)) {
        label->onClick = [this, control] { RunControlCommand(state_, *this, settings_, *this, control); };
      }
    }
    widgets_[i] = widget;
  }
}

void MainWindow::BuildKeyboard() {
  QWidget* frame = Widget(Control::Frm2);
  keyGroup_ = new QButtonGroup(this);
  for (int i = 0; i < kKeyCount; ++i) {
    const KeyRow& spec = kKeys[static_cast<size_t>(i)];
    auto* key = new QPushButton(frame);
    key->setObjectName(QString::fromStdString(KeyName(i)));
    ShowKeyCaption(key, spec.caption);
    key->setGeometry(PixelRectOf({spec.left, spec.top, spec.width, spec.height}, twipsPerPixel_));
    SetDesignFont(*key, FontOf({kGothic, spec.points, false}));
    keyGroup_->addButton(key, i);
    keys_[static_cast<size_t>(i)] = key;
  }
  connect(keyGroup_, &QButtonGroup::idClicked, this, [this](int index) { PressKey(state_, *this, index); });
}

// Names for readers, the Tab order of the screen (the bar, the box, the
// history with its buttons and the display buttons beside it, the lower
// panels with their buttons, then the keyboard as one stop: the table's
// order) and the focus mark.
void MainWindow::SetUpAccess() {
  InstallWindowRole();
  for (size_t i = 0; i < kControlCount; ++i) NameControl(static_cast<Control>(i));
  std::vector<QWidget*> order;
  for (QWidget* widget : widgets_)
    if (widget->focusPolicy() != Qt::NoFocus) order.push_back(widget);
  order.insert(order.end(), keys_.begin(), keys_.end());
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  new KeyGroup(std::vector<QPushButton*>(keys_.begin(), keys_.end()), this);
  new FocusMark(this);
}

// By what the control does: its caption without the accelerator, or its
// purpose where the caption does not say it; a list by its label's text.
void MainWindow::NameControl(Control control) {
  QWidget* widget = Widget(control);
  if (std::optional<Panel> panel = PanelOf(control)) {
    if (auto* shown = qobject_cast<QLabel*>(Widget(LabelOf(*panel)))) widget->setAccessibleName(shown->text());
    return;
  }
  std::u32string_view purpose = ControlPurpose(control);
  auto* button = qobject_cast<QPushButton*>(widget);
  if (!purpose.empty()) {
    widget->setAccessibleName(ToQString(purpose));
    // The caption a button shows (a sign, a word, the width in force) is
    // told beside the name.
    if (button) widget->setAccessibleDescription(ToQString(SpokenCaption(FromQString(button->text()))));
  } else if (button) {
    widget->setAccessibleName(ToQString(SpokenCaption(FromQString(button->text()))));
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    widget->setAccessibleName(ToQString(SpokenCaption(FromQString(label->text()))));
  }
}

void MainWindow::SetUpLooking() {
  liveResult_ = new LiveResultLabel(state_, input_, this);
  const auto plot = [this] { OpenPlotWindow(plotWindow_, state_, this, BoxText()); };
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this), &QShortcut::activated, this, plot);
  input_->extendContextMenu = [this, plot](QMenu& menu) {
    menu.addSeparator();
    QAction* draw = menu.addAction(QStringLiteral("グラフを描く\tCtrl+G"), this, plot);
    draw->setObjectName(QStringLiteral("PlotFormulas"));
    QAction* live = menu.addAction(QStringLiteral("入力中の値を表示"), this, [this] {
      SwitchLiveResult(state_, *this, settings_);
      liveResult_->Refresh();
    });
    live->setObjectName(QStringLiteral("ShowLiveResult"));
    live->setCheckable(true);
    live->setChecked(state_.Settings.LiveResult);
  };
}

// Each function key tells the catalogue's description of its function, and
// each key that moves, deletes, clears, submits or switches what it does.
void MainWindow::DescribeKeys() {
  for (int i = 0; i < kKeyCount; ++i) {
    const std::u32string_view caption = KeyCaption(state_, i);
    std::u32string description = KeyDescription(state_.Catalogue, KeyInsertion(i, caption));
    if (description.empty()) description = KeyActionDescription(caption);
    keys_[static_cast<size_t>(i)]->setAccessibleDescription(ToQString(description));
  }
}

// The keys "&o" and "&h" show their letter underlined, as designed, but are
// no mnemonics: Alt+H belongs to Help, and Alt+O types nothing. A reader
// names each key by its caption as written, ampersand and all.
void MainWindow::ShowKeyCaption(QPushButton* key, std::u32string_view caption) {
  key->setText(DisplayedCaption(caption));
  key->setShortcut(QKeySequence());
  key->setAccessibleName(ToQString(caption));
}

// The shortcut belongs to its button, so it only works while the button is
// shown, as the Latin mnemonic does. In kana input a Japanese keyboard sends
// the full-width kana of the key, so that one is bound as well.
void MainWindow::AddKanaShortcut(QPushButton* button, std::u32string_view caption) {
  std::optional<char32_t> kana = SecondAccelerator(caption);
  if (!kana) return;
  std::vector<char32_t> keys{*kana};
  if (std::optional<char32_t> full = FullWidthKana(*kana)) keys.push_back(*full);
  for (char32_t key : keys) {
    auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(key))), button);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, button, &QPushButton::animateClick);
  }
}

std::u32string MainWindow::BoxText() const { return FromQString(input_->toPlainText()); }

int MainWindow::CaretCharacters() const {
  return static_cast<int>(input_->toPlainText().left(input_->textCursor().position()).toUcs4().size());
}

std::u32string MainWindow::ClipboardText() const { return FromQString(QGuiApplication::clipboard()->text()); }

void MainWindow::ShowAbout() {
  AboutBox box(this);
  box.exec();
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
  QListView* list = lists_[Index(panel)];
  // Delete removes the selected rows as the panel's delete button does.
  if (event->key() == Qt::Key_Delete && panel != Panel::List3) {
    RunControlCommand(state_, *this, settings_, *this, panel == Panel::List2 ? Control::Cmd2_1 : Control::Cmd4_1);
    return true;
  }
  // With the keyboard alone, Space selects or deselects the current row of
  // a list whose rows a click selects, and shows the delete buttons as the
  // click does.
  if (event->key() == Qt::Key_Space && list->selectionMode() == QAbstractItemView::MultiSelection) {
    if (list->currentIndex().isValid()) {
      list->selectionModel()->select(list->currentIndex(), QItemSelectionModel::Toggle);
      ClickPanel(state_, *this, panel);
    }
    return true;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    code = kEnterKey;
  } else if (event->key() == Qt::Key_Escape) {
    // Esc leaves the list with nothing selected, so that a later Delete
    // removes no row the user no longer sees selected.
    list->clearSelection();
    code = kEscapeKey;
  } else if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
    code = static_cast<int>(event->text().toUcs4().value(0));
  } else {
    return false;
  }
  int row = list->currentIndex().row();
  PanelKeyPress(state_, *this, panel, code, row >= 0, models_[Index(panel)]->Row(row));
  return true;
}

void MainWindow::LayOut() {
  const int outerWidth = static_cast<int>(std::lround(width() * twipsPerPixel_)) + kFrameWidthTwips;
  const int outerHeight = static_cast<int>(std::lround(height() * twipsPerPixel_)) + kFrameHeightTwips;
  const auto rects = Resize(design_, state_.Settings.KeyboardMode, outerWidth, outerHeight, twipsPerPixel_);
  for (size_t i = 0; i < kControlCount; ++i)
    widgets_[i]->setGeometry(rects[i].left, rects[i].top, rects[i].width, rects[i].height);
  // What covers the labels' lower edges moves with the lists.
  for (size_t i = 0; i < kControlCount; ++i)
    if (kControls[i].kind == ControlKind::Label) FitCaption(*widgets_[i]);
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

SignalEnd MainWindow::SaveQuietly() {
  QuietFrontend quiet;
  return SaveAtSignal(state_, quiet, settings_);
}

// --- Frontend ---------------------------------------------------------------

// Boxes carry the program's name: the window's caption is the last answer.
static void ShowMessageBox(QWidget* parent, std::u32string_view text) {
  QMessageBox box(QMessageBox::NoIcon, kProgramTitle, MessageText(text), QMessageBox::Ok, parent);
  box.exec();
}

void MainWindow::ShowMessage(std::u32string_view text) {
  // The exit flow finishing on a signal: nobody is there to close a box.
  if (state_.ExitFlow.endRequested) return QuietFrontend().ShowMessage(text);
  ShowMessageBox(this, text);
}

// Under the input box, as wide as it: it covers the top of the history until
// the next key. The notes of one input stand there together.
void MainWindow::ShowHint(std::u32string_view text) {
  if (!hint_) hint_ = new HintBalloon(this);
  const QRect box = input_->geometry();
  QString shown = MessageText(text);
  if (hint_->isVisible()) shown = hint_->text() + QLatin1Char('\n') + shown;
  hint_->ShowAt(shown, QPoint(box.left(), box.bottom() + 1), box.width());
}

bool MainWindow::AskYesNo(std::u32string_view question) {
  return QMessageBox::question(this, kProgramTitle, MessageText(question), QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

// The calculator's own file dialog, made at its first use and kept hidden
// between uses, so it opens again in the folder it was left in.
std::optional<std::filesystem::path> MainWindow::ChooseFile(DataKind kind, std::u32string_view verb,
                                                            const std::filesystem::path& proposedName) {
  if (!fileForm_) {
    fileForm_ = new FileForm(this);
    // Over the dialog that raised it, not behind it over the window.
    fileForm_->showMessage = [this](std::u32string_view text) { ShowMessageBox(fileForm_, text); };
  }
  return fileForm_->Choose(DataFileTypeName(kind), DataFileExtension(kind), verb, proposedName);
}

// The help window stays open beside the calculator; a press of Help brings
// it to the front at its contents.
void MainWindow::ShowHelp(std::u32string_view startDirectory) {
  if (!helpWindow_) helpWindow_ = new HelpWindow(state_.Catalogue, this);
  helpWindow_->ShowContents(startDirectory);
  helpWindow_->Present();
}

SaveAndExitAnswer MainWindow::AskSaveAndExit(const SaveChecks& ticked) {
  SaveAndExitDialog dialog(ticked, this);
  return dialog.Ask();
}

void MainWindow::SetInputText(std::u32string_view text) {
  writingInput_ = true;
  input_->setPlainText(ToQString(text));
  // The caret shows where the keyboard inserts next: after a key where the
  // key left it, after any other write at the end.
  const size_t at = std::min<size_t>(static_cast<size_t>(std::max<int>(state_.InputCursor, 0)), text.size());
  QTextCursor caret = input_->textCursor();
  caret.setPosition(static_cast<int>(ToQString(text.substr(0, at)).size()));
  input_->setTextCursor(caret);
  writingInput_ = false;
  repaintBeforeSound_ = true;
}

void MainWindow::SetInputTextColour(Colour colour) { ApplyLook(input_, ControlKind::TextBox, Look{{}, colour, {}}); }

void MainWindow::FocusInput() { input_->setFocus(); }

// The box has the focus from the start, so typing can begin at once. The
// captions are fitted when the start-up has handed back to the event loop,
// which sends the request to show the window first: the fonts load while
// the window is being mapped, and its first paint has every caption fitted.
void MainWindow::ShowMainWindow() {
  show();
  input_->setFocus();
  if (CaptionsFittedLater(*this)) QMetaObject::invokeMethod(this, &MainWindow::FitCaptions, Qt::QueuedConnection);
}

void MainWindow::SetWindowCaption(std::u32string_view caption) {
  setWindowTitle(ToQString(caption));
  // The caption carries the answer: readers are told it changed.
  QAccessibleEvent changed(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&changed);
  repaintBeforeSound_ = true;
}

// The keyboard setting's height is also the least the window may be given.
void MainWindow::SetWindowHeight(int twips) {
  const int height = std::max(0, TwipsToPixels(twips - kFrameHeightTwips, twipsPerPixel_));
  setMinimumHeight(height);
  resize(width(), height);
}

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
  // The rule also puts the window top left: its frame, title bar and all.
  // At the start the window manager has not yet said how wide its frame is;
  // asking for the frame's place lets it put the frame there, where a move
  // of the window would put the client area at the corner and the title bar
  // above the screen.
  if (QWindow* native = windowHandle()) native->setFramePosition(QPoint(0, 0));
  else move(0, 0);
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

void MainWindow::ShowLook(Control control, const Look& look) {
  ApplyLook(Widget(control), RowOf(control).kind, look);
  if (!look.caption) return;
  NameControl(control);
  if (std::optional<Control> panel = RowOf(control).names) NameControl(*panel);
}

void MainWindow::SetVisible(Control control, bool visible) { Widget(control)->setVisible(visible); }

void MainWindow::ShowKeyCaptions(std::span<const std::u32string_view> captions) {
  for (size_t i = 0; i < keys_.size() && i < captions.size(); ++i) {
    ShowKeyCaption(keys_[i], captions[i]);
    FitCaption(*keys_[i]);
  }
  DescribeKeys();
}

void MainWindow::ShowRows(Panel panel, std::span<const std::u32string> rows) {
  models_[Index(panel)]->SetRows(rows);
  // The function list is filled once the catalogue is read.
  if (panel == Panel::List3 && !keysDescribed_ && state_.Catalogue.count > 0) {
    keysDescribed_ = true;
    DescribeKeys();
  }
}

void MainWindow::SetCurrentRow(Panel panel, int row) {
  QListView* list = lists_[Index(panel)];
  // No current row: none highlighted either.
  if (row < 0) list->clearSelection();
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
