// Creating, renaming, re-passwording and deleting players in the store.
#include "players/management.h"

#include "accounts_fixture.h"
#include "players/login.h"
#include "players/scramble.h"

namespace gridgoal::test {
namespace {

constexpr TRootKey LM = TRootKey::LocalMachine;

using ManagementTest = StoreFixture;

// Checks a fresh store. One create yields key "1" and a fixed list tag. It writes a record whose
// tag verifies and a password that DecodePassword turns back into "apple". The seven play counters
// start at 0, and the six best values start at -1, which is what results_test also shows before
// any win at a level.
TEST_F(ManagementTest, TheFirstPlayerEverGetsKeyOneAndTheListTag) {
  EXPECT_EQ(CreatePlayer(Reg, "Ann", "apple"), TCreateOutcome::Created);
  EXPECT_EQ(Keys(), std::vector<std::string>{"1"});
  EXPECT_EQ(Text(kPlayersKey, kVerificationValue), "029A75C711");
  EXPECT_TRUE(Sound("1"));
  EXPECT_EQ(DecodePassword(Text(PlayerKeyPath("1"), "Password")), "apple");
  for (const char* counter : {"B_Played", "B_Won", "M_Played", "M_Won", "A_Played", "A_Won",
                              "TotalTime"})
    EXPECT_EQ(Counter("1", counter), 0) << counter;
  for (const char* best : {"B_BestMatch", "B_BestTime", "M_BestMatch", "M_BestTime",
                           "A_BestMatch", "A_BestTime"})
    EXPECT_EQ(Counter("1", best), -1) << best;
}

TEST_F(ManagementTest, ATakenNameIsRefusedAndTheListTagRewritten) {
  ASSERT_EQ(CreatePlayer(Reg, "Ann", ""), TCreateOutcome::Created);
  // The list tag is spoiled by hand so that ListSound below can only pass if CreatePlayer rewrites
  // the tag on its refusal path as well.
  ASSERT_TRUE(Reg.WriteString(LM, kPlayersKey, kVerificationValue, "stale"));
  EXPECT_EQ(CreatePlayer(Reg, "Ann", "other"), TCreateOutcome::NameTaken);
  EXPECT_EQ(Keys(), std::vector<std::string>{"1"});
  EXPECT_TRUE(ListSound());  // rewritten although nothing was added
  // Names that differ only in case are two players.
  EXPECT_EQ(CreatePlayer(Reg, "ANN", ""), TCreateOutcome::Created);
  // Keys grow by one per created player, so the second record, "ANN", gets "2".
  EXPECT_EQ(Keys(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(ManagementTest, RenameRewritesOnlyTheNameAndTheTag) {
  ASSERT_EQ(CreatePlayer(Reg, "Ann", "apple"), TCreateOutcome::Created);
  ASSERT_EQ(CreatePlayer(Reg, "Bob", "b"), TCreateOutcome::Created);
  // A dump of the whole record is taken first, so each refused rename can be shown to leave every
  // value of record 1 unchanged.
  const std::string before = Dump("1");
  const std::string password = Text(PlayerKeyPath("1"), "Password");
  struct Case {
    const char* newName;
    TRenameOutcome outcome;
  };
  // Renaming to the player's own current name counts as NameTaken rather than succeeding as a
  // no-op.
  for (const Case& c : {Case{"Ann", TRenameOutcome::NameTaken},  // its own name
                        Case{"Bob", TRenameOutcome::NameTaken}}) {
    EXPECT_EQ(RenamePlayer(Reg, "Ann", c.newName), c.outcome) << c.newName;
    EXPECT_EQ(Dump("1"), before);
  }
  EXPECT_EQ(RenamePlayer(Reg, "Ann", "Anna"), TRenameOutcome::Renamed);
  EXPECT_EQ(Name("1"), "Anna");
  EXPECT_TRUE(Sound("1"));
  EXPECT_EQ(Text(PlayerKeyPath("1"), "Password"), password);
  // Everything but the name and the tag is as before.
  std::string after = Dump("1"), expected = before;
  // Cuts each "Name=..." and "Verification=..." piece up to its next ';' out of a dump. This
  // relies on Dump ending each value with ';' and on both names being present in it.
  const auto strip = [](std::string& dump) {
    for (const char* value : {"Name=", "Verification="}) {
      const size_t at = dump.find(value);
      dump.erase(at, dump.find(';', at) - at);
    }
  };
  strip(after);
  strip(expected);
  EXPECT_EQ(after, expected);
  // Login goes by the stored name: the new name is accepted with the unchanged password, and the
  // old name is refused.
  EXPECT_EQ(Login(Reg, "Anna", "apple"), TLoginOutcome::Accepted);
  EXPECT_EQ(Login(Reg, "Ann", "apple"), TLoginOutcome::Refused);
}

TEST_F(ManagementTest, ChangePasswordKeepsNameAndStatistics) {
  ASSERT_EQ(CreatePlayer(Reg, "Ann", "apple"), TCreateOutcome::Created);
  // TotalTime is changed by hand and the tag is rewritten with PlayerTag, so the record is sound
  // again before ChangePassword. This shows the counter survives a password change.
  ASSERT_TRUE(Reg.WriteInteger(LM, PlayerKeyPath("1"), "TotalTime", 99));
  ASSERT_TRUE(Reg.WriteString(LM, PlayerKeyPath("1"), kVerificationValue, PlayerTag(Reg, "Ann")));
  EXPECT_TRUE(ChangePassword(Reg, "Ann", "pear"));
  EXPECT_TRUE(Sound("1"));
  EXPECT_EQ(Counter("1", "TotalTime"), 99);
  EXPECT_EQ(Login(Reg, "Ann", "pear"), TLoginOutcome::Accepted);
  EXPECT_EQ(Login(Reg, "Ann", "apple"), TLoginOutcome::Refused);
  EXPECT_TRUE(ChangePassword(Reg, "Ann", ""));  // an empty one is a password too
  EXPECT_EQ(Login(Reg, "Ann", ""), TLoginOutcome::Accepted);
}

TEST_F(ManagementTest, ADamagedRecordAnywhereRefusesRenameAndPasswordSilently) {
  ASSERT_EQ(CreatePlayer(Reg, "Ann", "apple"), TCreateOutcome::Created);
  ASSERT_EQ(CreatePlayer(Reg, "Bob", "b"), TCreateOutcome::Created);
  // Writing a value without refreshing its tag damages Bob's record. Ann's rename and password
  // change are then refused even though her own record is untouched.
  ASSERT_TRUE(Reg.WriteInteger(LM, PlayerKeyPath("2"), "M_Won", 3));  // Bob's, by hand
  // DumpAll before and after proves the refusals write nothing anywhere in the store.
  const std::string before = DumpAll();
  EXPECT_EQ(RenamePlayer(Reg, "Ann", "Anna"), TRenameOutcome::Damaged);
  EXPECT_FALSE(ChangePassword(Reg, "Ann", "pear"));
  EXPECT_EQ(DumpAll(), before);
  // A name taken before the damaged record is met is still reported.
  EXPECT_EQ(RenamePlayer(Reg, "Bob", "Ann"), TRenameOutcome::NameTaken);
}

TEST_F(ManagementTest, ARecordThatWouldNotPassItsCheckIsNeverWritten) {
  // A zero byte in a name: the store reads the name back shorter than it
  // was written, so no tag written for it could ever verify.
  ASSERT_EQ(CreatePlayer(Reg, "Ann", "a"), TCreateOutcome::Created);
  const std::string before = DumpAll();
  // Passing the length 4 keeps the embedded zero byte, which would end a plain literal.
  const std::string zero("Bo\0b", 4);
  // Both calls throw TRegistryError instead of returning an outcome. The DumpAll comparison shows
  // nothing was written before the throw.
  EXPECT_THROW(CreatePlayer(Reg, zero, "b"), TRegistryError);
  EXPECT_THROW(RenamePlayer(Reg, "Ann", zero), TRegistryError);
  EXPECT_EQ(DumpAll(), before);
  EXPECT_TRUE(Sound("1"));
  EXPECT_TRUE(ListSound());
}

// With keys 1 to 3, deleting Bob (key 2) moves Cid's record from 3 into 2, so keys stay contiguous
// from 1. Dump("2") equalling the old Dump("3") shows the record moved unchanged.
TEST_F(ManagementTest, DeleteMovesTheHighestRecordIntoTheFreedNumber) {
  for (const char* name : {"Ann", "Bob", "Cid"})
    ASSERT_EQ(CreatePlayer(Reg, name, name), TCreateOutcome::Created);
  const std::string cid = Dump("3");
  DeletePlayer(Reg, "Bob");
  EXPECT_EQ(Keys(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Dump("2"), cid);
  EXPECT_TRUE(ListSound());
  EXPECT_EQ(PlayerNames(Reg), (std::vector<std::string>{"Ann", "Cid"}));

  const std::string before = DumpAll();
  DeletePlayer(Reg, "Nobody");  // no record carries it: nothing happens
  EXPECT_EQ(DumpAll(), before);

  DeletePlayer(Reg, "Cid");
  DeletePlayer(Reg, "Ann");
  EXPECT_TRUE(Keys().empty());
  // Deleting the last player leaves the Players key itself in place, with the list tag set to a
  // fixed value for an empty list.
  EXPECT_TRUE(Reg.OpenKey(LM, kPlayersKey));
  EXPECT_EQ(Text(kPlayersKey, kVerificationValue), "05");
}

}  // namespace
}  // namespace gridgoal::test
