// Every control of the window that runs a command, clicked in a fresh window,
// and what that click must have done, written down here from the rules and
// not read from the control table: a row of the table pointing at another
// command, or at another index or step of the same one, fails its row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <set>

#include "TempFolder.h"
#include "engine/Engine.h"
#include "ui/ControlTable.h"
#include "ui/StartProgram.h"
#include "ui/qt/InputBox.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/QtText.h"

using namespace orvel;
using namespace orvel::qt;

namespace {

// The window with the dialogs, the help and the About box recorded instead
// of opened.
class RecordingWindow : public MainWindow {
 public:
  using MainWindow::MainWindow;
  // Each override below records what would have opened a dialog or played a sound and returns at
  // once, so a click never waits on a modal box and the route's check can read the counts
  // afterwards.
  void ShowMessage(std::u32string_view text) override { messages.emplace_back(text); }
  // Every yes/no question is answered false.
  bool AskYesNo(std::u32string_view) override { return false; }
  std::optional<std::filesystem::path> ChooseFile(DataKind kind, std::u32string_view verb,
                                                  const std::filesystem::path&) override {
    // Kind and verb are both kept because the four Cmd7 indices differ only in these two:
    // Expressions or Variables, 読み込み or 記録.
    fileDialogs.emplace_back(kind, std::u32string(verb));
    // Returning no path acts like a cancelled dialog, so nothing is read or written by a Cmd7
    // route.
    return std::nullopt;
  }
  SaveAndExitAnswer AskSaveAndExit(const SaveChecks& ticked) override {
    // Answering Cancel with the ticks unchanged keeps the window open after Cmd12, so the focus
    // check after the click still has a window to look at.
    ++exitDialogs;
    return {SaveAndExitAnswer::Button::Cancel, ticked};
  }
  void PlaySound(std::u32string_view) override {}
  void ShowHelp(std::u32string_view) override { ++helpShown; }
  void ShowAbout() override { ++aboutShown; }

  std::vector<std::u32string> messages;
  std::vector<std::pair<DataKind, std::u32string>> fileDialogs;
  // These start at zero for each route because Open builds a new RecordingWindow each time.
  int exitDialogs = 0, helpShown = 0, aboutShown = 0;
};

class ControlRoutesTest : public orvel::testing::TempFolderTest {
 public:
  ControlRoutesTest() : TempFolderTest("orvel-routes") {}

  // Gives each route a window built from scratch, so no route sees the previous route's state,
  // settings, history or recorded dialogs.
  void Open() {
    // The old window is destroyed before the state and settings it was built from are replaced.
    window_.reset();
    state_ = std::make_unique<CalculatorState>();
    // Removing the file makes the settings below the only ones the new window reads, whatever the
    // previous route's window left in it.
    std::filesystem::remove(folder_ / "ORVEL.INI");
    settings_ = std::make_unique<SettingsFile>(folder_ / "ORVEL.INI");
    settings_->Write(U"SOUND", U"SOUND_SW", U"OFF");
    settings_->Write(U"PARAMATER", U"WINPOSITION", U"FRE");
    window_ = std::make_unique<RecordingWindow>(*state_, *settings_);
    // StartProgram runs on the finished window, and the window is then activated and waited for,
    // so that typed keys and the focus check reach it.
    StartProgram(*state_, *window_, *settings_);
    window_->activateWindow();
    // A failed ASSERT here only leaves Open; the test still fails and the route goes on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  void TearDown() override {
    window_.reset();
    TempFolderTest::TearDown();
  }

