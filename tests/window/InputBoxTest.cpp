// What reaches the input box and what it tells beside it: the hint after a
// name written like a call, overlong texts from every road, the caret and
// the keys that move through the history.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "TempFolder.h"
#include "engine/Engine.h"
#include "ui/Commands.h"
#include "ui/StartProgram.h"
#include "ui/qt/InputBox.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/QtText.h"

using namespace orvel;
using namespace orvel::qt;

namespace {

class QuestionlessWindow : public MainWindow {
 public:
  using MainWindow::MainWindow;
  void ShowMessage(std::u32string_view text) override { messages.emplace_back(text); }
  bool AskYesNo(std::u32string_view) override { return false; }
  void PlaySound(std::u32string_view) override {}
  void ShowHelp(std::u32string_view) override { ++helpShown; }
  std::vector<std::u32string> messages;
  int helpShown = 0;
};

class InputBoxTest : public orvel::testing::TempFolderTest {
 protected:
  InputBoxTest() : TempFolderTest("orvel-input-box") {}

  void SetUp() override {
    TempFolderTest::SetUp();
    settings_ = std::make_unique<SettingsFile>(folder_ / "ORVEL.INI");
    settings_->Write(U"SOUND", U"SOUND_SW", U"OFF");
    settings_->Write(U"PARAMATER", U"WINPOSITION", U"FRE");
    window_ = std::make_unique<QuestionlessWindow>(state_, *settings_);
    StartProgram(state_, *window_, *settings_);
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  void TearDown() override {
    window_.reset();
    TempFolderTest::TearDown();
  }

  template <class W = QWidget>
  W* Find(const char* name) const {
    W* widget = window_->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  InputBox* Box() const { return Find<InputBox>("Txt1"); }
  QString BoxText() const { return Box()->toPlainText(); }
  void Calculate(const QString& formula) {
    QTest::keyClick(Box(), Qt::Key_Escape);
    QTest::keyClicks(Box(), formula);
    QTest::keyClick(Box(), Qt::Key_Return);
  }
  QPushButton* KeyShowing(const QString& caption) const {
    for (QPushButton* key : Find("Frm2")->findChildren<QPushButton*>())
      if (key->text() == caption) return key;
    ADD_FAILURE() << "no key " << caption.toStdString();
    return nullptr;
  }
  int Caret() const { return Box()->textCursor().position(); }
  QLabel* Hint() const { return window_->findChild<QLabel*>(QStringLiteral("Hint")); }
  bool HintShown() const { return Hint() && Hint()->isVisible(); }

  CalculatorState state_;
  std::unique_ptr<SettingsFile> settings_;
  std::unique_ptr<QuestionlessWindow> window_;
};

}  // namespace

// The formula language takes an unknown name for a variable of value 0, so
// "sqrt(2)" computes 2 without a word; the window says why beside the box
// and asks nothing, and the next key takes the note away.
TEST_F(InputBoxTest, ANameWrittenLikeACallLeavesAHintTheNextKeyTakesAway) {
  Calculate(QStringLiteral("sqrt(2)"));
  EXPECT_EQ(BoxText(), QStringLiteral("sqrt(2) ＝ 2."));
  EXPECT_TRUE(window_->messages.empty());
  ASSERT_TRUE(HintShown());
  EXPECT_TRUE(Hint()->text().startsWith(QStringLiteral("SQRT は関数名ではないため、値 0 の新しい変数として計算しました。")));
  EXPECT_TRUE(Box()->hasFocus());
  QTest::keyClick(Box(), Qt::Key_Escape);
  EXPECT_FALSE(HintShown());
  EXPECT_EQ(BoxText(), QString());  // the key itself still did its work

  // The same name again is a known variable by now: no note.
  Calculate(QStringLiteral("sqrt(2)"));
  EXPECT_FALSE(HintShown());
  Calculate(QStringLiteral("1+1"));
  EXPECT_FALSE(HintShown());

  // A user function inside another's body is not expanded, and is named so.
  QTest::mouseClick(Find("Lbl2"), Qt::LeftButton);
  QTest::mouseClick(Find("Lbl2"), Qt::LeftButton);
  ASSERT_EQ(state_.CalcMode, CalcMode::Definition);
  Calculate(QStringLiteral("F(X)=X*2"));
  Calculate(QStringLiteral("G(X)=F(X)+1"));
  QTest::mouseClick(Find("Lbl2"), Qt::LeftButton);
  Calculate(QStringLiteral("G(3)"));
  ASSERT_TRUE(HintShown());
  EXPECT_TRUE(Hint()->text().startsWith(QStringLiteral("F はユーザ関数ですが")));
  QTest::mouseClick(Find("Cmd8"), Qt::LeftButton);  // a click takes it away too
  EXPECT_FALSE(HintShown());
}

// Where an input is read in a way its writer most likely did not mean, the
// note stands where the hint does: the result is what the rules give, no
// message is shown, and the next key takes the note away.
TEST_F(InputBoxTest, NotesSayHowAnInputWasRead) {
  struct Row {
    QString typed, box, noted;  // noted: a piece of the note, empty for none
  };
  const Row rows[] = {
      {QStringLiteral("5−3"), QStringLiteral("5−3 ＝ 2."), {}},
      {QStringLiteral("10 km"), QStringLiteral("10 km ＝ 10."), QStringLiteral("掛け算なら 10*KM と書いてください。")},
      {QStringLiteral("KM*2"), QStringLiteral("KM*2 ＝ 0."), QStringLiteral("KM は値の無い名前なので")},
      {QStringLiteral("AVERAGE(3,5,7,9,11)"), QStringLiteral("AVERAGE(3,5,7,9,11) ＝ 357,911."),
       QStringLiteral("引数は「;」で区切ってください: AVERAGE(3;5;7;9;11)")},
      {QStringLiteral("5!"), QStringLiteral("5! ＝ 5."), QStringLiteral("階乗なら !(5) または FACT(5)")},
      {QStringLiteral("√9"), QStringLiteral("√9 ＝ 0."), QStringLiteral("平方根なら √(9) と書いてください。")},
      {QStringLiteral("1万"), QStringLiteral("1万 ＝ 1."), QStringLiteral("1万 なら 1*10^4 と書いてください。")},
      {QStringLiteral("AVERAGE(3;5;7;9;11)"), QStringLiteral("AVERAGE(3;5;7;9;11) ＝ 7."), {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed.toStdString());
    QTest::keyClick(Box(), Qt::Key_Escape);
    Box()->setPlainText(row.typed);
    QTest::keyClick(Box(), Qt::Key_Return);
    EXPECT_EQ(BoxText(), row.box);
    EXPECT_TRUE(window_->messages.empty());
    EXPECT_EQ(HintShown(), !row.noted.isEmpty());
    if (HintShown()) {
      EXPECT_TRUE(Hint()->text().contains(row.noted)) << Hint()->text().toStdString();
    }
  }
  QTest::keyClick(Box(), Qt::Key_Escape);
  EXPECT_FALSE(HintShown());

  // Three lines pasted are one formula, and said to be.
  QGuiApplication::clipboard()->setText(QStringLiteral("100\n200\n300"));
  QTest::keyClick(Box(), Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(Box(), Qt::Key_Return);
  EXPECT_EQ(state_.LastResult, 100200300);
  ASSERT_TRUE(HintShown());
  EXPECT_TRUE(Hint()->text().startsWith(QStringLiteral("3 行の入力を 1 つの式として読みました")));

  // A note and the hint of a name written like a call stand together.
  QTest::keyClick(Box(), Qt::Key_Escape);
  Box()->setPlainText(QStringLiteral("sqrt(4)+MILE"));
  QTest::keyClick(Box(), Qt::Key_Return);
  ASSERT_TRUE(HintShown());
  const QStringList lines = Hint()->text().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("MILE は値の無い名前なので")));
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("SQRT は関数名ではないため")));
  EXPECT_TRUE(window_->messages.empty());
}

