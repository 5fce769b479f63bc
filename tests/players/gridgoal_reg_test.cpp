// gridgoal-reg, run as the user runs it, on a store of its own.

#include <gtest/gtest.h>

#include <algorithm>

#include "players/player_store.h"
#include "players/registry.h"
#include "store_test_support.h"

namespace gridgoal {
namespace {

constexpr TRootKey LM = TRootKey::LocalMachine;

class GridgoalRegTest : public testing::Test {
 protected:
  test::TTempDir Dir;
  TRegistry Reg{Dir.File("registry.db")};

  test::TRunResult Run(const std::vector<std::string>& args) {
    return test::RunProgram(GRIDGOAL_REG, args, {{"GRIDGOAL_REGISTRY", Reg.File()}});
  }
};

TEST_F(GridgoalRegTest, SetThenQueryRoundTrips) {
  const std::string key = "HKLM\\Software\\Test";
  struct {
    std::vector<std::string> Set;
    std::string Line;  // as query prints it
  } const cases[] = {
      {{"Plain", "--sz", "hello world"}, "Plain\tREG_SZ\thello world"},
      {{"Bytes", "--sz", "a\\x00b\\x5C\\x09\\xff~"}, "Bytes\tREG_SZ\ta\\x00b\\x5C\\x09\\xFF~"},
      {{"Raw", "--sz", "caf\xC3\xA9"}, "Raw\tREG_SZ\tcaf\\xC3\\xA9"},
      {{"Empty", "--sz", ""}, "Empty\tREG_SZ\t"},
      {{"(Default)", "--sz", "unnamed"}, "(Default)\tREG_SZ\tunnamed"},
      {{"\\x28Default)", "--sz", "named so"}, "\\x28Default)\tREG_SZ\tnamed so"},
      {{"Tab\\x09Name", "--dword", "7"}, "Tab\\x09Name\tREG_DWORD\t7"},
      {{"Minus", "--dword", "-1"}, "Minus\tREG_DWORD\t-1"},
      {{"Low", "--dword", "-2147483648"}, "Low\tREG_DWORD\t-2147483648"},
      {{"High", "--dword", "2147483647"}, "High\tREG_DWORD\t2147483647"},
  };
  std::string expected;
  for (const auto& c : cases) {
    std::vector<std::string> args{"set", key};
    args.insert(args.end(), c.Set.begin(), c.Set.end());
    const auto result = Run(args);
    EXPECT_EQ(result.Status, 0) << result.Err;
    expected += c.Line + "\n";
  }
  ASSERT_EQ(Run({"set", key + "\\Sub", "x", "--dword", "1"}).Status, 0);  // parents made on the way
  ASSERT_EQ(Run({"set", key + "\\Another", "x", "--dword", "1"}).Status, 0);
  expected += key + "\\Another\n" + key + "\\Sub\n";

  const auto query = Run({"query", "hkey_local_machine\\Software\\Test"});
  EXPECT_EQ(query.Status, 0) << query.Err;
  EXPECT_EQ(query.Out, expected);
  // What the tool wrote is what the program reads.
  std::string bytes;
  ASSERT_TRUE(Reg.ReadString(LM, "\\Software\\Test", "Bytes", bytes));
  EXPECT_EQ(bytes, std::string("a\0b\\\t\xFF~", 7));
  ASSERT_TRUE(Reg.ReadString(LM, "\\Software\\Test", "", bytes));
  EXPECT_EQ(bytes, "unnamed");
}

TEST_F(GridgoalRegTest, QueryPrintsKeyPathsAsGiven) {
  ASSERT_TRUE(Reg.CreateKey(TRootKey::ClassesRoot, "\\.gdr\\shell"));
  const auto result = Run({"query", "HKCR\\.gdr"});
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Out, "HKCR\\.gdr\\shell\n");
}

TEST_F(GridgoalRegTest, DeleteRemovesAValueOrAWholeKey) {
  ASSERT_TRUE(Reg.CreateKey(LM, "\\A\\B\\C"));
  ASSERT_TRUE(Reg.WriteString(LM, "\\A", "keep", "1"));
  ASSERT_TRUE(Reg.WriteString(LM, "\\A", "drop", "2"));
  EXPECT_EQ(Run({"delete", "HKLM\\A", "drop"}).Status, 0);
  EXPECT_EQ(Run({"delete", "HKLM\\A\\B"}).Status, 0);
  EXPECT_EQ(test::Subkeys(Reg, LM, "\\A"), std::vector<std::string>{});
  ASSERT_EQ(test::ValuesOf(Reg, LM, "\\A")->size(), 1u);
  EXPECT_EQ(test::ValuesOf(Reg, LM, "\\A")->at(0).Name, "keep");
}

TEST_F(GridgoalRegTest, ErrorsSayWhatAndChangeNothing) {
  ASSERT_TRUE(Reg.CreateKey(LM, "\\A"));
  ASSERT_TRUE(Reg.WriteString(LM, "\\A", "v", "1"));
  const std::string before = test::ReadBytes(Reg.File());
  struct {
    std::vector<std::string> Args;
    int Status;
  } const cases[] = {
      {{"query", "HKLM\\Missing"}, 1},
      {{"delete", "HKLM\\Missing"}, 1},
      {{"delete", "HKLM\\A", "missing"}, 1},
      {{"delete", "HKLM\\Missing", "v"}, 1},
      {{}, 2},
      {{"frobnicate"}, 2},
      {{"query"}, 2},
      {{"query", "HKCU\\A"}, 2},
      {{"query", "HKLM\\\\A"}, 2},
      {{"delete", "HKLM"}, 2},
      {{"verify", "extra"}, 2},
      {{"set", "HKLM\\A", "v", "--sz"}, 2},
      {{"set", "HKLM\\A", "v", "--sz", "C:\\dir"}, 2},
      {{"set", "HKLM\\A", "v", "--sz", "\\x4"}, 2},
      {{"set", "HKLM\\A", "v", "--dword", "2147483648"}, 2},
      {{"set", "HKLM\\A", "v", "--dword", "12abc"}, 2},
      {{"set", "HKLM\\A", "v", "--binary", "00"}, 2},
  };
  for (const auto& c : cases) {
    const auto result = Run(c.Args);
    std::string joined;
    for (const auto& a : c.Args) joined += a + " ";
    EXPECT_EQ(result.Status, c.Status) << joined;
    EXPECT_EQ(result.Out, "") << joined;
    EXPECT_NE(result.Err.find("gridgoal-reg: "), std::string::npos) << joined;
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << joined << result.Err;
  }
  EXPECT_TRUE(test::ReadBytes(Reg.File()) == before);
}

TEST_F(GridgoalRegTest, AnUnusableStoreIsReportedAndLeftAlone) {
  test::WriteBytes(Reg.File(), "not a database at all");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"query", "HKLM"},
                                               std::vector<std::string>{"set", "HKLM\\A", "v", "--dword", "1"},
                                               std::vector<std::string>{"verify"}}) {
    const auto result = Run(args);
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find(Reg.File()), std::string::npos) << result.Err;
  }
  EXPECT_TRUE(test::ReadBytes(Reg.File()) == "not a database at all");
}

