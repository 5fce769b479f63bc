/*
 * Implements the portable test helpers: a temporary folder made on construction and removed on
 * destruction, key listings turned into optional results, and whole-file byte reads and writes.
 * Paths go to the system through PathOf, and names come back through PathText.
 */
#include "store_test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/temp_folder.h"
#include "folder_removal.h"
#include "game/file_path.h"

namespace gridgoal::test {

namespace fs = std::filesystem;

TTempDir::TTempDir(bool onDisk) : Path_(MakeTempFolder(TempFolderBase(onDisk), "gridgoal-store-")) {
  PrepareFolderRemoval();
}

TTempDir::~TTempDir() { RemoveFolderNowOrAtExit(Path_); }

std::optional<std::vector<std::string>> Subkeys(const TRegistry& registry, TRootKey root, const std::string& path) {
  std::vector<std::string> names;
  // A false return means the key is missing, so a present key with no subkeys still gives an empty
  // list.
  if (!registry.SubkeyNames(root, path, names)) return std::nullopt;
  return names;
}

std::optional<std::vector<TRegistryValue>> ValuesOf(const TRegistry& registry, TRootKey root, const std::string& path) {
  std::vector<TRegistryValue> values;
  if (!registry.Values(root, path, values)) return std::nullopt;
  return values;
}

std::string ReadBytes(const std::string& file) {
  std::ifstream in(PathOf(file), std::ios::binary);
  std::ostringstream out;
  // Copying the whole buffer keeps every byte, zero bytes included.
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const std::string& file, const std::string& bytes) {
  // trunc replaces an existing file whole, such as an older backup.
  std::ofstream out(PathOf(file), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(PathOf(folder)))
    names.push_back(PathText(entry.path().filename()));
  // Directory iteration order is unspecified, so sorting lets tests compare against fixed lists.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace gridgoal::test
