// A store whose path is not plain ASCII (a user folder named "Zoë"): file
// names are UTF-8 text everywhere in the program, and on Windows reach the
// system through its wide functions.

#include <gtest/gtest.h>

#include <map>

#include "players/management.h"
#include "players/player_store.h"
#include "players/registry.h"
#include "store_test_support.h"

namespace gridgoal {
namespace {

constexpr TRootKey LM = TRootKey::LocalMachine;

TEST(StorePaths, AFolderNamedBeyondAsciiHoldsTheStoreEndToEnd) {
  test::TTempDir dir;
  const std::string folder = dir.File("Zo\xC3\xAB");
  const std::string file = folder + "/registry.db";
  const TRegistry reg(file);
  std::string error;
  ASSERT_EQ(StartupCheck(reg, error), TStartupCheck::FirstStart) << error;
  ASSERT_EQ(CreatePlayer(reg, "Ann", "pw"), TCreateOutcome::Created);
  EXPECT_EQ(test::Entries(dir.Path()), std::vector<std::string>{"Zo\xC3\xAB"});
  EXPECT_EQ(test::Entries(folder), std::vector<std::string>{"registry.db"});

  // Another process, given the path in its environment and as an argument.
  const std::map<std::string, std::string> env = {{"GRIDGOAL_REGISTRY", file}};
  test::TChild writer = test::StartProgram(STORE_WRITER, {file, "players", "z", "2"});
  EXPECT_EQ(test::ReadLine(writer), "0");
  EXPECT_EQ(test::ReadLine(writer), "1");
  EXPECT_EQ(test::WaitProgram(writer), 0);
  test::CloseOutput(writer);
  const auto verify = test::RunProgram(GRIDGOAL_REG, {"verify"}, env);
  EXPECT_EQ(verify.Status, 0) << verify.Err;
  EXPECT_NE(verify.Out.find("\tz-1\n"), std::string::npos) << verify.Out;

  // A backup (over an older file of that name) and a restore through files
  // named beyond ASCII too.
  const std::string backup = folder + "/copie \xC3\xA9t\xC3\xA9.db";
  test::WriteBytes(backup, "an older copy");
  const auto made = test::RunProgram(GRIDGOAL_REG, {"backup", backup}, env);
  ASSERT_EQ(made.Status, 0) << made.Err;
  ASSERT_EQ(CreatePlayer(reg, "Bob", ""), TCreateOutcome::Created);
  const auto restored = test::RunProgram(GRIDGOAL_REG, {"restore", backup}, env);
  ASSERT_EQ(restored.Status, 0) << restored.Err;
  EXPECT_EQ(FindPlayerKey(reg, "Bob"), kNoKey);
  EXPECT_NE(FindPlayerKey(reg, "z-1"), kNoKey);
  EXPECT_TRUE(VerifyPlayerStore(reg).Sound());
  EXPECT_EQ(test::Entries(folder),
            (std::vector<std::string>{"copie \xC3\xA9t\xC3\xA9.db", "registry.db"}));

  // What is wrong with such a file names it as it is named.
  const std::string other = folder + "/\xC3\xBC" + "ber.db";
  test::WriteBytes(other, "not a store");
  const auto query =
      test::RunProgram(GRIDGOAL_REG, {"query", "HKLM"}, {{"GRIDGOAL_REGISTRY", other}});
  EXPECT_EQ(query.Status, 1);
  EXPECT_NE(query.Err.find("\"" + other + "\" is not a Gridgoal registry"), std::string::npos)
      << query.Err;
  try {
    TRegistry(other).OpenKey(LM, "\\K");
    ADD_FAILURE() << "no error";
  } catch (const TRegistryError& e) {
    EXPECT_NE(std::string(e.what()).find("\"" + other + "\""), std::string::npos) << e.what();
  }
  EXPECT_EQ(test::ReadBytes(other), "not a store");
}

}  // namespace
}  // namespace gridgoal
