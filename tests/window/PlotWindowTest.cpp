// The plot window's wiring on the offscreen platform: Ctrl+G and the box's
// context menu open it for the box's formulas, its curves come from the
// quiet evaluation (nothing recorded or made), the wheel zooms, a drag pans,
// the pointer's value is shown, the picture is copied and saved as PNG and
// SVG, and it follows the palette and names itself for a reader.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <memory>

#include "ProgramRun.h"
#include "TempFolder.h"
#include "ui/StartProgram.h"
#include "ui/qt/InputBox.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/PlotWindow.h"

using namespace orvel;
using namespace orvel::qt;

namespace {

class QuietWindow : public MainWindow {
 public:
  using MainWindow::MainWindow;
  void ShowMessage(std::u32string_view text) override { messages.emplace_back(text); }
  bool AskYesNo(std::u32string_view) override { return false; }
  std::vector<std::u32string> messages;
};

class PlotWindowTest : public orvel::testing::TempFolderTest {
 protected:
  PlotWindowTest() : TempFolderTest("orvel-plot-window") {}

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

  InputBox* Box() const { return window_->findChild<InputBox*>(QStringLiteral("Txt1")); }
  PlotWindow* Plot() const { return window_->findChild<PlotWindow*>(QStringLiteral("PlotWindow")); }
  QWidget* Canvas() const { return Plot()->findChild<QWidget*>(QStringLiteral("PlotCanvas")); }

  // The formulas into the box, as a paste puts them, and the plot opened.
  PlotWindow* OpenPlot(const QString& formulas) {
    // Back in the main window, as a user comes back to type.
    if (Plot()) Plot()->close();
    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    Box()->setPlainText(formulas);
    QTest::keyClick(Box(), Qt::Key_G, Qt::ControlModifier);
    PlotWindow* plot = Plot();
    EXPECT_NE(plot, nullptr);
    if (plot) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(plot));
    }
    return plot;
  }

  CalculatorState state_;
  std::unique_ptr<SettingsFile> settings_;
  std::unique_ptr<QuietWindow> window_;
};

TEST_F(PlotWindowTest, CtrlGDrawsEveryLineOfTheBoxAndChangesNothing) {
  QTest::keyClicks(Box(), QStringLiteral("A=2"));
  QTest::keyClick(Box(), Qt::Key_Return);
  const int history = state_.History.Count(), variables = state_.NumericVariables.Count();
  PlotWindow* plot = OpenPlot(QStringLiteral("SIN(X)\nA*X ＝ 4.\n\n1/X"));
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(plot->Formulas(), (std::vector<std::u32string>{U"SIN(X)", U"A*X ＝ 4.", U"1/X"}));
  EXPECT_EQ(plot->windowTitle(), QStringLiteral("グラフ: SIN(X)、A*X ＝ 4.、1/X"));
  const auto& curves = plot->Curves();
  ASSERT_EQ(curves.size(), 3u);
  EXPECT_EQ(plot->View().x, (plot::Range{-10, 10}));
  for (const plot::Sample& s : curves[0].curve.samples) EXPECT_EQ(*s.y, std::sin(s.x)) << s.x;
  for (const plot::Sample& s : curves[1].curve.samples) EXPECT_EQ(*s.y, 2 * s.x) << s.x;
  const std::vector<plot::Sample>& pole = curves[2].curve.samples;  // 1/X: no line across 0
  for (size_t i = 1; i < pole.size(); ++i) {
    if (pole[i].joined) {
      EXPECT_TRUE(pole[i - 1].x > 0 || pole[i].x < 0) << pole[i].x;
    }
  }
  EXPECT_EQ(state_.History.Count(), history);
  EXPECT_EQ(state_.NumericVariables.Count(), variables);
  EXPECT_EQ(state_.NumericVariables.Find(U"X"), 0);
  EXPECT_TRUE(window_->messages.empty());

  // Degrees: the first view spans a turn either side.
  state_.Settings.AngleMode = AngleMode::Degrees;
  plot = OpenPlot(QStringLiteral("COS(X)"));
  EXPECT_EQ(plot->View().x, (plot::Range{-360, 360}));
  EXPECT_EQ(plot->Curves().size(), 1u);
}

TEST_F(PlotWindowTest, TheContextMenuOpensThePlotAndSwitchesTheLiveResult) {
  Box()->setPlainText(QStringLiteral("X^2"));
  std::unique_ptr<QMenu> menu(Box()->BuildContextMenu(QPoint(5, 5)));
  QAction* draw = menu->findChild<QAction*>(QStringLiteral("PlotFormulas"));
  QAction* live = menu->findChild<QAction*>(QStringLiteral("ShowLiveResult"));
  ASSERT_NE(draw, nullptr);
  ASSERT_NE(live, nullptr);
  EXPECT_TRUE(live->isChecked());
  draw->trigger();
  ASSERT_NE(Plot(), nullptr);
  EXPECT_TRUE(Plot()->isVisible());
  EXPECT_EQ(Plot()->Formulas(), (std::vector<std::u32string>{U"X^2"}));
  live->trigger();
  EXPECT_FALSE(state_.Settings.LiveResult);
  EXPECT_EQ(settings_->Read(U"PARAMATER", U"LIVERESULT", U"", 3), U"OFF");
}

