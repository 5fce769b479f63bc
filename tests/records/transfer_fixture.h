// Backup and install tests' store and files: a store holding Ann with some
// statistics, and files beside it.
#pragma once

#include <fstream>
#include <string>

#include "game/file_path.h"
#include "players/accounts/accounts_fixture.h"
#include "players/management.h"
#include "players/scramble.h"
#include "records/player_transfer.h"

namespace gridgoal::test {

constexpr TRootKey LM = TRootKey::LocalMachine;

inline std::string ReadFile(const std::string& file) {
  std::ifstream in(PathOf(file), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void WriteFile(const std::string& file, const std::string& bytes) {
  std::ofstream(PathOf(file), std::ios::binary) << bytes;
}

// A player file made by hand: a name as the file holds it, a password in
// its stored form, new counters, and the tag those values need.
inline std::string CraftedFile(const std::string& name, const std::string& password) {
  TPlayerFileRecord record;
  record.Name = name;
  record.Password = EncodePassword(password);
  record.Counters = kNewPlayerCounters;
  record.Verification = PlayerFileTag(record);
  return *EncodePlayerFile(record);
}

class TransferTest : public StoreFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(CreatePlayer(Reg, "Ann", "apple"), TCreateOutcome::Created);
    // Some statistics, tagged as the program would.
    ASSERT_TRUE(Reg.WriteInteger(LM, PlayerKeyPath("1"), "B_Played", 6));
    ASSERT_TRUE(Reg.WriteInteger(LM, PlayerKeyPath("1"), "B_Won", 2));
    ASSERT_TRUE(Reg.WriteInteger(LM, PlayerKeyPath("1"), "TotalTime", 4000));
    Retag("1", "Ann");
  }
  void Retag(const std::string& subkey, const std::string& name) {
    ASSERT_TRUE(
        Reg.WriteString(LM, PlayerKeyPath(subkey), kVerificationValue, PlayerTag(Reg, name)));
  }
  std::string File(const char* name) const { return Folder() + "/" + name; }
};

}  // namespace gridgoal::test
