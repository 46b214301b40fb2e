#include "storage/CodePage.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace orvel {

namespace {

// The code page is fixed, so it is converted by table, made once from the C
// library's iconv (tools/make_cp932_table.py): iconv took some 140
// instructions a byte, and the catalogue alone is 30 KB read at every start.
constexpr char32_t kNotSingle = 0x110000;  // a lead byte of a two-byte character
constexpr char32_t kInvalid = 0x110001;    // no character by itself nor as a lead

struct Cp932Code {
  char32_t character;
  uint16_t bytes;
};

#include "storage/Cp932Table.inc"

constexpr int kNoLead = -1;

constexpr std::array<int8_t, 256> MakeLeadRows() {
  std::array<int8_t, 256> rows{};
  rows.fill(kNoLead);
  for (size_t i = 0; i < std::size(kCp932Leads); ++i) rows[kCp932Leads[i]] = static_cast<int8_t>(i);
  return rows;
}
constexpr std::array<int8_t, 256> kLeadRows = MakeLeadRows();

constexpr bool EncodedInOrder() {
  for (size_t i = 1; i < std::size(kCp932Encoded); ++i)
    if (kCp932Encoded[i - 1].character >= kCp932Encoded[i].character) return false;
  return true;
}
static_assert(EncodedInOrder(), "the encoding table is searched by halves");

}  // namespace

std::u32string DecodeCp932(std::string_view bytes, bool* clean) {
  bool allClean = true;
  // Never more characters than bytes: written in place, cut to length at the end.
  std::u32string out(bytes.size(), U'\0');
  char32_t* to = out.data();
  const unsigned char* from = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* end = from + bytes.size();
  while (from < end) {
    unsigned char b = *from++;
    char32_t c = kCp932Single[b];
    if (c == kNotSingle) {
      c = kInvalid;
      if (from < end && *from >= kCp932TrailLow && *from <= kCp932TrailHigh) {
        if (char16_t pair = kCp932Double[kLeadRows[b]][*from - kCp932TrailLow]) {
          c = pair;
          ++from;
        }
      }
    }
    if (c == kInvalid) {
      // One byte that begins no CP932 character: replaced, and the next
      // byte starts afresh.
      c = U'\uFFFD';
      allClean = false;
    }
    *to++ = c;
  }
  out.resize(static_cast<size_t>(to - out.data()));
  if (clean) *clean = allClean;
  return out;
}

std::string EncodeCp932(std::u32string_view text, bool* clean) {
  bool allClean = true;
  // At most two bytes a character: written in place, cut to length at the end.
  std::string out(text.size() * 2, '\0');
  char* to = out.data();
  for (char32_t c : text) {
    if (c < 0x80) {
      *to++ = static_cast<char>(c);
      continue;
    }
    const Cp932Code* end = std::end(kCp932Encoded);
    const Cp932Code* found = std::lower_bound(std::begin(kCp932Encoded), end, c,
                                              [](const Cp932Code& code, char32_t x) { return code.character < x; });
    if (found == end || found->character != c) {
      *to++ = '?';
      allClean = false;
    } else if (found->bytes > 0xFF) {
      *to++ = static_cast<char>(found->bytes >> 8);
      *to++ = static_cast<char>(found->bytes & 0xFF);
    } else if (found->bytes != 0) {
      *to++ = static_cast<char>(found->bytes);
    }
    // (Bytes 0: a tag character from U+E0000, taken without a trace as iconv does.)
  }
  out.resize(static_cast<size_t>(to - out.data()));
  if (clean) *clean = allClean;
  return out;
}

}  // namespace orvel
