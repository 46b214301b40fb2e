// The main window's file, help and version buttons with the real dialogs:
// a zero timer answers a modal dialog from inside its own event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <functional>
#include <memory>

#include "TempFolder.h"
#include "engine/Text.h"
#include "ui/StartProgram.h"
#include "ui/qt/AboutBox.h"
#include "ui/qt/FileForm.h"
#include "ui/qt/HelpWindow.h"
#include "ui/qt/InputBox.h"
#include "ui/qt/MainWindow.h"

using namespace orvel;
using namespace orvel::qt;

namespace {

// AnsweringWindow records every message and question. AskYesNo answers with `yes`, which is false
// unless a test sets it, so the overwrite question gets No. PlaySound does nothing.
class AnsweringWindow : public MainWindow {
 public:
  using MainWindow::MainWindow;
  void ShowMessage(std::u32string_view text) override { messages.emplace_back(text); }
  bool AskYesNo(std::u32string_view question) override {
    questions.emplace_back(question);
    return yes;
  }
  void PlaySound(std::u32string_view) override {}

  bool yes = false;
  std::vector<std::u32string> messages, questions;
};

class WindowDialogsTest : public orvel::testing::TempFolderTest {
 protected:
  WindowDialogsTest() : TempFolderTest("orvel-window-dialogs") {}

  // Unlike the plot tests, SetUp does not wait for activation, because the buttons here are
  // pressed with mouse clicks sent straight to them.
  void SetUp() override {
    TempFolderTest::SetUp();
    settings_ = std::make_unique<SettingsFile>(folder_ / "ORVEL.INI");
    settings_->Write(U"SOUND", U"SOUND_SW", U"OFF");
    settings_->Write(U"PARAMATER", U"WINPOSITION", U"FRE");
    window_ = std::make_unique<AnsweringWindow>(state_, *settings_);
    StartProgram(state_, *window_, *settings_);
  }
  void TearDown() override {
    window_.reset();
    TempFolderTest::TearDown();
  }

  QPushButton* Button(const char* name) { return window_->findChild<QPushButton*>(QString::fromLatin1(name)); }
  // The formula is typed into Txt1 and entered with Return, which adds it to the history that the
  // file buttons save and load.
  void Submit(const QString& formula) {
    auto* box = window_->findChild<InputBox*>(QStringLiteral("Txt1"));
    box->setPlainText(formula);
    QTest::keyClick(box, Qt::Key_Return);
  }
  // Presses the button; while its modal dialog of type D is open, `answer`
  // runs on it.
  template <class D>
  void PressWithDialog(const char* button, std::function<void(D*)> answer) {
    bool answered = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      answer(dialog);
      answered = true;
    });
    QTest::mouseClick(Button(button), Qt::LeftButton);
    EXPECT_TRUE(answered) << button;
  }
  // The name may be a full path or a bare name; a bare name goes into the folder the form shows.
  // OK is clicked the way a user would.
  static void ChooseName(FileForm* form, const QString& name) {
    auto* box = form->findChild<QLineEdit*>(QStringLiteral("txtFileName"));
    box->setText(name);
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
  }

  CalculatorState state_;
  std::unique_ptr<SettingsFile> settings_;
  std::unique_ptr<AnsweringWindow> window_;
};

}  // namespace

TEST_F(WindowDialogsTest, SaveThroughTheFileDialogAndReadItBack) {
  Submit(QStringLiteral("7*6"));
  std::filesystem::create_directories(folder_ / "work");
  PressWithDialog<FileForm>("Cmd7(1)", [&](FileForm* form) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("式ファイルの記録"));
    ChooseName(form, QString::fromStdString((folder_ / "work" / "saved.DT1").string()));
  });
  ASSERT_TRUE(std::filesystem::exists(folder_ / "work" / "saved.DT1"));

  // Saving over it asks first; No leaves the file as it was.
  Submit(QStringLiteral("1+1"));
  PressWithDialog<FileForm>("Cmd7(1)", [&](FileForm* form) {
    EXPECT_EQ(form->Folder(), folder_ / "work");  // where the family was saved last
    ChooseName(form, QStringLiteral("saved.DT1"));
  });
  ASSERT_EQ(window_->questions.size(), 1u);
  EXPECT_NE(window_->questions[0].find(U"ファイルを書き換えます. よろしいですか?"), std::u32string::npos);

  // Loading after the No answer gives back one entry starting with 7*6, not 1+1, so the first save
  // was kept. History is indexed from 1.
  state_.History.Clear();
  PressWithDialog<FileForm>("Cmd7(0)", [&](FileForm* form) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("式ファイルの読み込み"));
    ChooseName(form, QStringLiteral("saved.DT1"));
  });
  ASSERT_EQ(state_.History.Count(), 1);
  EXPECT_EQ(state_.History[1].substr(0, 3), U"7*6");

  // Cancel reads nothing.
  state_.History.Clear();
  // Cancel closes the form with no file read, so the emptied history stays at zero entries and no
  // message is shown.
  PressWithDialog<FileForm>("Cmd7(0)", [](FileForm* form) {
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
  });
  EXPECT_EQ(state_.History.Count(), 0);
  EXPECT_TRUE(window_->messages.empty());
}

TEST_F(WindowDialogsTest, VersionShowsTheAboutBoxAndKeepsTheWindowTopmost) {
  // Topmost is set both in the settings and on the window. While the About box is open, the main
  // window drops its stay-on-top flag, and it gets the flag back once the box closes.
  state_.Settings.WindowPosition = WindowPosition::Top;
  window_->SetTopmost(true);
  PressWithDialog<AboutBox>("Cmd6", [&](AboutBox* box) {
    EXPECT_FALSE(window_->windowFlags() & Qt::WindowStaysOnTopHint);  // not above its own box
    QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("Cmd_OK")), Qt::LeftButton);
  });
  EXPECT_TRUE(window_->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(WindowDialogsTest, HelpOpensItsWindowAtTheContents) {
  // The help page is written under StartDirectory. Cmd17 opens a window that is not modal, so a
  // plain click is enough and the window is then found as a child of the main window.
  std::filesystem::create_directories(folder_ / "help");
  Put(folder_ / "help" / "index.html", "<html><body>目次</body></html>");
  state_.StartDirectory = FromUtf8(folder_.string());
  QTest::mouseClick(Button("Cmd17"), Qt::LeftButton);
  auto* help = window_->findChild<HelpWindow*>(QStringLiteral("HelpWindow"));
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->Browser()->source().fileName(), QStringLiteral("index.html"));
}
