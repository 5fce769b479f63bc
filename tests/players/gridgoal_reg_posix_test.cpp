// gridgoal-reg where only a POSIX system can make the conditions: a disk
// that fills up under a write, and a backup's mode bits.

#include <gtest/gtest.h>

#include <filesystem>

#include "gridgoal_reg_fixture.h"
#include "store_test_support.h"

namespace gridgoal {
namespace {

constexpr TRootKey LM = TRootKey::LocalMachine;

TEST_F(GridgoalRegTest, ASetThatFailsAfterMakingItsKeyLeavesNothing) {
  // A value too large for the room left, as on a full disk: the key is made
  // first, then the write fails. Both are one transaction.
  ASSERT_TRUE(Reg.CreateKey(LM, "\\A"));
  const std::string before = test::ReadBytes(Reg.File());
  test::TRunOptions full;
  full.FileSizeLimit = static_cast<long>(before.size());
  const auto result = test::RunProgram(
      GRIDGOAL_REG, {"set", "HKLM\\A\\New\\Deeper", "big", "--sz", std::string(100000, 'x')},
      {{"GRIDGOAL_REGISTRY", Reg.File()}}, full);
  EXPECT_EQ(result.Status, 1);
  EXPECT_NE(result.Err.find(Reg.File()), std::string::npos) << result.Err;
  EXPECT_FALSE(Reg.OpenKey(LM, "\\A\\New"));
  EXPECT_NO_THROW(Reg.Check());
  EXPECT_TRUE(test::ReadBytes(Reg.File()) == before);
  EXPECT_EQ(test::Entries(Dir.Path()), std::vector<std::string>{"registry.db"});
}

TEST_F(GridgoalRegTest, ABackupIsPrivateToItsOwner) {
  ASSERT_TRUE(Reg.CreateKey(LM, "\\K"));
  const auto made = Run({"backup", Dir.File("copy.db")});
  ASSERT_EQ(made.Status, 0) << made.Err;
  EXPECT_EQ(
      std::filesystem::status(Dir.File("copy.db")).permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
}  // namespace gridgoal
