// The main window at work with everything loaded: full data files (2,048
// history lines, 2,048 user functions, 2,048 numeric and 2,048 string
// variables) and the shipped catalogue. Enter -> result painted should stay
// under 2 ms, a key with its result while typing under 2 ms, a resize with
// all controls laid out under 1 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/CalculatorState.h"
#include "storage/Settings.h"
#include "ui/StartProgram.h"
#include "ui/qt/MainWindow.h"

namespace {

using namespace orvel;
namespace fs = std::filesystem;

// A window whose questions are counted, never shown: a message box would
// wait for a click.
class QuietWindow : public qt::MainWindow {
 public:
  using MainWindow::MainWindow;
  void ShowMessage(std::u32string_view) override { ++messages; }
  bool AskYesNo(std::u32string_view) override { return false; }
  int messages = 0;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

// A folder with full data files and a settings file with the voice off,
// made the current directory while the window starts from it.
class FullFolder {
 public:
  FullFolder() {
    std::string pattern = (fs::temp_directory_path() / "orvel-bench-window-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    path = pattern;
    std::ofstream history(path / "ORVEL.DT1", std::ios::binary);
    std::ofstream functions(path / "ORVEL.DT2", std::ios::binary);
    std::ofstream variables(path / "ORVEL.DT3", std::ios::binary);
    variables << "EN= 2.71828182845905\r\nPI= 3.14159265358979\r\n";
    for (int i = 1; i <= 2048; ++i) {
      history << "SIN(0.3)*2+" << i << " \x81\x81 1,234." << i << "\r\n";
      functions << "UF" << i << "(A;B)=A*B+" << i << "\r\n";
      if (i <= 2046) variables << "V" << i << "= " << i << ".25\r\n";
    }
    for (int i = 1; i <= 2048; ++i) variables << "$S" << i << "=" << i << "\r\n";
    std::ofstream(path / "ORVEL.INI", std::ios::binary)
        << "[PARAMATER]\r\nWINPOSITION=FRE\r\n[SOUND]\r\nSOUND_SW=OFF\r\n";
  }
  ~FullFolder() { fs::remove_all(path); }
  fs::path path;
};

// The window started on the full folder and shown.
struct LoadedWindow {
  FullFolder folder;
  fs::path before = fs::current_path();
  std::unique_ptr<CalculatorState> state = std::make_unique<CalculatorState>();
  SettingsFile settings{folder.path / "ORVEL.INI"};
  std::unique_ptr<QuietWindow> window;

  LoadedWindow() {
    fs::current_path(folder.path);
    window = std::make_unique<QuietWindow>(*state, settings);
    StartProgram(*state, *window, settings);
    QApplication::processEvents();
  }
  ~LoadedWindow() {
    window.reset();
    fs::current_path(before);
  }
  bool Full() const {
    return state->History.Count() == 2048 && state->UserFunctions.Count() == 2048 &&
           state->NumericVariables.Count() == 2048 && state->StringVariables.Count() == 2048 &&
           state->Catalogue.count > 400;
  }
};

void EnterToResultPaintedWithFullStores(benchmark::State& state) {
  LoadedWindow loaded;
  if (!loaded.Full()) return state.SkipWithError("the stores are not full");
  auto* box = loaded.window->findChild<QPlainTextEdit*>(QStringLiteral("Txt1"));
  auto* history = loaded.window->findChild<QListView*>(QStringLiteral("List2"));
  PaintCounter boxPaints, historyPaints;
  box->viewport()->installEventFilter(&boxPaints);
  history->viewport()->installEventFilter(&historyPaints);
  // A variable and a user function from the ends of their stores, and a
  // catalogue function.
  const QString formula = QStringLiteral("UF2048(V2046;2)+SIN(0.5)*$S2048");
  int rounds = 0;
  for (auto _ : state) {
    box->setPlainText(formula);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(box, &enter);
    // Paint what the answer changed, as the next frame would.
    box->viewport()->repaint();
    history->viewport()->repaint();
    ++rounds;
  }
  if (!box->toPlainText().contains(QStringLiteral("＝")) || loaded.window->messages != 0)
    state.SkipWithError("Enter gave no result");
  if (boxPaints.paints < rounds || historyPaints.paints < rounds) state.SkipWithError("not painted");
  state.counters["history"] = loaded.state->History.Count();
}
BENCHMARK(EnterToResultPaintedWithFullStores)->Unit(benchmark::kMicrosecond);

// A key typed into the box and the result while typing shown for it: the
// key's own handling, the quiet evaluation of the whole formula (a user
// function, a variable and a string variable from the ends of full stores)
// and the label painted. Should stay under 2 ms.
void KeystrokeWithLiveResultWithFullStores(benchmark::State& state) {
  LoadedWindow loaded;
  if (!loaded.Full()) return state.SkipWithError("the stores are not full");
  auto* box = loaded.window->findChild<QPlainTextEdit*>(QStringLiteral("Txt1"));
  auto* live = loaded.window->findChild<QLabel*>(QStringLiteral("LiveResult"));
  box->setPlainText(QStringLiteral("UF2048(V2046;2)+SIN(0.5)*$S2048+1"));
  box->moveCursor(QTextCursor::End);
  const int history = loaded.state->History.Count(), variables = loaded.state->NumericVariables.Count();
  int round = 0;
  for (auto _ : state) {
    // A digit and then Backspace, so the formula stays the same length.
    const bool digit = ++round % 2 == 1;
    QKeyEvent key(QEvent::KeyPress, digit ? Qt::Key_2 : Qt::Key_Backspace, Qt::NoModifier,
                  digit ? QStringLiteral("2") : QString());
    QApplication::sendEvent(box, &key);
    QCoreApplication::sendPostedEvents();
    live->repaint();
  }
  if (!live->isVisible() || live->text().isEmpty() || loaded.window->messages != 0)
    state.SkipWithError("no result while typing");
  if (loaded.state->History.Count() != history || loaded.state->NumericVariables.Count() != variables)
    state.SkipWithError("typing changed the stores");
}
BENCHMARK(KeystrokeWithLiveResultWithFullStores)->Unit(benchmark::kMicrosecond);

void ResizeLaysOutAllControls(benchmark::State& state) {
  LoadedWindow loaded;
  QWidget* box = loaded.window->Widget(Control::Txt1);
  const QSize sizes[] = {loaded.window->size(), loaded.window->size() + QSize(120, 90)};
  int round = 0, changed = 0;
  for (auto _ : state) {
    const int before = box->width();
    loaded.window->resize(sizes[++round % 2]);
    QApplication::sendPostedEvents(loaded.window.get(), QEvent::Resize);
    changed += box->width() != before;
  }
  if (changed != round) state.SkipWithError("a resize did not lay the controls out");
}
BENCHMARK(ResizeLaysOutAllControls)->Unit(benchmark::kMicrosecond);

}  // namespace
