// PNG files of RGB pixels, written without any library: the rows filtered,
// compressed by our own small deflate (matches found through hash chains,
// coded with the fixed Huffman codes), in a zlib stream with its checksum,
// each chunk with its CRC. Plots are mostly background, so even this simple
// coder makes a picture of 800 x 500 a file of some tens of kilobytes; the
// terminal program writes it without loading an image library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvel::plot {

// `rgb` holds the rows top first, three bytes a pixel.
std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgb);

// The pieces, for their tests: the CRC of PNG chunks, zlib's Adler-32 and a
// zlib stream of the bytes.
uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);
uint32_t Adler32(std::string_view bytes);
std::string ZlibStream(std::string_view bytes);

}  // namespace orvel::plot
