// The window as desktops other than the design's draw it: captions measured
// with the fonts they are drawn in (at 1x here; at 1.5x in the runs CTest
// starts with --window-scale), the layout at the logical dpi, and the text of
// every control with a fixed background under dark and high-contrast
// palettes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "Contrast.h"
#include "TempFolder.h"
#include "engine/Engine.h"
#include "ui/Commands.h"
#include "ui/ControlTable.h"
#include "ui/Keyboard.h"
#include "ui/Layout.h"
#include "ui/StartProgram.h"
#include "ui/qt/AboutBox.h"
#include "ui/qt/CaptionFit.h"
#include "ui/qt/ControlWidgets.h"
#include "ui/qt/FileForm.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/QtText.h"
#include "ui/qt/SaveAndExitDialog.h"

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

class WindowLookTest : public orvel::testing::TempFolderTest {
 protected:
  WindowLookTest() : TempFolderTest("orvel-look") {}

  void SetUp() override {
    TempFolderTest::SetUp();
    settings_ = std::make_unique<SettingsFile>(folder_ / "ORVEL.INI");
    settings_->Write(U"SOUND", U"SOUND_SW", U"OFF");
    settings_->Write(U"PARAMATER", U"WINPOSITION", U"FRE");
  }
  void TearDown() override {
    window_.reset();
    TempFolderTest::TearDown();
  }
  void Start() {
    window_ = std::make_unique<QuietWindow>(state_, *settings_);
    StartProgram(state_, *window_, *settings_);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QApplication::processEvents();  // the captions are fitted once the window is asked for
  }
  QWidget* Find(const char* name) const { return window_->findChild<QWidget*>(QString::fromLatin1(name)); }

  // Every caption of the window, shown or hidden, against its control.
  void ExpectEveryCaptionFits(const char* when) {
    int measured = 0;
    for (QWidget* widget : window_->findChildren<QWidget*>()) {
      if (CaptionOf(*widget).isEmpty()) continue;
      ++measured;
      CaptionMeasure m = MeasureCaption(*widget, widget->font());
      auto show = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
      };
      EXPECT_TRUE(m.fits) << widget->objectName().toStdString() << " \"" << CaptionOf(*widget).toStdString()
                          << "\" " << when << ": text " << show(m.text) << " ink " << show(m.ink) << " in room "
                          << show(m.room) << " of " << show(m.bounds) << " at " << widget->font().pointSizeF()
                          << " pt";
      // Nor does a control stacked above it cover any of its ink.
      const QObjectList& siblings = widget->parentWidget()->children();
      for (qsizetype i = siblings.indexOf(widget) + 1; i < siblings.size(); ++i) {
        auto* above = qobject_cast<QWidget*>(siblings[i]);
        if (!above || above->isHidden()) continue;
        EXPECT_FALSE(above->geometry().intersects(m.ink.translated(widget->pos())))
            << widget->objectName().toStdString() << " \"" << CaptionOf(*widget).toStdString() << "\" " << when
            << ": covered by " << above->objectName().toStdString();
      }
    }
    EXPECT_GT(measured, 120) << when;
  }

  CalculatorState state_;
  std::unique_ptr<SettingsFile> settings_;
  std::unique_ptr<QuietWindow> window_;
};

// The strongest contrast between the background and any pixel drawn on it:
// the text's own colour where there is text.
double TextContrast(const QImage& image, QColor background) {
  double best = 1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) best = std::max(best, Contrast(image.pixelColor(x, y), background));
  return best;
}

// A dark desktop palette (qt6ct's "darker" and Adwaita dark are of this
// kind), and an inverse high-contrast one: yellow and white on black.
QPalette DesktopPalette(QColor window, QColor base, QColor text) {
  QPalette palette;
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, window);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, window);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
  palette.setColor(QPalette::HighlightedText, Qt::black);
  return palette;
}

// The colour most pixels of an image have.
QColor CommonestColour(const QImage& image) {
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  auto commonest = std::max_element(counts.begin(), counts.end(),
                                    [](const auto& a, const auto& b) { return a.second < b.second; });
  return commonest == counts.end() ? QColor() : QColor::fromRgb(commonest->first);
}

}  // namespace

