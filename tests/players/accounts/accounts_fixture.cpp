/*
 * Each TTempStore is built on a registry file in a temporary folder of its own, which it removes
 * when destroyed. The read helpers all go through Reg under the LocalMachine root. Text and
 * Counter also record a non-fatal test failure when a value cannot be read, so the test goes on
 * running. Dump and DumpAll turn records into text that tests can compare for equality.
 */
#include "accounts_fixture.h"

#include "common/temp_folder.h"
#include "players/folder_removal.h"

namespace gridgoal::test {

namespace {

std::string MakeFolder() {
  // A memory file system where there is one: every commit is synced, and
  // the tests are about the store's contents, not the disk.
  std::error_code ec;
  // The error_code overload of is_directory returns false rather than throwing, so a missing
  // /dev/shm just falls back to the other base.
  const std::string folder = MakeTempFolder(
      std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "", "gridgoal-accounts-");
  PrepareFolderRemoval();
  return folder;
}

constexpr TRootKey LM = TRootKey::LocalMachine;

}  // namespace

// folder_ is declared before Reg, so it is built first and Reg's file path can use it.
TTempStore::TTempStore() : folder_(MakeFolder()), Reg(folder_ + "/registry.db") {}

TTempStore::~TTempStore() { RemoveFolderNowOrAtExit(folder_); }

std::vector<std::string> TTempStore::Keys() const {
  std::vector<std::string> keys;
  Reg.SubkeyNames(LM, kPlayersKey, keys);
  return keys;
}

std::string TTempStore::Text(const std::string& key, const char* value) const {
  std::string text;
  EXPECT_TRUE(Reg.ReadString(LM, key, value, text)) << key << " " << value;
  return text;
}

std::string TTempStore::Name(const std::string& subkey) const {
  return Text(PlayerKeyPath(subkey), "Name");
}

int32_t TTempStore::Counter(const std::string& subkey, const char* counter) const {
  int32_t value = -99;
  EXPECT_TRUE(Reg.ReadInteger(LM, PlayerKeyPath(subkey), counter, value)) << subkey << " " << counter;
  return value;
}

std::string TTempStore::Dump(const std::string& subkey) const {
  std::vector<TRegistryValue> values;
  if (!Reg.Values(LM, PlayerKeyPath(subkey), values)) return "<none>";
  std::string text;
  // Integer values print in decimal and all other values as their text, giving for example
  // "Name=Ann;B_Won=7;".
  for (const TRegistryValue& v : values)
    text += v.Name + "=" + (v.Type == TValueType::Integer ? std::to_string(v.Number) : v.Text) + ";";
  return text;
}

std::string TTempStore::DumpAll() const {
  std::string text;
  std::string list;
  // Unlike Text, this read is unchecked, so DumpAll records no test failure of its own.
  Reg.ReadString(LM, kPlayersKey, kVerificationValue, list);
  text += "list=" + list + "\n";
  for (const std::string& key : Keys()) text += key + ": " + Dump(key) + "\n";
  return text;
}

bool TTempStore::Sound(const std::string& subkey) const {
  return CheckPlayerRecord(Reg, PlayerKeyPath(subkey)) == TRecordState::Sound;
}

bool TTempStore::ListSound() const {
  std::string stored;
  return Reg.ReadText(LM, kPlayersKey, kVerificationValue, stored) && stored == PlayerListTag(Reg);
}

}  // namespace gridgoal::test
