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

// The icon is the desktop entry's SVG, rendered when the program is built:
// the body, the display, a key and the green middle key land where the
// drawing puts them, and every size the window manager may ask for exists.
TEST(ApplicationIcon, IsTheDesktopEntrysSvg) {
  QIcon icon = ApplicationIcon();
  for (int size : {16, 32, 48, 128}) EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
  QImage image = icon.pixmap(64).toImage();
  ASSERT_EQ(image.size(), QSize(64, 64));
  EXPECT_EQ(image.pixelColor(12, 30), QColor(0xa8, 0x20, 0x20));  // the body
  EXPECT_EQ(image.pixelColor(40, 20), QColor(0x00, 0x00, 0x80));  // the display
  EXPECT_EQ(image.pixelColor(19, 32), QColor(0xff, 0xff, 0xc0));  // a key
  EXPECT_EQ(image.pixelColor(32, 43), QColor(0x80, 0xff, 0x80));  // the middle key
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);                   // outside
}

}  // namespace
}  // namespace orvel::qt