// A formula beyond the token table is not answered: its message, and the
// box, the history and the last answer stay as they were.
TEST_F(InputBoxTest, AFormulaBeyondTheTokenTableIsNotAnswered) {
  Calculate(QStringLiteral("7"));
  QString beyond = QStringLiteral("1");
  for (int i = 0; i < 1024; ++i) beyond += QStringLiteral("+1");  // 2,049 tokens
  QTest::keyClick(Box(), Qt::Key_Escape);
  Box()->setPlainText(beyond);
  QTest::keyClick(Box(), Qt::Key_Return);
  EXPECT_EQ(window_->messages.size(), 1u);
  EXPECT_EQ(BoxText(), beyond);
  EXPECT_EQ(state_.History.Count(), 1);
  EXPECT_EQ(state_.LastResult, 7);
  EXPECT_FALSE(HintShown());
}

// A text far beyond any formula would freeze the window while the box lays
// it out: from the paste button, Ctrl+V and a panel row it is refused with a
// message, and nothing of it reaches the box.
TEST_F(InputBoxTest, AnOverlongTextNeverReachesTheBox) {
  const QString huge(4 * 1024 * 1024, QLatin1Char('1'));
  QGuiApplication::clipboard()->setText(huge);
  QTest::mouseClick(Find("Cmd10(1)"), Qt::LeftButton);
  EXPECT_EQ(window_->messages, std::vector<std::u32string>{std::u32string(kTooLongMessage)});
  EXPECT_EQ(BoxText(), QString());
  EXPECT_EQ(state_.History.Count(), 0);

  QTest::keyClicks(Box(), QStringLiteral("2+"));
  QTest::keyClick(Box(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(window_->messages.size(), 2u);
  EXPECT_EQ(BoxText(), QStringLiteral("2+"));

  // Up to the limit a paste goes in as ever.
  QGuiApplication::clipboard()->setText(QStringLiteral("3"));
  QTest::keyClick(Box(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(BoxText(), QStringLiteral("2+3"));
  QGuiApplication::clipboard()->setText(QStringLiteral("9") +
                                       QString(static_cast<qsizetype>(kInputTextLimit) - 1, QLatin1Char(' ')));
  QTest::mouseClick(Find("Cmd10(1)"), Qt::LeftButton);
  EXPECT_EQ(window_->messages.size(), 2u);
  EXPECT_EQ(state_.LastResult, 9);
  EXPECT_EQ(state_.History.Count(), 1);

  // A history row of a hand-made file: shown cut in the list, refused whole.
  state_.History.Append(std::u32string(kInputTextLimit + 1, U'7'));
  ShowHistory(state_, *window_);
  auto* history = Find<QListView>("List2");
  QModelIndex top = history->model()->index(0, 0);
  EXPECT_LT(top.data().toString().size(), 2000);
  QTest::keyClick(Box(), Qt::Key_Escape);
  QTest::mouseClick(history->viewport(), Qt::LeftButton, {}, history->visualRect(top).center());
  QTest::mouseDClick(history->viewport(), Qt::LeftButton, {}, history->visualRect(top).center());
  EXPECT_EQ(window_->messages.size(), 3u);
  EXPECT_EQ(BoxText(), QString());
}

// The bound is the box's, not one paste's: pastes that each fit cannot
// together grow the box past it, while a paste over a selection counts
// only what stays.
TEST_F(InputBoxTest, PastesTogetherCannotGrowTheBoxPastTheBound) {
  const QString part(40000, QLatin1Char('1'));
  QGuiApplication::clipboard()->setText(part);
  for (int i = 0; i < 4; ++i) QTest::keyClick(Box(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(BoxText().size(), part.size());
  EXPECT_EQ(window_->messages, std::vector<std::u32string>(3, std::u32string(kTooLongMessage)));

  QTest::keyClick(Box(), Qt::Key_A, Qt::ControlModifier);  // over the whole box
  QTest::keyClick(Box(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(BoxText().size(), part.size());
  EXPECT_EQ(window_->messages.size(), 3u);
  // Up to the bound exactly.
  QGuiApplication::clipboard()->setText(QString(static_cast<qsizetype>(kInputTextLimit) - part.size(), u'2'));
  QTest::keyClick(Box(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(Box(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(BoxText().size(), static_cast<qsizetype>(kInputTextLimit));
  EXPECT_EQ(window_->messages.size(), 3u);
}

// The caret shows where the next key of the on-screen keyboard inserts, and
// moving the caret moves that point.
TEST_F(InputBoxTest, TheKeyboardInsertsAtTheCaret) {
  QTest::keyClicks(Box(), QStringLiteral("123"));
  QTest::keyClick(Box(), Qt::Key_Left);
  QTest::keyClick(Box(), Qt::Key_Left);
  QTest::mouseClick(KeyShowing(QStringLiteral("+")), Qt::LeftButton);
  EXPECT_EQ(BoxText(), QStringLiteral("1+23"));
  EXPECT_EQ(Caret(), 2);
  EXPECT_TRUE(Box()->hasFocus());
  QTest::mouseClick(KeyShowing(QStringLiteral("→")), Qt::LeftButton);
  EXPECT_EQ(Caret(), 3);
  QTest::mouseClick(KeyShowing(QStringLiteral("BS")), Qt::LeftButton);
  EXPECT_EQ(BoxText(), QStringLiteral("1+3"));
  EXPECT_EQ(Caret(), 2);
  // Typing in the middle leaves the point after what was typed.
  QTest::keyClick(Box(), Qt::Key_Home);
  QTest::keyClicks(Box(), QStringLiteral("9"));
  QTest::mouseClick(KeyShowing(QStringLiteral("*")), Qt::LeftButton);
  EXPECT_EQ(BoxText(), QStringLiteral("9*1+3"));
  QTest::mouseClick(KeyShowing(QStringLiteral("実行")), Qt::LeftButton);
  EXPECT_EQ(state_.LastResult, 12);
  EXPECT_EQ(Caret(), BoxText().size());
}

// Up and Down on the first or last line go through the earlier formulas;
// between the lines of a longer text they move the caret as ever.
TEST_F(InputBoxTest, UpAndDownRecallEarlierFormulas) {
  Calculate(QStringLiteral("1+1"));
  Calculate(QStringLiteral("2*3"));
  QTest::keyClick(Box(), Qt::Key_Escape);
  QTest::keyClick(Box(), Qt::Key_Up);
  EXPECT_EQ(BoxText(), QStringLiteral("2*3"));
  QTest::keyClick(Box(), Qt::Key_Up);
  EXPECT_EQ(BoxText(), QStringLiteral("1+1"));
  QTest::keyClick(Box(), Qt::Key_Up);  // the oldest stays
  EXPECT_EQ(BoxText(), QStringLiteral("1+1"));
  QTest::keyClick(Box(), Qt::Key_Down);
  EXPECT_EQ(BoxText(), QStringLiteral("2*3"));
  EXPECT_EQ(Caret(), 3);
  QTest::keyClick(Box(), Qt::Key_Down);
  EXPECT_EQ(BoxText(), QString());
  EXPECT_EQ(state_.History.Count(), 2);  // nothing was submitted

  Box()->setPlainText(QStringLiteral("4+\n5"));
  Box()->moveCursor(QTextCursor::End);
  QTest::keyClick(Box(), Qt::Key_Up);  // to the first line
  EXPECT_EQ(BoxText(), QStringLiteral("4+\n5"));
  EXPECT_LT(Caret(), 3);
  QTest::keyClick(Box(), Qt::Key_Up);  // from the first line: the newest formula
  EXPECT_EQ(BoxText(), QStringLiteral("2*3"));

  // The formula being typed (the draft) comes back with Down, as in shells.
  QTest::keyClick(Box(), Qt::Key_Escape);
  QTest::keyClicks(Box(), QStringLiteral("99*"));
  QTest::keyClick(Box(), Qt::Key_Up);
  EXPECT_EQ(BoxText(), QStringLiteral("2*3"));
  QTest::keyClick(Box(), Qt::Key_Up);
  QTest::keyClick(Box(), Qt::Key_Down);
  QTest::keyClick(Box(), Qt::Key_Down);
  EXPECT_EQ(BoxText(), QStringLiteral("99*"));
  EXPECT_EQ(Caret(), 3);
  EXPECT_EQ(state_.History.Count(), 2);
}

// Alt+H opens Help (the key "&h" only shows its letter underlined), Alt+O
// types nothing, and the kana accelerators answer the full-width kana that
// kana input sends as well as the half-width one.
TEST_F(InputBoxTest, AltHOpensHelpAndKanaAcceleratorsMatchBothWidths) {
  QTest::keyClick(window_.get(), Qt::Key_H, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window_->helpShown == 1; }));
  QTest::keyClick(Box(), Qt::Key_O, Qt::AltModifier);
  QTest::keyClick(window_.get(), Qt::Key_O, Qt::AltModifier);
  QApplication::processEvents();
  EXPECT_EQ(BoxText(), QString());
  EXPECT_EQ(KeyShowing(QStringLiteral("&h"))->shortcut(), QKeySequence());
  EXPECT_EQ(KeyShowing(QStringLiteral("&o"))->accessibleName(), QStringLiteral("&o"));

  ASSERT_EQ(state_.Settings.AngleMode, AngleMode::Radians);
  QTest::sendKeyEvent(QTest::Press, window_.get(), static_cast<Qt::Key>(U'ス'), QStringLiteral("ス"), Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return state_.Settings.AngleMode == AngleMode::Degrees; }));
  QTest::sendKeyEvent(QTest::Press, window_.get(), static_cast<Qt::Key>(U'ｽ'), QStringLiteral("ｽ"), Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return state_.Settings.AngleMode == AngleMode::Radians; }));
}

// After a double click the function list has no current row, nor one
// highlighted.
TEST_F(InputBoxTest, TheFunctionListKeepsNoRowAfterADoubleClick) {
  auto* functions = Find<QListView>("List3");
  ASSERT_GT(functions->model()->rowCount(), 1);
  QRect second = functions->visualRect(functions->model()->index(1, 0));
  QTest::mouseClick(functions->viewport(), Qt::LeftButton, {}, second.center());
  QTest::mouseDClick(functions->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_FALSE(BoxText().isEmpty());
  EXPECT_FALSE(functions->currentIndex().isValid());
  EXPECT_TRUE(functions->selectionModel()->selectedIndexes().isEmpty());
}
