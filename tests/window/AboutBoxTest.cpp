#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ui/qt/AboutBox.h"
#include "ui/qt/ApplicationIcon.h"

namespace orvel::qt {
namespace {

TEST(AboutBox, TextsColoursAndSizeOfTheDesign) {
  AboutBox box;
  EXPECT_EQ(box.windowTitle(), QStringLiteral("      ORVEL Version 情報"));
  EXPECT_EQ(box.size(), QSize(410, 174));  // 6150 x 2610 twips
  EXPECT_EQ(box.palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x80));
  EXPECT_FALSE(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

  struct Case {
    const char* name;
    const char16_t* text;
    QColor colour;
    int points;
    bool bold;
  };
  for (Case c : {Case{"Lbl_NAME", u"高級関数電卓", QColor(0x80, 0, 0), 18, true},
                 Case{"Lbl_Version", u" ＯＲＶＥＬ for Windows95 Ver 3.00", QColor(0, 0x80, 0), 14, true},
                 Case{"LBL_DATE", u"Update 1996年11月03日", QColor(0, 0x80, 0x80), 9, false}}) {
    auto* label = box.findChild<QLabel*>(QString::fromLatin1(c.name));
    ASSERT_NE(label, nullptr) << c.name;
    EXPECT_EQ(label->text(), QString::fromUtf16(c.text));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), c.colour) << c.name;
    EXPECT_EQ(label->font().pointSize(), c.points) << c.name;
    EXPECT_EQ(label->font().bold(), c.bold) << c.name;
    EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
  }
  EXPECT_EQ(QFontInfo(box.findChild<QLabel*>("Lbl_NAME")->font()).family(), QStringLiteral("IPAPMincho"));
  auto* icon = box.findChild<QLabel*>("Pic_ApplicationIcon");
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->pixmap().isNull());
}

TEST(AboutBox, OkClosesIt) {
  AboutBox box;
  box.show();
  auto* ok = box.findChild<QPushButton*>("Cmd_OK");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), QStringLiteral("了解"));
  EXPECT_TRUE(ok->isDefault());
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_FALSE(box.isVisible());
  EXPECT_EQ(box.result(), QDialog::Accepted);
}

// The icon is painted from the shipped SVG: its body colour lands in the
// middle of the keys' gap and the display's ring is drawn.
TEST(ApplicationIcon, PaintsTheShippedSvg) {
  QImage image = PaintSimpleSvg(QStringLiteral(ORVEL_SOURCE_DATA "/orvel.svg"), 64).toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixelColor(10, 32), QColor(0x24, 0x40, 0x6b));  // the body
  EXPECT_EQ(image.pixelColor(18, 35), QColor(0xe8, 0xed, 0xf5));  // a key
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);                   // outside
  EXPECT_TRUE(PaintSimpleSvg(QStringLiteral("/nonexistent.svg"), 64).isNull());
}

}  // namespace
}  // namespace orvel::qt
