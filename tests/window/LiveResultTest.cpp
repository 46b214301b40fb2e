// The result while typing on the offscreen platform: the value of the box's
// formula in the display mode, from typed keys and the on-screen keyboard
// alike, nothing for a formula that would fail (and no box), Enter as
// before, the switch written to the settings, and a label a reader reads.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "TempFolder.h"
#include "ui/Keyboard.h"
#include "ui/StartProgram.h"
#include "ui/qt/InputBox.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/QtText.h"

using namespace orvel;
using namespace orvel::qt;

namespace {

class CountingWindow : public MainWindow {
 public:
  using MainWindow::MainWindow;
  void ShowMessage(std::u32string_view text) override { messages.emplace_back(text); }
  bool AskYesNo(std::u32string_view) override { return false; }
  std::vector<std::u32string> messages;
};

class LiveResultTest : public orvel::testing::TempFolderTest {
 protected:
  LiveResultTest() : TempFolderTest("orvel-live") {}

  void SetUp() override {
    TempFolderTest::SetUp();
    settings_ = std::make_unique<SettingsFile>(folder_ / "ORVEL.INI");
    settings_->Write(U"SOUND", U"SOUND_SW", U"OFF");
    settings_->Write(U"PARAMATER", U"WINPOSITION", U"FRE");
  }
  void Start() {
    window_ = std::make_unique<CountingWindow>(state_, *settings_);
    StartProgram(state_, *window_, *settings_);
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  void TearDown() override {
    window_.reset();
    TempFolderTest::TearDown();
  }

  InputBox* Box() const { return window_->findChild<InputBox*>(QStringLiteral("Txt1")); }
  QLabel* Live() const { return window_->findChild<QLabel*>(QStringLiteral("LiveResult")); }
  // The label after the changes have been handed on.
  QString Shown() {
    QCoreApplication::sendPostedEvents();
    return Live()->isVisible() ? Live()->text() : QString();
  }
  void Retype(const QString& text) {
    QTest::keyClick(Box(), Qt::Key_Escape);
    QTest::keyClicks(Box(), text);
  }

  CalculatorState state_;
  std::unique_ptr<SettingsFile> settings_;
  std::unique_ptr<CountingWindow> window_;
};

TEST_F(LiveResultTest, TypingShowsTheValueAndChangesNothing) {
  Start();
  const int history = state_.History.Count(), variables = state_.NumericVariables.Count();
  struct Case {
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"1+2*3", "7."},   {"SQR(2)", "1.4142135623731"}, {"NEWNAME*2+1", "1."}, {"Q=5", "5."},
      {"1/0", ""},       {"SIN(", ""},                  {"$A=3", ""},          {"-2^2", "-4."},
  };
  for (const Case& c : cases) {
    Retype(QString::fromUtf8(c.typed));
    EXPECT_EQ(Shown(), QString::fromUtf8(c.shown)) << c.typed;
  }
  EXPECT_EQ(state_.History.Count(), history);
  EXPECT_EQ(state_.NumericVariables.Count(), variables);
  EXPECT_EQ(state_.StringVariables.Count(), 0);
  EXPECT_TRUE(window_->messages.empty());

  // Enter calculates as before: the variable is made, the line recorded and
  // the box's result line needs no second value under it.
  Retype(QStringLiteral("Q=5"));
  QTest::keyClick(Box(), Qt::Key_Return);
  EXPECT_EQ(Box()->toPlainText(), QStringLiteral("Q=5 ＝ 5."));
  EXPECT_EQ(Shown(), QString());
  EXPECT_EQ(state_.History.Count(), history + 1);
  EXPECT_NE(state_.NumericVariables.Find(U"Q"), 0);
  // Editing the result line shows the value Enter would now give.
  QTest::keyClick(Box(), Qt::Key_Home);
  QTest::keyClick(Box(), Qt::Key_Right);
  QTest::keyClick(Box(), Qt::Key_Right);
  QTest::keyClicks(Box(), QStringLiteral("2"));
  EXPECT_EQ(Shown(), QStringLiteral("25."));
}

TEST_F(LiveResultTest, FollowsTheDisplayModeAndTheOnScreenKeyboard) {
  Start();
  Retype(QStringLiteral("255"));
  window_->findChild<QPushButton*>(QStringLiteral("Cmd1(4)"))->click();  // hexadecimal
  Retype(QStringLiteral("254+"));
  for (int i = 0; i < kKeyCount; ++i)
    if (kKeys[static_cast<size_t>(i)].caption == U"1")
      window_->findChild<QPushButton*>(QString::fromStdString(KeyName(i)))->click();
  EXPECT_EQ(Box()->toPlainText(), QStringLiteral("254+1"));
  EXPECT_EQ(Shown(), QStringLiteral("&hFF"));
}

TEST_F(LiveResultTest, TheSettingSwitchesItOffAndIsKept) {
  settings_->Write(U"PARAMATER", U"LIVERESULT", U"OFF");
  Start();
  Retype(QStringLiteral("1+1"));
  EXPECT_EQ(Shown(), QString());
  std::unique_ptr<QMenu> menu(Box()->BuildContextMenu(QPoint(2, 2)));
  QAction* live = menu->findChild<QAction*>(QStringLiteral("ShowLiveResult"));
  ASSERT_NE(live, nullptr);
  EXPECT_FALSE(live->isChecked());
  live->trigger();
  EXPECT_EQ(settings_->Read(U"PARAMATER", U"LIVERESULT", U"", 3), U"ON");
  EXPECT_EQ(Shown(), QStringLiteral("2."));
  // The label stands in the box's foot, below the text, inside the box.
  const QRect box = Box()->geometry(), label = Live()->geometry();
  EXPECT_TRUE(box.contains(label)) << label.y() << " " << box.bottom();
  EXPECT_LE(Box()->viewport()->geometry().bottom() + Box()->frameWidth() + box.top(), label.top());
}

TEST_F(LiveResultTest, AReaderReadsTheValue) {
  Start();
  Retype(QStringLiteral("6*7"));
  ASSERT_EQ(Shown(), QStringLiteral("42."));
  EXPECT_TRUE(Live()->accessibleName().isEmpty());
  QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(Live());
  ASSERT_NE(spoken, nullptr);
  EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("42."));
  EXPECT_FALSE(spoken->state().invisible);
}

}  // namespace
