#pragma once

// Removing a test's temporary folder. On Windows a store file this process
// still has a connection to (the registry keeps it for the next operation)
// cannot be removed while the connection lasts: such a folder is removed
// when the process ends, after the connections have been closed.

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "game/file_path.h"

namespace gridgoal::test {

namespace folder_removal {

struct TLeft {
  std::mutex Mutex;
  std::vector<std::string> Folders;
};

inline TLeft& Left() {
  static TLeft left;
  return left;
}

inline void RemoveLeft() {
  TLeft& left = Left();
  std::lock_guard<std::mutex> lock(left.Mutex);
  for (const std::string& folder : left.Folders) {
    std::error_code ec;
    std::filesystem::remove_all(PathOf(folder), ec);
  }
  left.Folders.clear();
}

}  // namespace folder_removal

// Call when a folder is made, before any store in it is used: the
// registry's connections, made after this, are closed at exit before the
// folders left are removed (exit undoes in the reverse order).
inline void PrepareFolderRemoval() {
  static const bool registered =
      (folder_removal::Left(), std::atexit(folder_removal::RemoveLeft) == 0);
  (void)registered;
}

inline void RemoveFolderNowOrAtExit(const std::string& folder) {
  std::error_code ec;
  std::filesystem::remove_all(PathOf(folder), ec);
  if (!ec && !std::filesystem::exists(PathOf(folder), ec)) return;
  folder_removal::TLeft& left = folder_removal::Left();
  std::lock_guard<std::mutex> lock(left.Mutex);
  left.Folders.push_back(folder);
}

}  // namespace gridgoal::test
