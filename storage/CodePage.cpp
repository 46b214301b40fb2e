#include "storage/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace orvel {

namespace {

// One conversion descriptor per call: conversions run at file edges only.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace

std::u32string DecodeCp932(std::string_view bytes, bool* clean) {
  if (clean) *clean = true;
  std::u32string out;
  Converter converter("UTF-32LE", "CP932");
  if (!converter.Ok()) {
    for (unsigned char c : bytes) out.push_back(c < 0x80 ? c : U'\uFFFD');
    if (clean) *clean = false;
    return out;
  }
  std::vector<char> buffer(bytes.size() * 4 + 16);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    size_t r = iconv(converter.Get(), &in, &inLeft, &outPtr, &outLeft);
    size_t produced = (buffer.size() - outLeft) / 4;
    for (size_t i = 0; i < produced; ++i) {
      uint32_t cp;
      std::memcpy(&cp, buffer.data() + i * 4, 4);
      out.push_back(static_cast<char32_t>(cp));
    }
    if (r == static_cast<size_t>(-1) && (errno == EILSEQ || errno == EINVAL)) {
      // One byte that begins no CP932 character: replace it and go on.
      out.push_back(U'\uFFFD');
      ++in;
      --inLeft;
      if (clean) *clean = false;
      iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

std::string EncodeCp932(std::u32string_view text, bool* clean) {
  if (clean) *clean = true;
  std::string out;
  Converter converter("CP932", "UTF-32LE");
  char buffer[8];
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    uint32_t cp = c;
    char* in = reinterpret_cast<char*>(&cp);
    size_t inLeft = 4;
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    if (!converter.Ok() ||
        iconv(converter.Get(), &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
      out.push_back('?');
      if (clean) *clean = false;
      if (converter.Ok()) iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
      continue;
    }
    out.append(buffer, sizeof buffer - outLeft);
  }
  return out;
}

}  // namespace orvel
