// The window's wiring: widgets made from the tables, and real Qt events
// reaching the commands. The rules themselves are tested without Qt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "TempFolder.h"
#include "engine/Engine.h"
#include "ui/ControlTable.h"
#include "ui/Keyboard.h"
#include "ui/Layout.h"
#include "ui/StartProgram.h"
#include "ui/qt/Accelerators.h"
#include "ui/qt/CaptionFit.h"
#include "ui/qt/ControlWidgets.h"
#include "ui/qt/InputBox.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/QtText.h"
#include "ui/qt/SaveAndExitDialog.h"

using namespace orvel;
using namespace orvel::qt;

namespace {

// The window with its modal questions answered from a script, as a real
// modal box would block the offscreen platform.
class ScriptedWindow : public MainWindow {
 public:
  using MainWindow::MainWindow;
  void ShowMessage(std::u32string_view text) override { messages.emplace_back(text); }
  bool AskYesNo(std::u32string_view) override { return false; }
  SaveAndExitAnswer AskSaveAndExit(const SaveChecks& ticked) override {
    ++dialogs;
    return {answer, ticked};
  }
  void PlaySound(std::u32string_view file) override { played.emplace_back(file); }

  SaveAndExitAnswer::Button answer = SaveAndExitAnswer::Button::Closed;
  int dialogs = 0;
  std::vector<std::u32string> messages, played;
};

class MainWindowTest : public orvel::testing::TempFolderTest {
 protected:
  MainWindowTest() : TempFolderTest("orvel-window") {}

  void SetUp() override {
    TempFolderTest::SetUp();
    settings_ = std::make_unique<SettingsFile>(folder_ / "ORVEL.INI");
    settings_->Write(U"SOUND", U"SOUND_SW", U"OFF");
    settings_->Write(U"PARAMATER", U"WINPOSITION", U"FRE");
    window_ = std::make_unique<ScriptedWindow>(state_, *settings_);
  }
  void TearDown() override {
    window_.reset();
    TempFolderTest::TearDown();
  }
  void Start() {
    StartProgram(state_, *window_, *settings_);
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  template <class W = QWidget>
  W* Find(const char* name) const {
    W* widget = window_->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  InputBox* Box() const { return Find<InputBox>("Txt1"); }
  QString BoxText() const { return Box()->toPlainText(); }
  void Type(const QString& text) { QTest::keyClicks(Box(), text); }
  void PressEnter(QWidget* target) { QTest::keyClick(target, Qt::Key_Return); }

  CalculatorState state_;
  std::unique_ptr<SettingsFile> settings_;
  std::unique_ptr<ScriptedWindow> window_;
};

}  // namespace

TEST_F(MainWindowTest, EveryControlIsMadeFromItsTableRow) {
  window_->FitCaptions();  // as the window does when it is first shown
  // At the design size the layout keeps the design places (but for the few
  // controls it aligns with a neighbour).
  const double twipsPerPixel = 1440.0 / window_->logicalDpiX();
  const auto places =
      Resize(RecordDesignGeometry(twipsPerPixel), KeyboardMode::On, kMainWindow.outerDesignWidth, 5715, twipsPerPixel);
  for (size_t i = 0; i < kControlCount; ++i) {
    const ControlRow& spec = kControls[i];
    std::string name(spec.name);
    QWidget* widget = Find(name.c_str());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), QRect(places[i].left, places[i].top, places[i].width, places[i].height)) << name;
    EXPECT_EQ(widget->isVisibleTo(window_.get()) || spec.container, spec.visible || spec.container) << name;
    if (spec.kind == ControlKind::Button) {
      EXPECT_EQ(static_cast<QPushButton*>(widget)->text(), DisplayedCaption(spec.caption)) << name;
    }
    if (spec.kind == ControlKind::Label) {
      EXPECT_EQ(static_cast<QLabel*>(widget)->text(), ToQString(spec.caption)) << name;
    }
    if (spec.background && spec.kind == ControlKind::Label) {
      EXPECT_EQ(widget->palette().color(QPalette::Window), ColorFromBgr(*spec.background)) << name;
    }
    if (spec.kind != ControlKind::Shape && spec.kind != ControlKind::Frame) {
      EXPECT_EQ(widget->font().family(), ToQString(spec.font.name)) << name;
      // The design's type, or where the caption does not fit at it the
      // largest smaller one, a pixel at a time, at which it does.
      const QFont design = FontOf(spec.font);
      if (MeasureCaption(*widget, design).fits) {
        EXPECT_DOUBLE_EQ(widget->font().pointSizeF(), design.pointSizeF()) << name;
      } else {
        EXPECT_LT(widget->font().pointSizeF(), design.pointSizeF()) << name;
        QFont larger = widget->font();
        larger.setPointSizeF(larger.pointSizeF() + 72.0 / widget->logicalDpiY());
        EXPECT_FALSE(MeasureCaption(*widget, larger).fits) << name;
      }
      EXPECT_EQ(widget->font().bold(), spec.font.bold) << name;
    }
  }
  EXPECT_EQ(Box()->palette().color(QPalette::Base), ColorFromBgr(*RowOf(Control::Txt1).background));
  for (int i = 0; i < kKeyCount; ++i) {
    const KeyRow& spec = kKeys[static_cast<size_t>(i)];
    auto* key = Find<QPushButton>(KeyName(i).c_str());
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->parentWidget()->objectName(), QStringLiteral("Frm2"));
    EXPECT_EQ(key->geometry(), PixelRectOf({spec.left, spec.top, spec.width, spec.height}, twipsPerPixel)) << i;
    EXPECT_EQ(key->text(), DisplayedCaption(spec.caption)) << i;
  }
}

