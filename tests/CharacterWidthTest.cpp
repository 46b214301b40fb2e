/*
 * Checks the two width conversions of engine text: ToHalfWidth turns full-width input into the
 * half-width forms a formula uses, and ToFullWidth widens result text for display. The two are
 * separate tables rather than inverses of each other.
 */
#include <gtest/gtest.h>

#include "engine/CharacterWidth.h"
#include "engine/Text.h"

using namespace orvel;

TEST(CharacterWidth, HalfWidthOfTypicalInput) {
  EXPECT_EQ(ToHalfWidth(U"１２×３"), U"12*3");
  EXPECT_EQ(ToHalfWidth(U"（２＋３）÷４"), U"(2+3)/4");
  // Lenticular brackets become angle brackets, not round ones.
  EXPECT_EQ(ToHalfWidth(U"【１，０００】"), U"<1,000>");
  EXPECT_EQ(ToHalfWidth(U"「ａ」、《Ｚ》『』〔〕ー－※／＾？．　￥￣｜’‘＠＃＄％＆！［］｛｝＜＞＊"),
            U"｢a｣､<Z><><>--*/^?. \\~|'`@#$%&![]{}<>*");
  // Kana, kanji, "＝", the full-width colon and "；" stay as they are.
  EXPECT_EQ(ToHalfWidth(U"高さ＝１：２；ｶ"), U"高さ＝1：2；ｶ");
}

TEST(CharacterWidth, FullWidthOfResults) {
  EXPECT_EQ(ToFullWidth(U"-1,234.5"), U"－１，２３４．５");
  EXPECT_EQ(ToFullWidth(U"&hFF"), U"＆ｈＦＦ");
  EXPECT_EQ(ToFullWidth(U"12:30:00"), U"１２:３０:００");
  EXPECT_EQ(ToFullWidth(U"*/ｰ､｢｣\\~|'` !#$%()[]{}<>+?^@"),
            U"×÷－、「」￥￣｜’‘　！＃＄％（）［］｛｝＜＞＋？＾＠");
  EXPECT_EQ(ToFullWidth(U"=:"), U"=:");
}

TEST(CharacterWidth, TheTablesAreNotInverses) {
  EXPECT_EQ(ToHalfWidth(ToFullWidth(U"*")), U"*");
  // Both the full-width asterisk and the multiplication sign give '*', so the half-width table is
  // many-to-one and cannot be undone exactly.
  EXPECT_EQ(ToHalfWidth(U"＊×"), U"**");
  EXPECT_EQ(ToHalfWidth(U"ー"), U"-");
  EXPECT_EQ(ToFullWidth(U"ｰ"), U"－");
}
