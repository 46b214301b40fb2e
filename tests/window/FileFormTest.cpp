/*
 * Drives FileForm, a file chooser, through a temporary folder holding a subfolder and four files
 * whose names differ in case and extension. Each test calls Prepare with a caption, an extension,
 * a verb and a proposed name, may then move with OpenFolder, and shows the form. The fixture finds
 * child widgets by their object names and acts on them with the mouse and keyboard. Messages go
 * through the form's showMessage hook into a vector instead of a dialog. After OK, a double click
 * or Escape, ChosenFile tells what the form hands back.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "TempFolder.h"
#include "engine/Text.h"
#include "ui/qt/FileForm.h"
#include "ui/qt/QtText.h"

namespace orvel::qt {
namespace {

class FileFormTest : public orvel::testing::TempFolderTest {
 protected:
  FileFormTest() : TempFolderTest("orvel-fileform") {}

  void SetUp() override {
    TempFolderTest::SetUp();
    std::filesystem::create_directories(folder_ / "sub");
    // The files are ORVEL.DT1 and old.dt1 (the same extension in two cases), a .txt file and a
    // .DT2 file. This lets the tests show that filtering ignores case and that the all-files type
    // lists all four.
    for (const char* file : {"ORVEL.DT1", "old.dt1", "memo.txt", "ORVEL.DT2"}) Put(folder_ / file, "1\r\n");
    form.showMessage = [this](std::u32string_view text) { messages.emplace_back(text); };
  }

  template <class T>
  T* Find(const char* name) {
    T* widget = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QLineEdit* NameBox() { return Find<QLineEdit>("txtFileName"); }
  QStringList Rows(const char* list) {
    QStringList rows;
    // The loop stops at the first missing item, since QListWidget::item returns null past the end.
    // The texts are trimmed so the comparisons ignore any padding the list adds.
    for (int i = 0; QListWidgetItem* item = Find<QListWidget>(list)->item(i); ++i) rows << item->text().trimmed();
    return rows;
  }
  void PressOk() { QTest::mouseClick(Find<QPushButton>("cmdOk"), Qt::LeftButton); }
  void TypeName(const QString& name) {
    NameBox()->clear();
    QTest::keyClicks(NameBox(), name);
  }
  void DoubleClickRow(const char* listName, const QString& text) {
    auto* list = Find<QListWidget>(listName);
    // Matching on the end lets a row be found by its last part, such as a folder name, whatever
    // comes before it. Exactly one match is required so the click is not ambiguous.
    QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchEndsWith);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    QRect rect = list->visualItemRect(items[0]);
    // A single click first selects the row; the double click then triggers it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }
  // The expected file is turned into the same u32string form that the comparisons with ChosenFile
  // use.
  std::u32string Chosen(const std::filesystem::path& file) { return FromUtf8(file.string()); }

  FileForm form;
  std::vector<std::u32string> messages;
};

TEST_F(FileFormTest, ShowingAppliesCaptionTypesFolderAndProposedName) {
  form.Prepare(U"式ファイル", U"DT1", U"読み込み", FromUtf8((folder_ / "ORVEL.DT1").string()));
  form.show();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("式ファイルの読み込み"));
  auto* types = Find<QComboBox>("cboFiletype");
  ASSERT_EQ(types->count(), 3);
  EXPECT_EQ(types->itemText(0), QStringLiteral("式ファイル(*.DT1)"));
  // Both spellings of the extension are listed, and memo.txt and ORVEL.DT2 are left out.
  EXPECT_EQ(Rows("filFiles"), (QStringList{"old.dt1", "ORVEL.DT1"}));  // without case
  EXPECT_EQ(Find<QLabel>("lblCurrentDir")->text(), QString::fromStdString(folder_.string()));
  EXPECT_EQ(NameBox()->text(), QStringLiteral("ORVEL.DT1"));
  EXPECT_TRUE(Find<QPushButton>("cmdOk")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("cmdOk")->isDefault());
  EXPECT_TRUE(Rows("dirDirs").endsWith(QStringLiteral("sub")));
  // Neither the minimize nor the maximize button hint may be set.
  EXPECT_FALSE(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

  types->setCurrentIndex(2);
  // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
  // is emitted by hand to run the form's handler.
  Q_EMIT types->activated(2);
  EXPECT_EQ(Rows("filFiles"), (QStringList{"memo.txt", "old.dt1", "ORVEL.DT1", "ORVEL.DT2"}));
  // The all-files type replaces the name with its pattern.
  EXPECT_EQ(NameBox()->text(), QStringLiteral("*.*"));
}

TEST_F(FileFormTest, OkRefusesForbiddenNamesKeepsPatternsAndAcceptsPaths) {
  form.Prepare(U"式ファイル", U"DT1", U"記録", U"ORVEL.DT1");
  form.OpenFolder(folder_);
  form.show();

  // OK with a pattern in the name box stays on the form without a message; it is not taken as a
  // file name.
  PressOk();  // the name box holds the pattern after the change of folder
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(messages.empty());

  TypeName(QStringLiteral("*.txt"));
  PressOk();
  EXPECT_TRUE(form.isVisible());
  // A typed pattern refilters the list: only memo.txt matches *.txt.
  EXPECT_EQ(Rows("filFiles"), (QStringList{"memo.txt"}));  // the typed pattern filters
  EXPECT_TRUE(messages.empty());

  TypeName(QStringLiteral("my file.DT1"));
  // A name with a space is refused with a message, and the form stays open.
  PressOk();
  EXPECT_TRUE(form.isVisible());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], U"ファイル名が正しくありません。");

  // A full path into another folder is accepted even though no such file exists yet.
  TypeName(QString::fromStdString((folder_ / "sub" / "new.DT1").string()));
  PressOk();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.ChosenFile(), Chosen(folder_ / "sub" / "new.DT1"));
}

TEST_F(FileFormTest, FilesAndFoldersAreChosenWithTheMouse) {
  form.Prepare(U"式ファイル", U"DT1", U"読み込み", U"ORVEL.DT1");
  form.OpenFolder(folder_);
  form.show();

  auto* files = Find<QListWidget>("filFiles");
  // A single click on a file row copies its name into the name box.
  QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(0)).center());
  EXPECT_EQ(NameBox()->text(), QStringLiteral("old.dt1"));

  DoubleClickRow("dirDirs", QStringLiteral("sub"));  // a folder replaces the chosen name with the pattern
  EXPECT_EQ(form.Folder(), folder_ / "sub");
  EXPECT_EQ(NameBox()->text(), QStringLiteral("*.DT1"));
  EXPECT_TRUE(Rows("filFiles").isEmpty());

  // The current folder's own name in the folder list leads back up to it.
  DoubleClickRow("dirDirs", QString::fromStdString(folder_.filename().string()));  // back up the path
  EXPECT_EQ(form.Folder(), folder_);
  DoubleClickRow("filFiles", QStringLiteral("ORVEL.DT1"));  // a double click is OK
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.ChosenFile(), Chosen(folder_ / "ORVEL.DT1"));
}

// A folder and a file named in bytes that are not UTF-8 are shown with
// U+FFFD, and what OK hands back is their very bytes.
TEST_F(FileFormTest, NamesThatAreNotUtf8AreHandedBackAsTheirBytes) {
  // "\xE9" alone is not valid UTF-8, while "\xEF\xBF\xBD" is U+FFFD encoded in UTF-8. The two
  // folders therefore show the same text.
  const std::filesystem::path cafe = folder_ / std::string("caf\xE9");
  std::filesystem::create_directory(cafe);
  std::filesystem::create_directory(folder_ / std::string("caf\xEF\xBF\xBD"));  // shown alike
  Put(cafe / std::string("h\xE9.DT1"), "1\r\n");
  form.Prepare(U"式ファイル", U"DT1", U"読み込み", folder_ / "ORVEL.DT1");
  form.show();
  auto* folders = Find<QListWidget>("dirDirs");
  // Which of the two rows is which only their bytes tell: each is opened.
  for (int row = 0; row < 2 && form.Folder() != cafe; ++row) {
    form.OpenFolder(folder_);
    QList<QListWidgetItem*> rows = folders->findItems(QString::fromUtf8("caf\uFFFD"), Qt::MatchEndsWith);
    ASSERT_EQ(rows.size(), 2);
    QRect rect = folders->visualItemRect(rows[row]);
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, rect.center());
  }
  ASSERT_EQ(form.Folder(), cafe);
  DoubleClickRow("filFiles", QString::fromUtf8("h\uFFFD.DT1"));
  EXPECT_FALSE(form.isVisible());
  ASSERT_TRUE(form.ChosenFile());
  // The native paths are compared, so the chosen file must keep the original byte E9 and not the
  // U+FFFD it was shown with.
  EXPECT_EQ(form.ChosenFile()->native(), (cafe / std::string("h\xE9.DT1")).native());
}

TEST_F(FileFormTest, CancelEmptiesTheNameUntilTheNextShowing) {
  form.Prepare(U"変数ファイル", U"DT3", U"記録", U"ORVEL.DT3");
  form.show();
  // Escape acts as Cancel: the form hides, chooses nothing, clears the name box and disables OK.
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.ChosenFile());
  EXPECT_TRUE(NameBox()->text().isEmpty());
  EXPECT_FALSE(Find<QPushButton>("cmdOk")->isEnabled());

  // Prepare puts the proposed name back and enables OK again.
  form.Prepare(U"変数ファイル", U"DT3", U"記録", U"ORVEL.DT3");
  EXPECT_EQ(NameBox()->text(), QStringLiteral("ORVEL.DT3"));
  EXPECT_TRUE(Find<QPushButton>("cmdOk")->isEnabled());
}

}  // namespace
}  // namespace orvel::qt
