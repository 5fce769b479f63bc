// A store of its own in a fresh temporary folder, with the few reads the
// tests of the player operations look at.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "players/player_store.h"
#include "players/registry.h"

namespace gridgoal::test {

// A store file in a temporary folder of its own, removed afterwards.
class TTempStore {
 public:
  TTempStore();
  ~TTempStore();
  TTempStore(const TTempStore&) = delete;
  TTempStore& operator=(const TTempStore&) = delete;

  std::string Folder() const { return folder_; }
  std::vector<std::string> Keys() const;   // the players key's subkeys
  std::string Name(const std::string& subkey) const;
  int32_t Counter(const std::string& subkey, const char* counter) const;
  std::string Text(const std::string& key, const char* value) const;
  // The record, its values in order, as one comparable text.
  std::string Dump(const std::string& subkey) const;
  // Every record and the list tag as they stand, for "nothing changed".
  std::string DumpAll() const;
  bool Sound(const std::string& subkey) const;
  bool ListSound() const;

  std::string folder_;
  TRegistry Reg;
};

class StoreFixture : public ::testing::Test, public TTempStore {};

}  // namespace gridgoal::test
