// File names are UTF-8 text everywhere in the program, on Windows too.
// std::filesystem reads a narrow string in another encoding there, so paths
// are made from text, and read back as text, through these two.
#pragma once

#include <filesystem>
#include <string>

namespace gridgoal {

inline std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace gridgoal
