// A new, empty folder of our own for a tool's, benchmark's or test's files,
// on every system (mkdtemp is POSIX only).
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "game/file_path.h"

namespace gridgoal {

// `parent`/`prefix` followed by random letters and digits; "" for parent
// means the system's temporary folder. Throws std::runtime_error when none
// can be made.
inline std::string MakeTempFolder(const std::string& parent, const std::string& prefix) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = parent.empty() ? fs::temp_directory_path(ec) : PathOf(parent);
  if (ec) throw std::runtime_error("no temporary folder: " + ec.message());
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 8; ++i) name.push_back(kLetters[entropy() % 36]);
    const fs::path folder = base / PathOf(name);
    if (fs::create_directory(folder, ec)) return PathText(folder);
    if (ec) throw std::runtime_error("cannot make a folder in " + PathText(base) + ": " + ec.message());
  }
  throw std::runtime_error("cannot make a folder in " + PathText(base) + ": no free name");
}

}  // namespace gridgoal
