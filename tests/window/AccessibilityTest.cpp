// The window as a screen reader and a keyboard-only user meet it: roles,
// names and descriptions through the toolkit's accessibility interfaces,
// the Tab order, the keys as one arrow-key group, the focus mark, and the
// Delete key in the panels.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "Contrast.h"
#include "TempFolder.h"
#include "engine/Engine.h"
#include "ui/ControlTable.h"
#include "ui/Keyboard.h"
#include "ui/StartProgram.h"
#include "ui/qt/InputBox.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/QtText.h"

using namespace orvel;
using namespace orvel::qt;
using orvel::testing::Contrast;

namespace {

class QuietWindow : public MainWindow {
 public:
  using MainWindow::MainWindow;
  void ShowMessage(std::u32string_view) override {}
  bool AskYesNo(std::u32string_view) override { return false; }
  void PlaySound(std::u32string_view) override {}
};

class AccessibilityTest : public orvel::testing::TempFolderTest {
 protected:
  AccessibilityTest() : TempFolderTest("orvel-access") {}
  void SetUp() override {
    TempFolderTest::SetUp();
    settings_ = std::make_unique<SettingsFile>(folder_ / "ORVEL.INI");
    settings_->Write(U"SOUND", U"SOUND_SW", U"OFF");
    settings_->Write(U"PARAMATER", U"WINPOSITION", U"FRE");
    window_ = std::make_unique<QuietWindow>(state_, *settings_);
    StartProgram(state_, *window_, *settings_);
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  void TearDown() override {
    window_.reset();
    TempFolderTest::TearDown();
  }
  QWidget* Find(std::string_view name) const {
    return window_->findChild<QWidget*>(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  }
  static QString Name(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name); }

  CalculatorState state_;
  std::unique_ptr<SettingsFile> settings_;
  std::unique_ptr<QuietWindow> window_;
};

}  // namespace

TEST_F(AccessibilityTest, EveryControlIsNamedByWhatItDoes) {
  EXPECT_EQ(QAccessible::queryAccessibleInterface(window_.get())->role(), QAccessible::Window);
  for (const ControlRow& spec : kControls) {
    QWidget* widget = Find(spec.name);
    ASSERT_NE(widget, nullptr);
    const QString name = Name(widget);
    EXPECT_FALSE(name.isEmpty()) << spec.name;
    EXPECT_EQ(name, name.trimmed()) << spec.name;
    EXPECT_FALSE(name.contains(QLatin1Char('&'))) << spec.name << " " << name.toStdString();
  }
  EXPECT_EQ(Name(Find("Cmd5")), QStringLiteral("RAD/DEG"));
  EXPECT_EQ(Name(Find("Cmd3")), QStringLiteral("計算モード切替"));
  EXPECT_EQ(Name(Find("Txt1")), QStringLiteral("計算式"));
  // A caption of one word or sign is named by what the control does, and
  // told beside the name.
  const struct {
    const char* control;
    const char16_t* name;
    const char16_t* description;
  } named[] = {{"Cmd1(0)", u"結果の全角と半角の切替", u"半"}, {"Cmd16", u"いつも手前に表示の切替", u"Top"}};
  for (const auto& expected : named) {
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(Find(expected.control));
    EXPECT_EQ(access->text(QAccessible::Name), QString::fromUtf16(expected.name)) << expected.control;
    EXPECT_EQ(access->text(QAccessible::Description), QString::fromUtf16(expected.description)) << expected.control;
  }

  // A list is named after its label as the label reads now.
  const QString numeric = static_cast<QLabel*>(Find("Lbl4"))->text();
  EXPECT_EQ(Name(Find("List4")), numeric);
  QTest::mouseClick(Find("Lbl4"), Qt::LeftButton);
  EXPECT_EQ(Name(Find("List4")), static_cast<QLabel*>(Find("Lbl4"))->text());
  EXPECT_NE(Name(Find("List4")), numeric);
  EXPECT_EQ(Name(Find("List2")), QStringLiteral("入力式記録"));

  // The keys by their captions, "&o" and "&h" with their ampersand; a
  // function key tells what its function does, as the catalogue says.
  for (int i = 0; i < kKeyCount; ++i) {
    auto* key = static_cast<QPushButton*>(Find(KeyName(i)));
    EXPECT_EQ(Name(key), ToQString(KeyCaption(state_, i))) << i;
  }
  QWidget* sine = nullptr;
  for (int i = 0; i < kKeyCount; ++i)
    if (KeyCaption(state_, i) == U"SIN") sine = Find(KeyName(i));
  ASSERT_NE(sine, nullptr);
  ASSERT_GT(state_.Catalogue.count, 0);
  const QString description = QAccessible::queryAccessibleInterface(sine)->text(QAccessible::Description);
  EXPECT_TRUE(description.contains(QStringLiteral("正弦"))) << description.toStdString();
  // The keys that do rather than insert tell what they do.
  for (int i = 0; i < kKeyCount; ++i) {
    const std::u32string_view caption = KeyCaption(state_, i);
    if (caption != U"ESC" && caption != U"切替" && caption != U"BS") continue;
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(Find(KeyName(i)))->text(QAccessible::Description).isEmpty())
        << KeyName(i);
  }
}

