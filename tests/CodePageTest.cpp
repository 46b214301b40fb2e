#include <gtest/gtest.h>

#include <string>

#include "engine/Text.h"
#include "storage/CodePage.h"

using namespace orvel;

TEST(CodePage, RoundTripsBothWays) {
  struct Case {
    std::u32string_view text;
    std::string_view bytes;
  };
  const Case cases[] = {
      {U"\\", "\x5C"},                     // the backslash, not the yen sign
      {U"~", "\x7E"},
      {U"＼", "\x81\x5F"},
      {U"～", "\x81\x60"},                 // full-width tilde, not the wave dash
      {U"￥", "\x81\x8F"},
      {U"＝", "\x81\x81"},
      {U"ｱｲｳｴｵﾟﾞ｡", "\xB1\xB2\xB3\xB4\xB5\xDF\xDE\xA1"},
      {U"ソ表", "\x83\x5C\x95\x5C"},       // second bytes equal to the backslash
      {U"1,234 ＝ 5\r\n", "1,234 \x81\x81 5\r\n"},
      {U"", ""},
  };
  for (const Case& c : cases) {
    bool clean = false;
    EXPECT_EQ(EncodeCp932(c.text, &clean), c.bytes) << ToUtf8(c.text);
    EXPECT_TRUE(clean);
    clean = false;
    EXPECT_EQ(DecodeCp932(c.bytes, &clean), c.text) << ToUtf8(c.text);
    EXPECT_TRUE(clean);
  }
}

TEST(CodePage, BytesOutsideTheCodePageAreReplacedOneByOne) {
  struct Case {
    std::string_view bytes;
    std::u32string_view text;
  };
  const Case cases[] = {
      {"a\x81\nb", U"a\uFFFD\nb"},    // a lead byte without its second byte
      {"\x81", U"\uFFFD"},            // cut off at the end
      {"\xFF\xFE=1", U"\uFFFD\uFFFD=1"},
      {"\x83\x5C\x85", U"ソ\uFFFD"},
  };
  for (const Case& c : cases) {
    bool clean = true;
    EXPECT_EQ(DecodeCp932(c.bytes, &clean), c.text);
    EXPECT_FALSE(clean);
  }
  bool clean = true;
  EXPECT_EQ(EncodeCp932(U"a😀é", &clean), "a??");
  EXPECT_FALSE(clean);
}