// The first view and the value under a point a quarter across and halfway down the plot area are
// taken before any input, so each later check compares against them through plot::ValueOf.
TEST_F(PlotWindowTest, TheWheelZoomsTheDragPansAndThePointerTellsTheValue) {
  PlotWindow* plot = OpenPlot(QStringLiteral("SIN(X)"));
  ASSERT_NE(plot, nullptr);
  plot->Curves();
  const plot::View first = plot->View();
  const plot::PixelRect area = plot->Area();
  const QPointF at(area.left + area.width * 0.25, area.top + area.height * 0.5);
  const plot::Point under = plot::ValueOf(first, area, {at.x(), at.y()});

  // An angle delta of (0, 120) is one notch of the wheel away from the user. The x span is
  // multiplied by kWheelNotchFactor, and the x value under the pointer stays within 1e-6 of where
  // it was.
  QWheelEvent wheel(at, Canvas()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(Canvas(), &wheel);
  EXPECT_NEAR(plot->View().x.Span(), first.x.Span() * plot::kWheelNotchFactor, 1e-9);
  const plot::Point still = plot::ValueOf(plot->View(), plot->Area(), {at.x(), at.y()});
  EXPECT_NEAR(still.x, under.x, 1e-6);

  // Presses and releases carry LeftButton as the event's button, and moves carry NoButton. The
  // held buttons come separately in `buttons`, which is how a move tells a drag from a hover.
  auto mouse = [this](QEvent::Type type, QPointF point, Qt::MouseButtons buttons) {
    QMouseEvent event(type, point, Canvas()->mapToGlobal(point), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(Canvas(), &event);
  };
  // What is grabbed stays under the pointer.
  const plot::Point grabbed = plot::ValueOf(plot->View(), plot->Area(), {at.x(), at.y()});
  // The drag goes 40 pixels right and 25 up. The value grabbed at `at` must then lie under `to` on
  // both axes, so the pan follows the pointer exactly.
  const QPointF to = at + QPointF(40, -25);
  mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
  mouse(QEvent::MouseMove, to, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
  const plot::Point held = plot::ValueOf(plot->View(), plot->Area(), {to.x(), to.y()});
  EXPECT_NEAR(held.x, grabbed.x, 1e-6);
  EXPECT_NEAR(held.y, grabbed.y, 1e-6);

  // A move with no button held only hovers. The pointer label then starts with X formatted with
  // 'g' and 6 significant digits and names each curve's value.
  mouse(QEvent::MouseMove, at, Qt::NoButton);
  const QString pointer = plot->findChild<QLabel*>(QStringLiteral("PlotPointer"))->text();
  const plot::Point value = plot::ValueOf(plot->View(), plot->Area(), {at.x(), at.y()});
  EXPECT_TRUE(pointer.startsWith(QStringLiteral("X = %1").arg(value.x, 0, 'g', 6))) << pointer.toStdString();
  EXPECT_TRUE(pointer.contains(QStringLiteral("SIN(X) = "))) << pointer.toStdString();

  // The button brings the first view back; the keyboard zooms too.
  plot->findChild<QPushButton*>(QStringLiteral("PlotReset"))->click();
  EXPECT_EQ(plot->View(), first);
  // The Minus key zooms out by one notch, the inverse of the wheel step: the span is divided by
  // the factor instead of multiplied.
  QTest::keyClick(Canvas(), Qt::Key_Minus);
  EXPECT_NEAR(plot->View().x.Span(), first.x.Span() / plot::kWheelNotchFactor, 1e-9);
}

// The share of pixels near a colour.
double Ink(const QImage& image, QColor colour) {
  // A pixel counts when each of its red, green and blue channels is within 39 of the colour's. The
  // result is a share of all pixels, so the 0.002 thresholds below ask for at least one pixel in
  // 500 to be of that ink.
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      count += std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
               std::abs(c.blue() - colour.blue()) < 40;
    }
  return static_cast<double>(count) / (image.width() * image.height());
}

// Two curves are drawn so that the second curve's colour, curves[1], can be looked for in the
// saved PNG.
TEST_F(PlotWindowTest, ThePictureIsCopiedAndSavedAsPngAndSvg) {
  PlotWindow* plot = OpenPlot(QStringLiteral("SIN(X)\nCOS(X)"));
  ASSERT_NE(plot, nullptr);
  plot->CopyPicture();
  const QImage copied = QGuiApplication::clipboard()->image();
  // The clipboard image is in device pixels. A 600x400 canvas at a device pixel ratio of 1.5 must
  // copy as 900x600.
  const QSize pixels = (QSizeF(Canvas()->size()) * Canvas()->devicePixelRatioF()).toSize();
  EXPECT_EQ(copied.size(), pixels);

  const QString png = QString::fromStdString((folder_ / "plot.png").string());
  // SaveAs returns an empty optional on success, and the file's extension picks the format.
  EXPECT_FALSE(plot->SaveAs(png).has_value());
  QImage saved(png);
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), pixels);
  // The PNG is checked for the curve colours that ColoursOn gives for a white ground with black
  // text.
  const plot::PlotColours colours = plot::ColoursOn(plot::Rgb{255, 255, 255}, plot::Rgb{0, 0, 0});
  EXPECT_GT(Ink(saved, QColor(colours.curves[1].r, colours.curves[1].g, colours.curves[1].b)), 0.002);

  const QString svg = QString::fromStdString((folder_ / "plot.svg").string());
  EXPECT_FALSE(plot->SaveAs(svg).has_value());
  QSvgRenderer renderer(svg);
  EXPECT_TRUE(renderer.isValid());
  const std::string text = orvel::testing::Slurp(folder_ / "plot.svg");
  // The legend's label must be an SVG text element, and no embedded raster image may appear, so
  // the file holds drawn shapes rather than a picture.
  EXPECT_NE(text.find(">COS(X)</text>"), std::string::npos);
  EXPECT_EQ(text.find("<image"), std::string::npos);

  // An extension SaveAs does not handle returns a value, and no file is left behind.
  EXPECT_TRUE(plot->SaveAs(QString::fromStdString((folder_ / "plot.gif").string())).has_value());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "plot.gif"));
}