// The focus mark is a drawing, not a control: no reader finds it in the
// window's tree. It follows the focused control when the window is resized
// or maximised.
TEST_F(AccessibilityTest, TheFocusMarkFollowsItsControlAndStaysOutOfTheTree) {
  QWidget* mark = Find("FocusMark");
  ASSERT_NE(mark, nullptr);
  std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
    for (int i = 0; i < node->childCount(); ++i) {
      QAccessibleInterface* child = node->child(i);
      ASSERT_NE(child, nullptr);
      EXPECT_NE(child->object(), mark) << "named " << child->text(QAccessible::Name).toStdString();
      walk(child);
    }
  };
  walk(QAccessible::queryAccessibleInterface(window_.get()));

  QWidget* box = Find("Txt1");
  box->setFocus(Qt::TabFocusReason);
  auto around = [&] { return QRect(box->mapTo(window_.get(), QPoint(0, 0)), box->size()).adjusted(-2, -2, 2, 2); };
  ASSERT_TRUE(mark->isVisible());
  EXPECT_EQ(mark->geometry(), around());
  const int width = box->width();
  window_->resize(window_->width() + 150, window_->height() + 60);
  ASSERT_GT(box->width(), width);
  EXPECT_EQ(mark->geometry(), around()) << "after a resize";
  window_->showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->isMaximized() && box->width() > width + 150; }));
  EXPECT_EQ(mark->geometry(), around()) << "maximised";
}

// The history and the variable list with the keyboard alone: Space selects
// and deselects the current row, the current row is framed, and Esc leaves
// nothing selected for a later Delete to remove.
TEST_F(AccessibilityTest, ListsWorkWithTheKeyboardAlone) {
  auto* box = static_cast<InputBox*>(Find("Txt1"));
  for (const char* formula : {"1+1", "2*3", "4-1"}) {
    QTest::keyClick(box, Qt::Key_Escape);
    QTest::keyClicks(box, QString::fromUtf8(formula));
    QTest::keyClick(box, Qt::Key_Return);
  }
  auto* history = static_cast<QListView*>(Find("List2"));
  history->setFocus(Qt::TabFocusReason);
  history->selectionModel()->setCurrentIndex(history->model()->index(0, 0), QItemSelectionModel::NoUpdate);
  QTest::keyClick(history, Qt::Key_Down);
  ASSERT_EQ(history->currentIndex().row(), 1);
  EXPECT_TRUE(history->selectionModel()->selectedIndexes().isEmpty());

  // The current row, and no other, is framed in a colour that stands out
  // from the list's (3:1, as any mark of state must).
  const QImage picture = history->viewport()->grab().toImage();
  const QColor base = history->palette().color(QPalette::Base);
  for (int row = 0; row < 3; ++row) {
    const QRect place = history->visualRect(history->model()->index(row, 0));
    const QColor edge = picture.pixelColor(place.left(), place.center().y());
    if (row == 1) EXPECT_GE(Contrast(edge, base), 3.0) << "the current row's edge";
    else EXPECT_EQ(edge, base) << "row " << row;
  }

  QTest::keyClick(history, Qt::Key_Space);
  EXPECT_TRUE(history->selectionModel()->isRowSelected(1));
  EXPECT_TRUE(Find("Cmd2(1)")->isVisible()) << "the delete buttons, as a click shows them";
  QTest::keyClick(history, Qt::Key_Space);
  EXPECT_FALSE(history->selectionModel()->isRowSelected(1));
  QTest::keyClick(history, Qt::Key_Space);
  QTest::keyClick(history, Qt::Key_Escape);
  EXPECT_TRUE(history->selectionModel()->selectedIndexes().isEmpty());
  history->setFocus(Qt::TabFocusReason);
  QTest::keyClick(history, Qt::Key_Delete);
  EXPECT_EQ(state_.History.Count(), 3);
}

