// The window's message boxes as the user meets them: titled with the
// program's name, and the toolkit's own buttons in Japanese.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <memory>

#include "TempFolder.h"
#include "ui/StartProgram.h"
#include "ui/qt/FileForm.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/Translations.h"

using namespace orvel;
using namespace orvel::qt;

namespace {

// A shown MainWindow over a settings file in the temporary folder, and a helper that reads the
// next modal message box from inside its own event loop.
class DialogTextsTest : public orvel::testing::TempFolderTest {
 protected:
  DialogTextsTest() : TempFolderTest("orvel-dialog-texts") {}
  void SetUp() override {
    TempFolderTest::SetUp();
    settings_ = std::make_unique<SettingsFile>(folder_ / "ORVEL.INI");
    // The position setting is written before the window reads the file.
    settings_->Write(U"PARAMATER", U"WINPOSITION", U"FRE");
    // state_ is declared before window_, so it is built before the window and destroyed after it.
    window_ = std::make_unique<MainWindow>(state_, *settings_);
    window_->show();
  }
  void TearDown() override {
    // The window is destroyed before the base teardown deals with the temporary folder.
    window_.reset();
    TempFolderTest::TearDown();
  }

  // The modal box that opens next: its title and button texts, then closed
  // with its first button.
  void ReadNextBox(QString& title, QStringList& buttons) {
    // The zero timer has to be set before the call that opens the box: it fires inside the box's
    // modal loop, and clicking a button ends that call. An ASSERT in the lambda only leaves the
    // lambda.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      for (QAbstractButton* button : box->buttons()) buttons << button->text();
      // Clicking the first button closes the box, so the call that opened it returns.
      box->buttons().first()->click();
    });
  }

  CalculatorState state_;
  std::unique_ptr<SettingsFile> settings_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace

TEST_F(DialogTextsTest, BoxesCarryTheProgramsNameAndJapaneseButtons) {
  // Without the toolkit's translations, the buttons would keep their own English texts and the
  // checks below could not pass.
  ASSERT_TRUE(InstallToolkitTranslations());
  // The caption is set to something other than the program's name, so a box that took the window's
  // caption would fail the title check.
  window_->SetWindowCaption(U"（答 3. ) 高級関数電卓");
  QString title;
  QStringList buttons;
  ReadNextBox(title, buttons);
  window_->ShowMessage(U"?? 計算式が不正 ??");
  EXPECT_EQ(title, QStringLiteral("ORVEL"));

  title.clear();
  buttons.clear();
  ReadNextBox(title, buttons);
  window_->AskYesNo(U"上書きしますか");
  EXPECT_EQ(title, QStringLiteral("ORVEL"));
  // Exactly two buttons are expected, and neither may still read Yes or No.
  ASSERT_EQ(buttons.size(), 2);
  for (const QString& text : buttons) {
    EXPECT_FALSE(text.contains(QStringLiteral("Yes")) || text.contains(QStringLiteral("No"))) << text.toStdString();
  }
  EXPECT_TRUE(buttons.join(QString()).contains(QStringLiteral("はい")));
}

// The file dialog's message stands over the dialog that raised it, not
// behind it over the main window.
TEST_F(DialogTextsTest, TheFileDialogsMessageIsOverTheDialog) {
  // A timer nested in a timer: the outer one fires once the FileForm is modal. It sets the inner
  // one before pressing OK, so the inner one fires inside the message box that OK raises.
  QWidget* parent = nullptr;
  QString title;
  bool formSeen = false;
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<FileForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    formSeen = true;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      parent = box->parentWidget();
      title = box->windowTitle();
      box->buttons().first()->click();
    });
    // The check expects this name to make OK raise a message.
    form->findChild<QLineEdit*>(QStringLiteral("txtFileName"))->setText(QStringLiteral("a;b"));
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
    // Cancel closes the form after the message is answered, so the click on Cmd7(1) returns and
    // the checks below run.
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
  });
  QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("Cmd7(1)")), Qt::LeftButton);
  ASSERT_TRUE(formSeen);
  ASSERT_NE(parent, nullptr);
  // The box's parent must be the FileForm itself, not the main window.
  EXPECT_NE(dynamic_cast<FileForm*>(parent), nullptr);
  EXPECT_EQ(title, QStringLiteral("ORVEL"));
}
