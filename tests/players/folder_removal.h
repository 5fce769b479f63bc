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

// Removes the folder and everything in it; a test's chmod (on Windows, a
// read-only attribute, which keeps a file from being deleted) is undone
// first. False when something stays.
inline bool Remove(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(PathOf(folder), ec))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(PathOf(folder), ec);
  return !fs::exists(PathOf(folder), ec) && !ec;
}

inline void RemoveLeft() {
  TLeft& left = Left();
  std::lock_guard<std::mutex> lock(left.Mutex);
  for (const std::string& folder : left.Folders) Remove(folder);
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
  if (folder_removal::Remove(folder)) return;
  folder_removal::TLeft& left = folder_removal::Left();
  std::lock_guard<std::mutex> lock(left.Mutex);
  left.Folders.push_back(folder);
}

}  // namespace gridgoal::test