TEST_F(PlotWindowTest, FollowsThePaletteAndIsNamedForAReader) {
  PlotWindow* plot = OpenPlot(QStringLiteral("X^2"));
  ASSERT_NE(plot, nullptr);
  // Only Base and Text change. The corner pixel of the rendered picture must take the new Base,
  // and the curves must use the colours ColoursOn derives from those two.
  QPalette dark = plot->palette();
  dark.setColor(QPalette::Base, QColor(30, 30, 34));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  plot->setPalette(dark);
  const QImage picture = plot->Picture();
  EXPECT_EQ(picture.pixelColor(2, 2), QColor(30, 30, 34));
  const plot::PlotColours colours = plot::ColoursOn(plot::Rgb{30, 30, 34}, plot::Rgb{230, 230, 230});
  EXPECT_GT(Ink(picture, QColor(colours.curves[0].r, colours.curves[0].g, colours.curves[0].b)), 0.002);
  // Bright curves on the dark ground.
  EXPECT_GT(colours.curves[0].r + colours.curves[0].g + colours.curves[0].b, 400);

  EXPECT_EQ(plot->accessibleName(), QStringLiteral("グラフ"));
  EXPECT_EQ(Canvas()->accessibleName(), QStringLiteral("グラフの図"));
  EXPECT_TRUE(Canvas()->accessibleDescription().contains(QStringLiteral("X^2"))) << Canvas()->accessibleDescription().toStdString();
  for (QPushButton* button : plot->findChildren<QPushButton*>()) {
    EXPECT_FALSE(button->accessibleName().isEmpty()) << button->objectName().toStdString();
    // No '&' may appear in a button's accessible name, so a mnemonic marker is never read aloud.
    EXPECT_FALSE(button->accessibleName().contains(QLatin1Char('&')));
  }
  auto* pointer = plot->findChild<QLabel*>(QStringLiteral("PlotPointer"));
  // The pointer label's accessible name equals its shown text, so a reader speaks the same value
  // the label displays.
  QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(pointer);
  ASSERT_NE(spoken, nullptr);
  EXPECT_EQ(spoken->text(QAccessible::Name), pointer->text());
}

// The terminal's picture read by Qt's own PNG reader: the program's encoder
// and the library agree.
TEST_F(PlotWindowTest, TheTerminalsPngReadsInQt) {
  const std::string file = (folder_ / "t.png").string();
  // Orvel runs the program from the command line in its own process. Exit status 0 is required,
  // with its error output shown on failure, before the file is read.
  orvel::testing::ProgramRun run = orvel::testing::Orvel("--plot 'X^3-X' --from -2 --to 2 --output " + file);
  ASSERT_EQ(run.status, 0) << run.err;
  QImage image(QString::fromStdString(file));
  ASSERT_FALSE(image.isNull());
  // The terminal's picture must be 800x500 and contain the given curve colour in at least the same
  // share as the window's.
  EXPECT_EQ(image.size(), QSize(800, 500));
  EXPECT_GT(Ink(image, QColor(31, 95, 191)), 0.002);
}

}  // namespace
