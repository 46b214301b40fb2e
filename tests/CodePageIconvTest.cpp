// The code page tables against the C library's own CP932 converter, over
// every byte pair and every character.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "storage/CodePage.h"

namespace orvel {
namespace {

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (Ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all it can; at a byte sequence it cannot convert, stops there
  // and says how many input bytes were taken.
  size_t Convert(std::string_view in, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* from = const_cast<char*>(in.data());
    size_t fromLeft = in.size();
    char buffer[64];
    char* to = buffer;
    size_t toLeft = sizeof buffer;
    iconv(cd_, &from, &fromLeft, &to, &toLeft);
    out.assign(buffer, sizeof buffer - toLeft);
    return in.size() - fromLeft;
  }

 private:
  iconv_t cd_;
};

// What iconv makes of the bytes, reading on after a byte it cannot take
// with U+FFFD in its place.
std::u32string DecodeWithIconv(Iconv& decoder, std::string_view bytes, bool& clean) {
  std::u32string text;
  clean = true;
  while (!bytes.empty()) {
    std::string made;
    size_t taken = decoder.Convert(bytes, made);
    for (size_t i = 0; i + 4 <= made.size(); i += 4) {
      char32_t c;
      std::memcpy(&c, made.data() + i, 4);
      text.push_back(c);
    }
    bytes.remove_prefix(taken);
    if (!bytes.empty()) {
      text.push_back(U'\uFFFD');
      clean = false;
      bytes.remove_prefix(1);
    }
  }
  return text;
}

TEST(CodePageAgainstIconv, DecodesEveryByteAndBytePairAlike) {
  Iconv decoder("UTF-32LE", "CP932");
  ASSERT_TRUE(decoder.Ok());
  int valid = 0;
  for (int first = 0; first < 256; ++first) {
    for (int second = -1; second < 256; ++second) {
      std::string bytes(1, static_cast<char>(first));
      if (second >= 0) bytes.push_back(static_cast<char>(second));
      bool cleanByIconv = false, clean = false;
      std::u32string expected = DecodeWithIconv(decoder, bytes, cleanByIconv);
      std::u32string decoded = DecodeCp932(bytes, &clean);
      ASSERT_EQ(decoded, expected) << std::hex << first << " " << second;
      ASSERT_EQ(clean, cleanByIconv) << std::hex << first << " " << second;
      valid += clean && decoded.size() == 1;
    }
  }
  // 128 ASCII and 63 half-width kana bytes alone, and the two-byte characters.
  EXPECT_GT(valid, 128 + 63 + 9000);
}

TEST(CodePageAgainstIconv, EncodesEveryCharacterAlike) {
  Iconv encoder("CP932", "UTF-32LE");
  ASSERT_TRUE(encoder.Ok());
  int held = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string expected;
    bool takes = encoder.Convert(std::string_view(reinterpret_cast<const char*>(&c), 4), expected) == 4;
    if (!takes) expected = "?";
    bool clean = false;
    ASSERT_EQ(EncodeCp932(std::u32string(1, c), &clean), expected) << std::hex << static_cast<uint32_t>(c);
    ASSERT_EQ(clean, takes) << std::hex << static_cast<uint32_t>(c);
    held += takes;
  }
  EXPECT_GT(held, 9000);
}

}  // namespace
}  // namespace orvel