// Every state that changes a caption: the modes, the display settings, the
// function groups, the panels' other views and the keyboard's second set.
TEST_F(WindowLookTest, EveryCaptionFitsItsControl) {
  Start();
  ExpectEveryCaptionFits("at the start");
  for (int step = 0; step < 3; ++step) {
    StepCalcMode(state_, *window_);
    ExpectEveryCaptionFits("after a mode step");
  }
  for (int index = 0; index < 8; ++index) {
    PressDisplayButton(state_, *window_, *settings_, index, U"");
    ExpectEveryCaptionFits("after a display button");
  }
  for (int digits = 0; digits < 16; ++digits) {
    PressDigitButton(state_, *window_, *settings_, 1);
    ExpectEveryCaptionFits("at a digit count");
  }
  for (int group = 0; group < 10; ++group) {
    StepFunctionGroup(state_, *window_, +1);
    ExpectEveryCaptionFits("at a function group");
  }
  ClickFunctionLabel(state_, *window_);
  ClickVariableLabel(state_, *window_);
  PressAngleButton(state_, *window_, *settings_, U"");
  ExpectEveryCaptionFits("in the other views");
  for (int i = 0; i < kKeyCount; ++i)
    if (kKeys[static_cast<size_t>(i)].caption == U"切替") PressKey(state_, *window_, i);
  ASSERT_TRUE(state_.AlternateKeyCaptions);
  ExpectEveryCaptionFits("with the keyboard's second captions");
}

// The mode label wraps one character a line, as the labels of the lower band.
TEST_F(WindowLookTest, TheModeLabelWrapsOneCharacterALine) {
  Start();
  auto* label = static_cast<QLabel*>(Find("Lbl2"));
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->wordWrap());
  CaptionMeasure m = MeasureCaption(*label, label->font());
  EXPECT_GE(m.text.height(), 5 * QFontMetrics(label->font()).ascent()) << "five characters, five lines";
}

// Twips are logical inches: at 144 dpi the window and every control are half
// as large again as at 96 dpi, and never smaller than the design.
TEST_F(WindowLookTest, TheLayoutFollowsTheLogicalDpi) {
  Start();
  // The runs at 1.5 times are what they say.
  if (const char* dpi = std::getenv("QT_FONT_DPI")) {
    EXPECT_EQ(window_->logicalDpiX(), std::atoi(dpi));
  }
  if (const char* factor = std::getenv("QT_SCALE_FACTOR")) {
    EXPECT_DOUBLE_EQ(window_->devicePixelRatioF(), std::atof(factor));
  }
  const double twipsPerPixel = 1440.0 / window_->logicalDpiX();
  EXPECT_EQ(window_->size(), QSize(TwipsToPixels(kMainWindow.clientWidth, twipsPerPixel),
                                   TwipsToPixels(kMainWindow.clientHeight, twipsPerPixel)));
  EXPECT_EQ(window_->minimumSize(), window_->size());
  EXPECT_EQ(Find("Txt1")->geometry(), PixelRectOf(RowOf(Control::Txt1).rect, twipsPerPixel));
  EXPECT_EQ(Find("KEY(0)")->geometry().size(),
            PixelRectOf({0, 0, kKeys[0].width, kKeys[0].height}, twipsPerPixel).size());
  // The keyboard setting's height is the least: the keys never cover the box.
  window_->resize(window_->width(), window_->height() / 2);
  QApplication::processEvents();
  EXPECT_GE(Find("Frm2")->y(), Find("Txt1")->geometry().bottom());
}