TEST_F(MainWindowTest, AcceleratorsShowTheLatinKeyAndBindTheKanaToo) {
  EXPECT_EQ(DisplayedCaption(U" RAD/DEG(&R&ｽ)"), QStringLiteral(" RAD/DEG(&Rｽ)"));
  EXPECT_EQ(SecondAccelerator(U" RAD/DEG(&R&ｽ)"), std::optional<char32_t>(U'ｽ'));
  EXPECT_EQ(SecondAccelerator(U"音声(&~)"), std::nullopt);

  Start();
  ASSERT_EQ(state_.Settings.AngleMode, AngleMode::Radians);
  // A mnemonic clicks its button the way a mouse does, shown pressed a moment.
  QTest::keyClick(window_.get(), Qt::Key_R, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return state_.Settings.AngleMode == AngleMode::Degrees; }));
  // A Japanese keyboard in kana input sends the kana of the same key.
  QTest::sendKeyEvent(QTest::Press, window_.get(), static_cast<Qt::Key>(U'ｽ'), QStringLiteral("ｽ"), Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return state_.Settings.AngleMode == AngleMode::Radians; }));
}

TEST_F(MainWindowTest, TypedFormulaEnterAndEscape) {
  Start();
  Type(QStringLiteral("1+2"));
  PressEnter(Box());
  EXPECT_EQ(BoxText(), QStringLiteral("1+2 ＝ 3."));
  EXPECT_TRUE(window_->windowTitle().startsWith(QStringLiteral("（答 3. )")));
  EXPECT_EQ(state_.History.Count(), 1);
  QTest::keyClick(Box(), Qt::Key_Enter, Qt::KeypadModifier);  // recalculated, still one line
  EXPECT_EQ(BoxText(), QStringLiteral("1+2 ＝ 3."));
  EXPECT_EQ(state_.History.Count(), 1);
  QTest::keyClick(Box(), Qt::Key_Escape);
  EXPECT_EQ(BoxText(), QString());
  Type(QStringLiteral("-5"));
  PressEnter(Box());
  EXPECT_EQ(Box()->palette().color(QPalette::Text), QColor(Qt::red));
}

TEST_F(MainWindowTest, InputMethodCommitIsCalculatedLikeTypedText) {
  Start();
  QInputMethodEvent composing(QStringLiteral("１＋"), {});
  QApplication::sendEvent(Box(), &composing);
  PressEnter(Box());  // only commits what is being composed
  EXPECT_EQ(BoxText(), QStringLiteral("１＋"));
  EXPECT_EQ(state_.History.Count(), 0);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("２"));
  QApplication::sendEvent(Box(), &commit);
  EXPECT_EQ(state_.InputMirror, U"１＋２");
  PressEnter(Box());
  EXPECT_EQ(BoxText(), QStringLiteral("１＋２ ＝ 3."));
}

