/*
 * Tests HelpWindow, which shows pages from a help folder and searches a function catalogue. In the
 * fixture, a three-entry catalogue is loaded from CP932 text. The help folder gets a contents page
 * that links to a reference page, where the COS and SIN entries are anchored as fn-COS and fn-SIN.
 * Tests start with ShowContents on the folder, then search by typing or by calling Search, open
 * results, and read the browser's source or plain text. A search result opens its fn- anchor in
 * the reference page, or shows its catalogue line when there is no anchor for it, as for SINH.
 * Back, Forward and Contents move through the pages visited.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include "PipeInPlace.h"
#include "RecordingFrontend.h"
#include "TempFolder.h"
#include "engine/Text.h"
#include "storage/CodePage.h"
#include "storage/FunctionCatalogue.h"
#include "ui/qt/HelpWindow.h"

namespace orvel::qt {
namespace {

class HelpWindowTest : public orvel::testing::TempFolderTest {
 protected:
  HelpWindowTest() : TempFolderTest("orvel-helpwindow") {}

  void SetUp() override {
    TempFolderTest::SetUp();
    LoadFunctionCatalogueText(catalogue, frontend,
                              EncodeCp932(U"*,1,COS(角度),角度の余弦を求めます\r\n"
                                          U"*,1,SIN(角度),角度の正弦を求めます\r\n"
                                          U"*,2,SINH(数値),双曲線正弦を求めます\r\n"));
    std::filesystem::create_directories(folder_ / "help");
    Put(folder_ / "help" / "index.html", "<html><body><h1>目次</h1><a href=\"ref.html\">関数</a></body></html>");
    std::string reference = "<html><body>";
    for (const char* name : {"COS", "SIN"}) {
      reference += "<h2 id=\"fn-" + std::string(name) + "\">" + name + "</h2>";
      // Eighty paragraphs after each heading put the entries far apart, so a check on the fragment
      // tells which one was opened.
      for (int i = 0; i < 80; ++i) reference += "<p>説明</p>";  // each entry further down
    }
    Put(folder_ / "help" / "ref.html", reference + "</body></html>");
  }

  template <class T>
  T* Find(const char* name) {
    T* widget = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // Only the file name of the source is compared, not its folder.
  QString Page() { return window.Browser()->source().fileName(); }

  FunctionCatalogue catalogue;
  orvel::testing::RecordingFrontend frontend;
  // Members are built in declaration order, so the catalogue exists before the window built on it.
  HelpWindow window{catalogue};
};

TEST_F(HelpWindowTest, SearchOpensTheEntryAndBackAndForwardRetrace) {
  window.ShowContents(FromUtf8(folder_.string()));
  window.show();
  EXPECT_EQ(Page(), QStringLiteral("index.html"));
  EXPECT_FALSE(Find<QPushButton>("cmdBack")->isEnabled());

  QTest::keyClicks(Find<QLineEdit>("txtSearch"), QStringLiteral("sin"));
  auto* results = Find<QListWidget>("lstResults");
  // "sin" matches SIN and SINH, whatever the case, and not COS. SIN(角度) must come first.
  ASSERT_EQ(results->count(), 2);
  EXPECT_TRUE(results->item(0)->text().startsWith(QStringLiteral("SIN(角度)")));
  QTest::keyClick(Find<QLineEdit>("txtSearch"), Qt::Key_Return);  // the first one
  EXPECT_EQ(Page(), QStringLiteral("ref.html"));
  EXPECT_EQ(window.Browser()->source().fragment(), QStringLiteral("fn-SIN"));

  Find<QLineEdit>("txtSearch")->setText(QStringLiteral("余弦"));
  // Setting the text alone runs the search. 余弦 is only in COS's description; the others say 正弦.
  ASSERT_EQ(results->count(), 1);
  window.OpenResult(0);
  EXPECT_EQ(window.Browser()->source().fragment(), QStringLiteral("fn-COS"));

  // The history so far is contents, then SIN, then COS. Two Backs lead to the contents page,
  // Forward returns to SIN, and Contents jumps straight to the contents page.
  QTest::mouseClick(Find<QPushButton>("cmdBack"), Qt::LeftButton);
  EXPECT_EQ(window.Browser()->source().fragment(), QStringLiteral("fn-SIN"));
  QTest::mouseClick(Find<QPushButton>("cmdBack"), Qt::LeftButton);
  EXPECT_EQ(Page(), QStringLiteral("index.html"));
  EXPECT_TRUE(Find<QPushButton>("cmdForward")->isEnabled());
  QTest::mouseClick(Find<QPushButton>("cmdForward"), Qt::LeftButton);
  EXPECT_EQ(window.Browser()->source().fragment(), QStringLiteral("fn-SIN"));
  QTest::mouseClick(Find<QPushButton>("cmdContents"), Qt::LeftButton);
  EXPECT_EQ(Page(), QStringLiteral("index.html"));
}

TEST_F(HelpWindowTest, AFunctionWithoutAPageShowsItsCatalogueLine) {
  window.ShowContents(FromUtf8(folder_.string()));
  // ref.html has no fn-SINH anchor, so opening SINH shows the catalogue's description instead.
  window.Search(QStringLiteral("SINH"));
  window.OpenResult(0);
  EXPECT_TRUE(window.Browser()->toPlainText().contains(QStringLiteral("双曲線正弦を求めます")));
}

TEST_F(HelpWindowTest, AMissingHelpFolderIsSaidPlainly) {
  std::filesystem::remove_all(folder_ / "help");
  // The help folder given here does not exist.
  window.ShowContents(FromUtf8(folder_.string()), folder_ / "gone");
  EXPECT_TRUE(window.Browser()->toPlainText().contains(QStringLiteral("ヘルプが見つかりません")));
  QTest::mouseClick(Find<QPushButton>("cmdContents"), Qt::LeftButton);  // nothing to open, no crash
  // Search and its results still work from the catalogue alone.
  window.Search(QStringLiteral("COS"));
  window.OpenResult(0);  // still answers with the catalogue's line
  EXPECT_FALSE(window.Browser()->toPlainText().isEmpty());
}

// A link of the pages to a pipe or to a page past the bound shows nothing
// of it: the browser reads as the anchor scan does, never blocking (a pipe
// would hold the window for good) and within the bound.
TEST_F(HelpWindowTest, TheBrowserOpensOnlyRegularPagesWithinTheBound) {
  const std::filesystem::path help = folder_ / "help";
  Put(help / "huge.html", "<p>HUGE-PAGE</p>");
  // The page is extended to one byte past kHelpPageLimit, so only the size can make it refused.
  std::filesystem::resize_file(help / "huge.html", kHelpPageLimit + 1);
  // The link points at /dev/zero, an endless device, which a reader that goes on to the end would
  // never finish.
  std::filesystem::create_symlink("/dev/zero", help / "zero.html");
  window.ShowContents(FromUtf8(folder_.string()));
  // The pipe is made after ShowContents, so it exists only for the setSource calls below.
  testing::PipeInPlace pipe(help / "pipe.html", "<p>PIPE-PAGE</p>");
  ASSERT_TRUE(pipe.Made());
  for (const char* page : {"pipe.html", "huge.html", "zero.html"}) {
    window.Browser()->setSource(QUrl(QString::fromLatin1(page)));
    EXPECT_FALSE(window.Browser()->toPlainText().contains(QStringLiteral("-PAGE"))) << page;
  }
  // After the three refusals, a regular page still opens.
  window.Browser()->setSource(QUrl(QStringLiteral("ref.html")));
  EXPECT_EQ(Page(), QStringLiteral("ref.html"));
}

}  // namespace
}  // namespace orvel::qt