// Where the design fixes a background it fixes the text colour with it; a
// dark desktop palette would otherwise draw light text on light yellow.
TEST_F(WindowLookTest, TextOnFixedBackgroundsShowsUnderDarkAndHighContrastPalettes) {
  const QPalette system = QApplication::palette();
  const QPalette palettes[] = {
      DesktopPalette(QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x2a, 0x2a), QColor(0xee, 0xee, 0xee)),
      DesktopPalette(Qt::black, Qt::black, Qt::yellow)};
  for (const QPalette& palette : palettes) {
    QApplication::setPalette(palette);
    Start();
    window_->SetInputText(U"1+2 ＝ 3");
    std::vector<std::u32string> rows = {U"1+2 ＝ 3", U"SIN(PI/6)"};
    window_->ShowRows(Panel::List2, rows);
    window_->ShowRows(Panel::List3, rows);
    window_->ShowRows(Panel::List4, rows);
    QApplication::processEvents();
    int checked = 0;
    for (size_t i = 0; i < kControlCount; ++i) {
      const ControlRow& spec = kControls[i];
      if (!spec.background || spec.kind == ControlKind::Frame || spec.kind == ControlKind::Shape) continue;
      QWidget* widget = Find(std::string(spec.name).c_str());
      ASSERT_NE(widget, nullptr) << spec.name;
      QImage image;
      QColor background;
      if (auto* list = qobject_cast<QAbstractScrollArea*>(widget)) {
        image = list->viewport()->grab().toImage();
        background = widget->palette().color(QPalette::Base);
      } else {
        if (CaptionOf(*widget).isEmpty()) continue;  // the voice indicator: no text
        image = widget->grab(widget->contentsRect()).toImage();
        background = widget->palette().color(QPalette::Window);
      }
      EXPECT_EQ(background, ColorFromBgr(*spec.background)) << spec.name;
      // Lbl1's red on yellow in radians is the design's own pair (3.8:1);
      // no palette has a say in it.
      const double needed = spec.name == "Lbl1" ? 3.7 : 4.5;
      EXPECT_GE(TextContrast(image, background), needed) << spec.name;
      ++checked;
    }
    EXPECT_GE(checked, 10);
    window_.reset();
  }
  QApplication::setPalette(system);
}

// Every text a dialog draws straight on its background (labels, check
// boxes) lies on that background, with no band of the desktop's button
// colour under it, and reads on it at 4.5:1: the dialogs that fix their
// background (save and exit, About) and the file dialog, which follows the
// desktop, under the light palette, a dark one and a high-contrast one
// whose buttons are black.
TEST_F(WindowLookTest, DialogTextReadsOnTheDialogsBackgroundInEveryPalette) {
  const QPalette system = QApplication::palette();
  const std::pair<const char*, QPalette> palettes[] = {
      {"light", system},
      {"dark", DesktopPalette(QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x2a, 0x2a), QColor(0xee, 0xee, 0xee))},
      {"high contrast", DesktopPalette(Qt::black, Qt::black, Qt::yellow)}};
  for (const auto& [paletteName, palette] : palettes) {
    QApplication::setPalette(palette);
    SaveAndExitDialog saveAndExit({true, false, true}, nullptr);
    AboutBox about;
    FileForm files;
    for (QDialog* dialog : std::initializer_list<QDialog*>{&saveAndExit, &about, &files}) {
      dialog->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
      const QImage picture = dialog->grab().toImage();
      // The picture is in device pixels (1.25 or 1.5 of the logical ones in
      // the scaled runs).
      const qreal ratio = picture.devicePixelRatio();
      auto inPicture = [ratio](const QRect& logical) {
        return QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio).toRect();
      };
      const QColor background = dialog->palette().color(QPalette::Window);
      int checked = 0;
      for (QWidget* child : dialog->findChildren<QWidget*>()) {
        QRect text;
        if (auto* box = qobject_cast<QCheckBox*>(child)) {
          QStyleOptionButton option;
          option.initFrom(box);
          option.text = box->text();
          text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        } else if (auto* label = qobject_cast<QLabel*>(child); label && !label->text().isEmpty()) {
          text = label->contentsRect();
        } else {
          continue;
        }
        if (!child->isVisible()) continue;
        const QRect place = QRect(child->mapTo(dialog, QPoint(0, 0)), child->size());
        const std::string where =
            std::string(paletteName) + " " + dialog->objectName().toStdString() + " " + child->objectName().toStdString();
        EXPECT_EQ(CommonestColour(picture.copy(inPicture(place))), background) << where;
        // Against what lies under the text, whatever that is.
        const QImage words = picture.copy(inPicture(text.translated(place.topLeft())));
        EXPECT_GE(TextContrast(words, CommonestColour(words)), 4.5) << where;
        ++checked;
      }
      EXPECT_GE(checked, 3) << dialog->objectName().toStdString();
      dialog->hide();
    }
  }
  QApplication::setPalette(system);
}