TEST_F(MainWindowTest, KeyboardKeysAndDisplayButtonsReachTheirCommands) {
  Start();
  for (const char* key : {"KEY(54)", "KEY(7)", "KEY(13)"}) QTest::mouseClick(Find<QPushButton>(key), Qt::LeftButton);
  EXPECT_EQ(BoxText(), QStringLiteral("SIN(7)"));
  EXPECT_TRUE(Box()->hasFocus());
  QTest::mouseClick(Find<QPushButton>("KEY(18)"), Qt::LeftButton);  // 実行
  EXPECT_EQ(state_.History.Count(), 1);

  Type(QString());
  QTest::mouseClick(Find<QPushButton>("Cmd1(4)"), Qt::LeftButton);
  EXPECT_EQ(state_.Settings.DisplayMode, DisplayMode::Hexadecimal);
  EXPECT_EQ(Find<QLabel>("Lbl5")->text(), QStringLiteral("16進"));
  EXPECT_EQ(settings_->Read(U"PARAMATER", U"DISFORM", U"", 1), U"4");

  QTest::mouseClick(Find<QLabel>("Lbl2"), Qt::LeftButton);
  EXPECT_EQ(state_.CalcMode, CalcMode::SameFunction);
  EXPECT_EQ(Find<QLabel>("Lbl2")->text(), QStringLiteral("同関数計算"));
}