TEST_F(GridgoalRegTest, VerifyTrustsTheProgramsRecordsAndSpotsAnEditedCounter) {
  auto fresh = Run({"verify"});
  EXPECT_EQ(fresh.Status, 0);
  EXPECT_EQ(fresh.Out, "ok\tHKLM\\Software\\Velmora\\Gridgoal\\Players\t(player list not created yet)\n");

  ASSERT_EQ(CheckPlayerList(Reg), TStartupCheck::FirstStart);
  CreatePlayerRecord(Reg, "Ann", "pw");
  CreatePlayerRecord(Reg, "Bob", "");
  const std::string list = "HKLM\\Software\\Velmora\\Gridgoal\\Players";
  auto sound = Run({"verify"});
  EXPECT_EQ(sound.Status, 0) << sound.Err;
  EXPECT_EQ(sound.Out, "ok\t" + list + "\t(player list)\nok\t" + list + "\\1\tAnn\nok\t" + list + "\\2\tBob\n");

  ASSERT_EQ(Run({"set", list + "\\1", "B_Won", "--dword", "5"}).Status, 0);
  auto damaged = Run({"verify"});
  EXPECT_EQ(damaged.Status, 1);
  EXPECT_EQ(damaged.Out, "ok\t" + list + "\t(player list)\ndamaged\t" + list + "\\1\tAnn\nok\t" + list + "\\2\tBob\n");
  const std::string after = test::ReadBytes(Reg.File());
  Run({"verify"});
  EXPECT_TRUE(test::ReadBytes(Reg.File()) == after);  // verify changes nothing

  // A list tag edited by hand is damage of the list.
  ASSERT_EQ(Run({"set", list, "Verification", "--sz", "05"}).Status, 0);
  damaged = Run({"verify"});
  EXPECT_EQ(damaged.Status, 1);
  EXPECT_EQ(damaged.Out.substr(0, 8), "damaged\t");
}

}  // namespace
}  // namespace gridgoal