  QWidget* Find(std::string_view name) const {
    // The object name is matched whole, so an index such as the 1 in "Cmd10(1)" is part of the
    // name. The explicit length is needed because a string_view need not end in a null.
    return window_->findChild<QWidget*>(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  }
  // This is an unchecked cast: it relies on Txt1 being an InputBox.
  InputBox* Box() const { return static_cast<InputBox*>(Find("Txt1")); }
  // Types a formula and presses Return. For example, Calculate("6*7") before Cmd10(2) gives the
  // result whose 42 the check then looks for on the clipboard.
  void Calculate(const char* formula) {
    QTest::keyClick(Box(), Qt::Key_Escape);
    QTest::keyClicks(Box(), QString::fromUtf8(formula));
    QTest::keyClick(Box(), Qt::Key_Return);
  }
  // A click on the first row of a list that starts with `start`: selects it
  // and shows the panel's delete buttons.
  void ClickRow(const char* list, const QString& start) {
    // The first row whose text starts with `start` is used, and it is clicked at its centre in the
    // viewport so the selection goes through the view's own mouse handling.
    auto* view = static_cast<QListView*>(Find(list));
    for (int row = 0; row < view->model()->rowCount(); ++row) {
      QModelIndex index = view->model()->index(row, 0);
      if (index.data().toString().startsWith(start)) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        return;
      }
    }
    // ADD_FAILURE rather than ASSERT lets the route go on, so its click and check still report.
    ADD_FAILURE() << "no row " << start.toStdString() << " in " << list;
  }

  std::unique_ptr<CalculatorState> state_;
  std::unique_ptr<SettingsFile> settings_;
  std::unique_ptr<RecordingWindow> window_;
};

// One row per control: the name it is found by, the setup done before the click, and what the
// state or the recorded window must show after it.
struct Route {
  const char* control;
  std::function<void(ControlRoutesTest&)> before;
  std::function<void(const CalculatorState&, const RecordingWindow&)> check;
};

}  // namespace