TEST_F(MainWindowTest, PanelRowsComeBackByDoubleClickAndEnter) {
  Start();
  for (const char* formula : {"1+1", "2*3"}) {
    Type(QString::fromUtf8(formula));
    PressEnter(Box());
    QTest::keyClick(Box(), Qt::Key_Escape);
  }
  auto* history = Find<QListView>("List2");
  ASSERT_EQ(history->model()->rowCount(), 2);
  EXPECT_EQ(history->model()->index(0, 0).data().toString(), QStringLiteral("2*3 ＝ 6."));  // newest first

  QRect second = history->visualRect(history->model()->index(1, 0));
  QTest::mouseClick(history->viewport(), Qt::LeftButton, {}, second.center());
  QTest::mouseDClick(history->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(BoxText(), QStringLiteral("1+1 ＝ 2."));
  EXPECT_EQ(history->currentIndex().row(), 0);  // the current row goes back to the top

  history->setFocus();
  history->setCurrentIndex(history->model()->index(1, 0));
  PressEnter(history);
  EXPECT_EQ(BoxText(), QStringLiteral("2*3 ＝ 6."));
  history->setCurrentIndex(history->model()->index(1, 0));
  QTest::keyClick(history, Qt::Key_2);  // swallowed: no search by first letter
  EXPECT_EQ(history->currentIndex().row(), 1);
  const int rows = history->model()->rowCount();

  // A click shows the panel's delete buttons; they delete the selected rows.
  history->clearSelection();
  QRect top = history->visualRect(history->model()->index(0, 0));
  QTest::mouseClick(history->viewport(), Qt::LeftButton, {}, top.center());
  auto* deleteRows = Find<QPushButton>("Cmd2(1)");
  EXPECT_TRUE(deleteRows->isVisible());
  QTest::mouseClick(deleteRows, Qt::LeftButton);
  EXPECT_EQ(history->model()->rowCount(), rows - 1);
  EXPECT_FALSE(deleteRows->isVisible());
}

TEST_F(MainWindowTest, AFullHistoryIsAModelNotItems) {
  Start();
  for (int i = 1; i <= 2048; ++i) state_.History.Append(U"line");
  ShowHistory(state_, *window_);
  auto* history = Find<QListView>("List2");
  EXPECT_EQ(history->model()->rowCount(), 2048);
  EXPECT_TRUE(history->uniformItemSizes());
}

TEST_F(MainWindowTest, ResizeMovesTheControlsAsTheLayoutSays) {
  Start();
  QWidget* box = Find("Txt1");
  QWidget* list = Find("List2");
  QWidget* keyboard = Find("Frm2");
  QRect box0 = box->geometry(), list0 = list->geometry(), keyboard0 = keyboard->geometry();
  window_->resize(window_->width() + 40, window_->height() + 100);
  QApplication::processEvents();
  EXPECT_EQ(box->width(), box0.width() + 40);
  EXPECT_EQ(list->height(), list0.height() + 50);
  EXPECT_EQ(keyboard->y(), keyboard0.y() + 100);
  EXPECT_EQ(keyboard->width(), keyboard0.width());
}

TEST_F(MainWindowTest, ExitFlowAnsweredThroughTheFrontend) {
  Start();
  Type(QStringLiteral("7*6"));
  PressEnter(Box());
  // The dialog's frame or Esc: the window stays and nothing is written.
  window_->answer = SaveAndExitAnswer::Button::Closed;
  EXPECT_FALSE(window_->close());
  EXPECT_TRUE(window_->isVisible());
  EXPECT_FALSE(std::filesystem::exists("ORVEL.DT1"));
  window_->answer = SaveAndExitAnswer::Button::Cancel;
  QTest::mouseClick(Find<QPushButton>("Cmd12"), Qt::LeftButton);
  EXPECT_TRUE(window_->isVisible());
  // OK writes the ticked files and ends.
  window_->answer = SaveAndExitAnswer::Button::Ok;
  EXPECT_TRUE(window_->close());
  EXPECT_EQ(window_->dialogs, 3);
  EXPECT_TRUE(std::filesystem::exists("ORVEL.DT1"));
}

TEST_F(MainWindowTest, SaveAndExitDialogIsBuiltFromItsTable) {
  SaveAndExitDialog dialog({true, false, true}, window_.get());
  EXPECT_EQ(dialog.windowTitle(), ToQString(kSaveAndExitDialog.caption));
  for (const ControlRow& spec : kSaveAndExitControls) {
    QWidget* widget = dialog.findChild<QWidget*>(QString::fromLatin1(spec.name.data(), spec.name.size()));
    ASSERT_NE(widget, nullptr) << spec.name;
    EXPECT_EQ(widget->geometry(), PixelRectOf(spec.rect, 1440.0 / dialog.logicalDpiX()));
  }
  EXPECT_EQ(dialog.Ticks(), (SaveChecks{true, false, true}));
  // Esc leaves it as closed, which the exit flow takes as Cancel.
  QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
  EXPECT_EQ(dialog.Ask().button, SaveAndExitAnswer::Button::Closed);
}

// The wait cursor is set only over a window on the screen (the reads before
// the window is there would only wait for the desktop's cursor), and each
// end undoes exactly what its start did.
TEST_F(MainWindowTest, WaitCursorOnlyOverAWindowOnTheScreen) {
  window_->SetWaitCursor(true);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  window_->SetWaitCursor(false);

  Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  window_->SetWaitCursor(true);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  window_->SetWaitCursor(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  window_->SetWaitCursor(false);  // one end too many changes nothing
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Help opens above the calculator (a window of its own that belongs to it),
// fully on the screen, frame and all, with the focus in its search box, so
// that typing searches at once.
TEST_F(MainWindowTest, HelpOpensAboveOnTheScreenWithTheFocusInItsSearch) {
  Start();
  QTest::keyClick(window_.get(), Qt::Key_H, Qt::AltModifier);
  QWidget* help = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    help = window_->findChild<QWidget*>(QStringLiteral("HelpWindow"));
    return help && help->isVisible();
  }));
  // The desktops keep a dialog above the window it belongs to (X11's
  // transient-for, Wayland's parent); a window of its own may go under it.
  ASSERT_NE(help->windowHandle(), nullptr);
  EXPECT_EQ(help->windowHandle()->transientParent(), window_->windowHandle());
  EXPECT_EQ(help->windowType(), Qt::Dialog);
  const QRect screen = window_->screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(help->frameGeometry())) << help->frameGeometry().width() << "x"
                                                       << help->frameGeometry().height() << " on "
                                                       << screen.width() << "x" << screen.height();
  // The focus arrives with the window's activation.
  QWidget* search = help->findChild<QWidget*>(QStringLiteral("txtSearch"));
  ASSERT_NE(search, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == search; }))
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
}
