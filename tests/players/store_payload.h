#pragma once

// The bytes the writer helper stores for write number i: every byte value
// occurs, zero bytes included, and lengths vary.
#include <string>

namespace gridgoal::test {

inline std::string Payload(int i) {
  std::string bytes(300 + (i * 37) % 900, '\0');
  for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>((k * 7 + static_cast<size_t>(i)) & 0xFF);
  return bytes;
}

}  // namespace gridgoal::test
