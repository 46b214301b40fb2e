/*
 * Hands out lines as views into the given bytes, which must outlive them.
 */
#include "storage/LineReader.h"

namespace orvel {

bool LineReader::Next(std::string_view& line) {
  if (position_ >= bytes_.size()) return false;
  size_t end = bytes_.find('\n', position_);
  if (end == std::string_view::npos) end = bytes_.size();
  line = bytes_.substr(position_, end - position_);
  // After a final line feed this passes the end, so no empty line follows.
  position_ = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

}  // namespace orvel
