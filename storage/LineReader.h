// The lines of a text file's bytes, for the loaders of the files we read.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvel {

// A line ends at a line feed; a carriage return just before it belongs to the
// line break, not to the line. The last line needs no line feed, and a line
// feed at the very end does not start another line.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : bytes_(bytes) {}

  // The next line without its line break; false once the bytes are used up.
  bool Next(std::string_view& line);

 private:
  std::string_view bytes_;
  size_t position_ = 0;
};

}  // namespace orvel