// Tab follows the screen: the bar, the box, the history and the display
// buttons beside it, the panels with their buttons, then the keyboard as
// one stop that the arrow keys move through.
TEST_F(AccessibilityTest, TabFollowsTheScreenAndTheKeysAreOneGroup) {
  Find("Cmd5")->setFocus(Qt::TabFocusReason);
  QStringList order;
  for (int i = 0; i < 60; ++i) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    if (!order.isEmpty() && focused->objectName() == order.front()) break;
    order << focused->objectName();
    QTest::keyClick(focused, Qt::Key_Tab);
  }
  ASSERT_FALSE(order.isEmpty());
  EXPECT_EQ(order.front(), QStringLiteral("Cmd5"));
  EXPECT_LT(order.indexOf(QStringLiteral("Cmd6")), order.indexOf(QStringLiteral("Txt1")));
  EXPECT_LT(order.indexOf(QStringLiteral("Txt1")), order.indexOf(QStringLiteral("List2")));
  // The display buttons beside the history come right after it, before the
  // panels below.
  EXPECT_EQ(order.indexOf(QStringLiteral("Cmd1(0)")), order.indexOf(QStringLiteral("List2")) + 1);
  EXPECT_LT(order.indexOf(QStringLiteral("Cmd15(2)")), order.indexOf(QStringLiteral("Cmd3")));
  EXPECT_LT(order.indexOf(QStringLiteral("Cmd15(2)")), order.indexOf(QStringLiteral("List3")));
  EXPECT_EQ(order.filter(QStringLiteral("KEY(")).size(), 1);
  EXPECT_EQ(order.back(), QStringLiteral("KEY(0)"));

  // The arrows move between the keys; the last key focused is the stop.
  QWidget* first = Find("KEY(0)");
  first->setFocus(Qt::TabFocusReason);
  QTest::keyClick(first, Qt::Key_Right);
  QWidget* right = QApplication::focusWidget();
  ASSERT_NE(right, first);
  EXPECT_TRUE(right->objectName().startsWith(QStringLiteral("KEY(")));
  EXPECT_GT(right->x(), first->x());
  QTest::keyClick(right, Qt::Key_Left);
  EXPECT_EQ(QApplication::focusWidget(), first);
  QTest::keyClick(first, Qt::Key_Up);
  QWidget* above = QApplication::focusWidget();
  EXPECT_LT(above->y(), first->y());
  EXPECT_EQ(above->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(first->focusPolicy(), Qt::ClickFocus);

  // The focus mark stands around the focused key, at least 2 px wide.
  QWidget* mark = Find("FocusMark");
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->isVisible());
  const QRect key(above->mapTo(window_.get(), QPoint(0, 0)), above->size());
  EXPECT_TRUE(mark->geometry().contains(key));
  EXPECT_GE(key.left() - mark->geometry().left(), 2);
}

// Delete in the history and the variable list deletes the selected rows, as
// the panels' delete buttons do.
TEST_F(AccessibilityTest, DeleteRemovesTheSelectedRows) {
  auto* box = static_cast<InputBox*>(Find("Txt1"));
  for (const char* formula : {"1+1", "2*3", "AA=4"}) {
    QTest::keyClick(box, Qt::Key_Escape);
    QTest::keyClicks(box, QString::fromUtf8(formula));
    QTest::keyClick(box, Qt::Key_Return);
  }
  auto* history = static_cast<QListView*>(Find("List2"));
  history->setFocus();
  history->selectionModel()->select(history->model()->index(1, 0), QItemSelectionModel::Select);
  QTest::keyClick(history, Qt::Key_Delete);
  ASSERT_EQ(state_.History.Count(), 2);
  EXPECT_EQ(history->model()->rowCount(), 2);
  for (int row = 0; row < history->model()->rowCount(); ++row)
    EXPECT_FALSE(history->model()->index(row, 0).data().toString().startsWith(QStringLiteral("2*3")));

  auto* variables = static_cast<QListView*>(Find("List4"));
  variables->setFocus();
  for (int row = 0; row < variables->model()->rowCount(); ++row)
    if (variables->model()->index(row, 0).data().toString().startsWith(QStringLiteral("AA")))
      variables->selectionModel()->select(variables->model()->index(row, 0), QItemSelectionModel::Select);
  QTest::keyClick(variables, Qt::Key_Delete);
  EXPECT_EQ(state_.NumericVariables.Find(U"AA"), 0);
  EXPECT_NE(state_.NumericVariables.Find(U"PI"), 0);
}