TEST_F(ControlRoutesTest, EveryControlRunsItsOwnCommand) {
  using S = const CalculatorState&;
  using W = const RecordingWindow&;
  // Routes whose control works from the fresh window alone need no setup.
  auto nothing = [](ControlRoutesTest&) {};
  auto display = [](DisplayMode start) {
    // The mode is written straight into the state before the click. Each Cmd1 index starts in a
    // mode other than the one its check expects, so a click that changed nothing fails. Cmd1(2)
    // starts at Octal because it expects Decimal.
    return [start](ControlRoutesTest& t) { t.state_->Settings.DisplayMode = start; };
  };
  // Starting at 5 lets Cmd15(1) prove it steps up to 6, and Cmd15(2) and Lbl6 prove they step down
  // to 4.
  auto digits = [](ControlRoutesTest& t) { t.state_->Settings.DigitCount = 5; };
  auto twoLines = [](ControlRoutesTest& t) {
    // Two entries, 1+1 and 2*3, go into the history, and a final Escape follows the last one.
    t.Calculate("1+1");
    t.Calculate("2*3");
    QTest::keyClick(t.Box(), Qt::Key_Escape);
  };
  auto file = [](DataKind kind, std::u32string verb) {
    // The check asserts exactly one file dialog, so a control that opened two or none fails even
    // if the first dialog matched.
    return [kind, verb](S, W w) {
      ASSERT_EQ(w.fileDialogs.size(), 1u);
      EXPECT_EQ(w.fileDialogs[0].first, kind);
      EXPECT_EQ(w.fileDialogs[0].second, verb);
    };
  };
  // Each row states the expected effect directly; nothing here reads kControls. That is how a
  // table row that points at another command, index or step is caught.
  const std::vector<Route> routes = {
      {"Cmd5", nothing, [](S s, W) { EXPECT_EQ(s.Settings.AngleMode, AngleMode::Degrees); }},
      {"Lbl1", nothing, [](S s, W) { EXPECT_EQ(s.Settings.AngleMode, AngleMode::Degrees); }},
      {"Cmd12", nothing, [](S, W w) { EXPECT_EQ(w.exitDialogs, 1); }},
      {"Cmd8", [](ControlRoutesTest& t) { QTest::keyClicks(t.Box(), QStringLiteral("12")); },
       [](S s, W) { EXPECT_EQ(s.InputMirror, U""); }},
      {"Cmd10(1)", [](ControlRoutesTest&) { QGuiApplication::clipboard()->setText(QStringLiteral("5*5")); },
       [](S s, W) { EXPECT_EQ(s.LastResult, 25); }},
      {"Cmd10(2)",
       [](ControlRoutesTest& t) {
         t.Calculate("6*7");
         // The clipboard is first filled with unrelated text, so the 42 can only come from the
         // click.
         QGuiApplication::clipboard()->setText(QStringLiteral("empty"));
       },
       [](S, W) { EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("42"))); }},
      {"Cmd9", nothing, [](S s, W) { EXPECT_EQ(s.Settings.KeyboardMode, KeyboardMode::Off); }},
      {"Cmd16", nothing, [](S s, W) { EXPECT_EQ(s.Settings.WindowPosition, WindowPosition::Top); }},
      {"Comd19", nothing, [](S s, W) { EXPECT_EQ(s.Settings.VoiceMode, VoiceMode::Words); }},
      {"Lbl2", nothing, [](S s, W) { EXPECT_EQ(s.CalcMode, CalcMode::SameFunction); }},
      {"Cmd2(1)",
       [&](ControlRoutesTest& t) {
         // Selecting the 2*3 row is what shows the delete buttons; without it the visibility
         // assertion in the loop fails.
         twoLines(t);
         t.ClickRow("List2", QStringLiteral("2*3"));
       },
       [](S s, W) {
         // The two Cmd2 indices share a setup and differ only here: after (1) only the 1+1 line is
         // left, after (2) the history is empty. Index 1 being the single remaining entry shows
         // that History counts from 1.
         ASSERT_EQ(s.History.Count(), 1);
         EXPECT_EQ(s.History[1].substr(0, 3), U"1+1");
       }},
      {"Cmd2(2)",
       [&](ControlRoutesTest& t) {
         twoLines(t);
         t.ClickRow("List2", QStringLiteral("2*3"));
       },
       [](S s, W) { EXPECT_EQ(s.History.Count(), 0); }},
      {"Cmd1(0)", nothing, [](S s, W) { EXPECT_EQ(s.Settings.ResultWidth, ResultWidth::Full); }},
      {"Cmd1(1)", display(DisplayMode::Decimal), [](S s, W) { EXPECT_EQ(s.Settings.DisplayMode, DisplayMode::Octal); }},
      {"Cmd1(2)", display(DisplayMode::Octal), [](S s, W) { EXPECT_EQ(s.Settings.DisplayMode, DisplayMode::Decimal); }},
      {"Cmd1(3)", display(DisplayMode::Decimal), [](S s, W) { EXPECT_EQ(s.Settings.DisplayMode, DisplayMode::Separated); }},
      {"Cmd1(4)", display(DisplayMode::Decimal), [](S s, W) { EXPECT_EQ(s.Settings.DisplayMode, DisplayMode::Hexadecimal); }},
      {"Cmd1(5)", display(DisplayMode::Decimal), [](S s, W) { EXPECT_EQ(s.Settings.DisplayMode, DisplayMode::Exponent); }},
      {"Cmd1(6)", display(DisplayMode::Decimal), [](S s, W) { EXPECT_EQ(s.Settings.DisplayMode, DisplayMode::Time); }},
      {"Cmd1(7)", display(DisplayMode::Decimal), [](S s, W) { EXPECT_EQ(s.Settings.DisplayMode, DisplayMode::Date); }},
      {"Cmd15(1)", digits, [](S s, W) { EXPECT_EQ(s.Settings.DigitCount, 6); }},
      {"Cmd15(2)", digits, [](S s, W) { EXPECT_EQ(s.Settings.DigitCount, 4); }},
      {"Lbl6", digits, [](S s, W) { EXPECT_EQ(s.Settings.DigitCount, 4); }},
      {"Cmd3", nothing, [](S s, W) { EXPECT_EQ(s.CalcMode, CalcMode::SameFunction); }},
      {"Cmd18", nothing, [](S s, W) { EXPECT_EQ(s.FunctionGroup, 9); }},
      {"Cmd14", nothing, [](S s, W) { EXPECT_EQ(s.FunctionGroup, 1); }},
      {"Cmd7(0)", nothing, file(DataKind::Expressions, U"読み込み")},
      {"Cmd7(1)", nothing, file(DataKind::Expressions, U"記録")},
      {"Cmd7(2)", nothing, file(DataKind::Variables, U"読み込み")},
      {"Cmd7(3)", nothing, file(DataKind::Variables, U"記録")},
      {"Lbl3", nothing, [](S s, W) { EXPECT_TRUE(s.UserFunctionView); }},
      {"CmD11", nothing, [](S s, W) { EXPECT_TRUE(s.UserFunctionView); }},
      {"Lbl4", nothing, [](S s, W) { EXPECT_TRUE(s.StringVariableView); }},
      {"Cmd13", nothing, [](S s, W) { EXPECT_TRUE(s.StringVariableView); }},
      {"Cmd4(1)",
       [](ControlRoutesTest& t) {
         // With BB present and AA selected, the check proves that only the selected variable goes
         // (Find answers 0 for AA and not for BB).
         t.Calculate("AA=1");
         t.Calculate("BB=2");
         t.ClickRow("List4", QStringLiteral("AA"));
       },
       [](S s, W) {
         EXPECT_EQ(s.NumericVariables.Find(U"AA"), 0);
         EXPECT_NE(s.NumericVariables.Find(U"BB"), 0);
       }},
      {"Cmd4(2)",
       [](ControlRoutesTest& t) {
         // With AA alone, the check still expects PI to survive the wider delete.
         t.Calculate("AA=1");
         t.ClickRow("List4", QStringLiteral("AA"));
       },
       [](S s, W) {
         EXPECT_EQ(s.NumericVariables.Find(U"AA"), 0);
         EXPECT_NE(s.NumericVariables.Find(U"PI"), 0);
       }},
      {"Cmd17", nothing, [](S, W w) { EXPECT_EQ(w.helpShown, 1); }},
      {"Cmd6", nothing, [](S, W w) { EXPECT_EQ(w.aboutShown, 1); }},
  };

  // Every control the table gives a command has its row here.
  std::set<std::string_view> listed;
  // Routes are collected by control name so the table can be checked against them both ways.
  for (const Route& route : routes) listed.insert(route.control);
  // A control with a command must have exactly one route; a control with ControlCommand::None must
  // have none.
  for (const ControlRow& spec : kControls)
    EXPECT_EQ(listed.count(spec.name), spec.command == ControlCommand::None ? 0u : 1u) << spec.name;
  // The set drops repeated names, so a control listed twice in routes makes the sizes differ.
  EXPECT_EQ(listed.size(), routes.size());

  for (const Route& route : routes) {
    SCOPED_TRACE(route.control);
    // Each route runs in its own fresh window.
    Open();
    route.before(*this);
    QWidget* control = Find(route.control);
    ASSERT_NE(control, nullptr);
    // Hidden controls, such as the delete buttons before a row is selected, cannot be clicked, so
    // the setup must have made the control visible.
    ASSERT_TRUE(control->isVisible());
    QTest::mouseClick(control, Qt::LeftButton);
    // The check runs right after the click, with no wait, so the command's effect must already be
    // in the state.
    route.check(*state_, *window_);
    // A button's command ends with the focus in the box; the labels take
    // no focus step.
    if (!qobject_cast<QLabel*>(control)) {
      // Only labels are exempt, which qobject_cast detects at run time.
      EXPECT_TRUE(Box()->hasFocus());
    }
  }
}
