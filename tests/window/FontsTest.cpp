#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>

#include "ui/qt/ControlWidgets.h"

// The design's Windows fonts are drawn with the IPA fonts; a machine without
// them would fall back to some other face, which this catches.
TEST(Fonts, TheDesignFontsAreDrawnWithTheIpaFonts) {
  struct Case {
    const char16_t* design;
    const char* used;
  };
  for (Case c : {Case{u"ＭＳ Ｐゴシック", "IPAPGothic"}, Case{u"ＭＳ Ｐ明朝", "IPAPMincho"}}) {
    QFont font(QString::fromUtf16(c.design));
    font.setPointSizeF(9.75);
    EXPECT_EQ(QFontInfo(font).family().toStdString(), c.used);
  }
}

TEST(Twips, FifteenTwipsToALogicalPixelRounded) {
  using orvel::qt::PixelRectOf;
  EXPECT_EQ(PixelRectOf({870, 1365, 8940, 5310}), QRect(58, 91, 596, 354));
  EXPECT_EQ(PixelRectOf({6390, 1200, 370, 240}), QRect(426, 80, 25, 16));  // 24.67 rounds up
  EXPECT_EQ(PixelRectOf({2180, 0, 250, 7}), QRect(145, 0, 17, 0));         // 145.33 and 16.67
}
