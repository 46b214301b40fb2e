// A PNG reader for the tests, just wide enough for the pictures the plot
// writes (8-bit RGB, not interlaced), checking every chunk's CRC and
// inflating with zlib, so that the encoder is checked by a decoder it does
// not share code with.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvel::testing {

struct DecodedPng {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // Three bytes per pixel, row by row. For example, x=3 and y=3 at width 800 give index (2400 + 3)
  // × 3 = 7209.
  uint8_t* Pixel(int x, int y) { return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3]; }
};

inline std::optional<DecodedPng> DecodePng(const std::string& file) {
  // Reads four bytes as a big-endian number, which is how PNG stores chunk lengths, sizes and
  // CRCs.
  auto be32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(file[at])) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(file[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(file[at + 2])) << 8 | static_cast<uint8_t>(file[at + 3]);
  };
  if (file.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) return std::nullopt;
  DecodedPng png;
  std::string compressed;
  bool ended = false;
  // Each chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC. Reading stops at IEND
  // or when fewer than 12 bytes remain.
  for (size_t at = 8; at + 12 <= file.size() && !ended;) {
    const uint32_t length = be32(at);
    if (at + 12 + length > file.size()) return std::nullopt;
    const std::string type = file.substr(at + 4, 4);
    const auto* typed = reinterpret_cast<const Bytef*>(file.data() + at + 4);
    // The CRC covers the type and the data, hence length + 4 bytes starting at the type.
    if (crc32(0, typed, length + 4) != be32(at + 8 + length)) return std::nullopt;
    if (type == "IHDR") {
      png.width = static_cast<int>(be32(at + 8));
      png.height = static_cast<int>(be32(at + 12));
      // The five header bytes after width and height must match the only form the plot writer
      // produces. Anything else is refused rather than misread.
      if (file.compare(at + 16, 5, std::string("\x08\x02\x00\x00\x00", 5)) != 0) return std::nullopt;
    } else if (type == "IDAT") {
      // Image data may be split over several IDAT chunks; they are joined into a single zlib
      // stream.
      compressed += file.substr(at + 8, length);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  if (!ended || png.width <= 0 || png.height <= 0) return std::nullopt;
  const size_t stride = static_cast<size_t>(png.width) * 3;
  // Each row carries one filter byte in front. For example, width 300 gives 901 bytes a row, and
  // 200 rows give 180200 bytes.
  std::vector<uint8_t> rows((stride + 1) * static_cast<size_t>(png.height));
  uLongf size = rows.size();
  // The data must inflate to exactly that size; a short or long result is refused.
  if (uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(compressed.data()), compressed.size()) != Z_OK ||
      size != rows.size())
    return std::nullopt;
  png.rgb.resize(stride * static_cast<size_t>(png.height));
  for (size_t y = 0; y < static_cast<size_t>(png.height); ++y) {
    const uint8_t filter = rows[y * (stride + 1)];
    for (size_t i = 0; i < stride; ++i) {
      const uint8_t raw = rows[y * (stride + 1) + 1 + i];
      const uint8_t left = i >= 3 ? png.rgb[y * stride + i - 3] : 0;
      const uint8_t up = y > 0 ? png.rgb[(y - 1) * stride + i] : 0;
      // Average and Paeth rows are refused rather than decoded wrongly.
      if (filter > 2) return std::nullopt;  // the writer uses none, Sub and Up
      // Sub adds the byte one pixel to the left, and Up adds the byte above; both are zero at the
      // edges. The sum wraps modulo 256, as PNG requires.
      png.rgb[y * stride + i] = static_cast<uint8_t>(raw + (filter == 1 ? left : filter == 2 ? up : 0));
    }
  }
  return png;
}

}  // namespace orvel::testing
