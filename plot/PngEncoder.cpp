/*
 * Builds a PNG file from RGB rows: EncodePng writes the signature and IHDR, filters each row,
 * compresses all the filtered rows through ZlibStream into one IDAT chunk, and ends with IEND.
 * Deflate writes a single fixed-Huffman block through BitWriter, finding back-references through
 * the hash table `head` and the chain array `previous`. Each chunk carries its length and a Crc32
 * over its type and data.
 */
#include "plot/PngEncoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace orvel::plot {

namespace {

// Bits go into each byte from its lowest bit on, as deflate writes them.
class BitWriter {
 public:
  // Between calls buffer_ holds fewer than 8 pending bits, the low ones written first; every whole
  // byte goes to out_ at once.
  explicit BitWriter(std::string& out) : out_(out) {}
  void Bits(uint32_t value, int count) {
    buffer_ |= static_cast<uint64_t>(value) << filled_;
    filled_ += count;
    while (filled_ >= 8) {
      out_.push_back(static_cast<char>(buffer_ & 0xFF));
      buffer_ >>= 8;
      filled_ -= 8;
    }
  }
  // A Huffman code goes first bit first, the reverse of a number's order.
  void Code(uint32_t code, int length) {
    uint32_t reversed = 0;
    // E.g. code 110 of length 3 becomes 011, so the code's highest bit is the first one written.
    for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
    Bits(reversed, length);
  }
  void Flush() {
    if (filled_ > 0) Bits(0, 8 - filled_);
  }

 private:
  std::string& out_;
  uint64_t buffer_ = 0;
  int filled_ = 0;
};

// Deflate's length codes 257 to 285 as base length and extra bit count; the distance tables give
// the same for the 30 distance codes.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The fixed literal/length code of deflate.
void WriteSymbol(BitWriter& bits, int symbol) {
  if (symbol < 144) bits.Code(0x30 + symbol, 8);
  else if (symbol < 256) bits.Code(0x190 + symbol - 144, 9);
  else if (symbol < 280) bits.Code(symbol - 256, 7);
  else bits.Code(0xC0 + symbol - 280, 8);
}

void WriteMatch(BitWriter& bits, int length, int distance) {
  // Searches down for the largest base not above the length: length 12 stops at index 8 (base 11),
  // giving symbol 265 and one extra bit holding 1.
  int code = 28;
  while (kLengthBase[code] > length) --code;
  WriteSymbol(bits, 257 + code);
  bits.Bits(static_cast<uint32_t>(length - kLengthBase[code]), kLengthExtra[code]);
  int d = 29;
  while (kDistanceBase[d] > distance) --d;
  bits.Code(static_cast<uint32_t>(d), 5);
  bits.Bits(static_cast<uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

constexpr int kWindow = 32768;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
// Compares at most this many earlier places for each position, which bounds the time on repetitive
// input at the cost of some longer matches.
constexpr int kChain = 48;
constexpr int kHashBits = 15;

// Hashes the three bytes a match must share into kHashBits bits, one slot of `head` each.
uint32_t HashAt(const unsigned char* p) {
  return ((static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]) * 2654435761u) >>
         (32 - kHashBits);
}

// One final block with the fixed codes; matches found greedily through
// chains of earlier places with the same three bytes.
std::string Deflate(std::string_view data) {
  std::string out;
  BitWriter bits(out);
  bits.Bits(1, 1);  // the last block
  bits.Bits(1, 2);  // fixed Huffman codes
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  const int size = static_cast<int>(data.size());
  // head[h] is the latest position with hash h; previous[p % kWindow] is the position before p
  // with the same hash; -1 ends a chain.
  std::vector<int> head(1u << kHashBits, -1), previous(kWindow, -1);
  auto insert = [&](int at) {
    if (at + kMinMatch > size) return;
    const uint32_t hash = HashAt(bytes + at);
    previous[static_cast<size_t>(at % kWindow)] = head[hash];
    head[hash] = at;
  };
  int at = 0;
  while (at < size) {
    int bestLength = 0, bestDistance = 0;
    if (at + kMinMatch <= size) {
      const int limit = std::min(kMaxMatch, size - at);
      int candidate = head[HashAt(bytes + at)];
      // A candidate further back than the window cannot be coded as a distance, so the walk stops
      // there.
      for (int chain = 0; candidate >= 0 && at - candidate <= kWindow && chain < kChain; ++chain) {
        int length = 0;
        while (length < limit && bytes[candidate + length] == bytes[at + length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestDistance = at - candidate;
          // A match as long as `limit` cannot be beaten, so the chain walk ends.
          if (length == limit) break;
        }
        const int before = previous[static_cast<size_t>(candidate % kWindow)];
        if (before >= candidate) break;  // the slot was taken by a later place
        candidate = before;
      }
    }
    if (bestLength >= kMinMatch) {
      WriteMatch(bits, bestLength, bestDistance);
      // Every covered position is entered, so later searches can start matches inside this one.
      for (int i = 0; i < bestLength; ++i) insert(at + i);
      at += bestLength;
    } else {
      WriteSymbol(bits, bytes[at]);
      insert(at);
      ++at;
    }
  }
  // Symbol 256 ends the block; Flush then pads the last byte with zero bits.
  WriteSymbol(bits, 256);
  bits.Flush();
  return out;
}

void AppendBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// A chunk is its data length, type, data and a CRC over type and data but not the length.
void AppendChunk(std::string& out, std::string_view type, std::string_view data) {
  AppendBigEndian(out, static_cast<uint32_t>(data.size()));
  std::string typed(type);
  typed += data;
  out += typed;
  AppendBigEndian(out, Crc32(typed));
}

// The filter of a row that leaves the smallest sum of its bytes taken as
// signed numbers: none, the left neighbour's difference or the upper's.
void AppendFilteredRow(std::string& out, const uint8_t* row, const uint8_t* above, size_t length) {
  std::array<std::string, 3> tried;
  std::array<long, 3> cost{};
  // Each candidate row keeps its filter byte in front, so the cheapest is appended as it is;
  // min_element gives ties to the lower filter.
  for (int filter = 0; filter < 3; ++filter) {
    std::string& line = tried[static_cast<size_t>(filter)];
    line.resize(length + 1);
    line[0] = static_cast<char>(filter);
    for (size_t i = 0; i < length; ++i) {
      uint8_t predicted = 0;
      // Before the fourth byte there is no left pixel, and on the first row no row above, so both
      // filters predict 0 there.
      if (filter == 1 && i >= 3) predicted = row[i - 3];
      if (filter == 2 && above) predicted = above[i];
      const auto value = static_cast<uint8_t>(row[i] - predicted);
      line[i + 1] = static_cast<char>(value);
      // Read as signed, 0xFF costs 1 rather than 255, so small changes either way count as small.
      cost[static_cast<size_t>(filter)] += std::abs(static_cast<int8_t>(value));
    }
  }
  out += tried[static_cast<size_t>(std::min_element(cost.begin(), cost.end()) - cost.begin())];
}

}  // namespace

uint32_t Crc32(std::string_view bytes, uint32_t crc) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Inverting on entry and exit lets an earlier result passed as `crc` continue the CRC over more
  // bytes.
  crc = ~crc;
  for (char byte : bytes) crc = table[(crc ^ static_cast<uint8_t>(byte)) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t Adler32(std::string_view bytes) {
  uint32_t a = 1, b = 0;
  for (char byte : bytes) {
    a = (a + static_cast<uint8_t>(byte)) % 65521;
    b = (b + a) % 65521;
  }
  // Both sums stay below 65521; empty input gives 1.
  return b << 16 | a;
}

std::string ZlibStream(std::string_view bytes) {
  std::string out("\x78\x01", 2);  // deflate with a 32 KB window, no dictionary
  out += Deflate(bytes);
  AppendBigEndian(out, Adler32(bytes));
  return out;
}

std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgb) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  AppendBigEndian(header, static_cast<uint32_t>(width));
  AppendBigEndian(header, static_cast<uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, adaptive filters, no interlace
  AppendChunk(out, "IHDR", header);
  // rgb is read as `height` rows of `stride` bytes, so it must hold at least stride * height
  // bytes.
  const size_t stride = static_cast<size_t>(width) * 3;
  std::string rows;
  rows.reserve((stride + 1) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rgb.data() + stride * static_cast<size_t>(y);
    AppendFilteredRow(rows, row, y > 0 ? row - stride : nullptr, stride);
  }
  AppendChunk(out, "IDAT", ZlibStream(rows));
  AppendChunk(out, "IEND", {});
  return out;
}

}  // namespace orvel::plot
