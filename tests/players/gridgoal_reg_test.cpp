// gridgoal-reg, run as the user runs it, on a store of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "gridgoal_reg_fixture.h"
#include "players/player_store.h"
#include "players/registry.h"
#include "store_test_support.h"

namespace gridgoal {
namespace {

constexpr TRootKey LM = TRootKey::LocalMachine;

// Arguments take \xNN escapes as bytes. Query prints bytes that are not printable ASCII, and a
// backslash, as uppercase \xNN; for example, "\xff" comes back as "\xFF" and UTF-8 "é" as two
// escapes. "(Default)" names the unnamed value, so a value really called "(Default)" prints with
// its '(' escaped. Dwords span the signed 32-bit range.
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
  // Values are listed in the order they were set, followed by the subkeys, with Another listed
  // before Sub although Sub was made first.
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

  // The long, lowercase root name is accepted, yet the printed subkey paths use the HKLM form.
  const auto query = Run({"query", "hkey_local_machine\\Software\\Test"});
  EXPECT_EQ(query.Status, 0) << query.Err;
  EXPECT_EQ(query.Out, expected);
  // What the tool wrote is what the program reads.
  std::string bytes;
  ASSERT_TRUE(Reg.ReadString(LM, "\\Software\\Test", "Bytes", bytes));
  // Seven bytes, with the length passed so the zero byte is kept: 'a', zero, 'b', backslash, tab,
  // 0xFF, '~'.
  EXPECT_EQ(bytes, std::string("a\0b\\\t\xFF~", 7));
  // An empty value name reads the value the tool set as "(Default)".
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
  // Deleting a key also removes its subkey C, while deleting a value leaves the key's other
  // values.
  EXPECT_EQ(Run({"delete", "HKLM\\A\\B"}).Status, 0);
  EXPECT_EQ(test::Subkeys(Reg, LM, "\\A"), std::vector<std::string>{});
  ASSERT_EQ(test::ValuesOf(Reg, LM, "\\A")->size(), 1u);
  EXPECT_EQ(test::ValuesOf(Reg, LM, "\\A")->at(0).Name, "keep");
}

// A missing key or value gives status 1, and a malformed command line gives status 2. Each case
// prints nothing on stdout and exactly one prefixed line on stderr, and the store's bytes stay
// identical. Malformed cases include the HKCU root, an empty key name, "\x4" and "C:\dir" as bad
// escapes, 2147483648 (one above the dword maximum) and the --binary type.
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

// A file that is not a database gives status 1 with the file's name, for a query, a set and verify
// alike, and its bytes are not rewritten.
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

TEST_F(GridgoalRegTest, KeyNamesRoundTripThroughTheirEscapes) {
  // Key names as the program or a tamperer may make them; each printed path
  // must name the same key again for query, set and delete.
  const std::string names[] = {
      std::string("ctl\x01", 4), std::string("\x01" "first", 6), "caf\xC3\xA9", "x41", "x4", "x4G", "\x7F",
      "a b", "(Default)", "X7e", "tab\tname",
  };
  ASSERT_TRUE(Reg.CreateKey(LM, "\\Esc"));
  for (size_t i = 0; i < std::size(names); ++i) {
    ASSERT_TRUE(Reg.CreateKey(LM, "\\Esc\\" + names[i])) << i;
    ASSERT_TRUE(Reg.WriteInteger(LM, "\\Esc\\" + names[i], "i", static_cast<int32_t>(i)));
  }
  const auto listing = Run({"query", "HKLM\\Esc"});
  ASSERT_EQ(listing.Status, 0) << listing.Err;
  std::vector<std::string> paths;
  std::istringstream lines(listing.Out);
  for (std::string line; std::getline(lines, line);) paths.push_back(line);
  ASSERT_EQ(paths.size(), std::size(names));
  // paths[k] is paired with subkeys[k], relying on both listing in the same order. The stored
  // value i then shows that query reached the same key.
  const auto subkeys = test::Subkeys(Reg, LM, "\\Esc").value();
  for (size_t k = 0; k < paths.size(); ++k) {
    const std::string& path = paths[k];
    SCOPED_TRACE(path);
    const std::string key = "\\Esc\\" + subkeys[k];
    int32_t i = -1;
    ASSERT_TRUE(Reg.ReadInteger(LM, key, "i", i));
    // Printable, one line, and read back as the same key.
    EXPECT_TRUE(std::all_of(path.begin(), path.end(), [](char c) { return c >= 0x20 && c <= 0x7E; }));
    const auto query = Run({"query", path});
    EXPECT_EQ(query.Status, 0) << query.Err;
    EXPECT_EQ(query.Out, "i\tREG_DWORD\t" + std::to_string(i) + "\n");
    ASSERT_EQ(Run({"set", path, "set", "--dword", "7"}).Status, 0);
    int32_t set = 0;
    EXPECT_TRUE(Reg.ReadInteger(LM, key, "set", set));
    EXPECT_EQ(set, 7);
    EXPECT_EQ(test::Subkeys(Reg, LM, "\\Esc")->size(), std::size(names));  // no key made from the escapes
  }
  // Each printed path deletes exactly its own key, leaving \Esc empty.
  for (const std::string& path : paths) EXPECT_EQ(Run({"delete", path}).Status, 0) << path;
  EXPECT_EQ(test::Subkeys(Reg, LM, "\\Esc"), std::vector<std::string>{});
  // A backslash cannot be part of a key name.
  EXPECT_EQ(Run({"set", "HKLM\\Esc\\a\\x5Cb", "v", "--dword", "1"}).Status, 2);
}

// Query, delete and verify on a missing store create no file. A query of the bare root succeeds
// with status 0 and still makes nothing.
TEST_F(GridgoalRegTest, CommandsThatFindNoStoreMakeNone) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"query", "HKLM\\A"}, std::vector<std::string>{"delete", "HKLM\\A"},
        std::vector<std::string>{"delete", "HKLM\\A", "v"}, std::vector<std::string>{"verify"}}) {
    Run(args);
    EXPECT_TRUE(test::Entries(Dir.Path()).empty()) << args[0];
  }
  EXPECT_EQ(Run({"query", "HKLM"}).Status, 0);
  EXPECT_TRUE(test::Entries(Dir.Path()).empty());
}

TEST_F(GridgoalRegTest, VerifyTrustsTheProgramsRecordsAndSpotsAnEditedCounter) {
  // With no store, verify still reports ok and notes that the player list is not created yet.
  auto fresh = Run({"verify"});
  EXPECT_EQ(fresh.Status, 0);
  EXPECT_EQ(fresh.Out, "ok\tHKLM\\Software\\Velmora\\Gridgoal\\Players\t(player list not created yet)\n");

  ASSERT_EQ(CheckPlayerList(Reg), TStartupCheck::FirstStart);
  CreatePlayerRecord(Reg, "Ann", "pw");
  CreatePlayerRecord(Reg, "Bob", "");
  const std::string list = "HKLM\\Software\\Velmora\\Gridgoal\\Players";
  auto sound = Run({"verify"});
  EXPECT_EQ(sound.Status, 0) << sound.Err;
  // Verify prints one tab-separated line per key: the state, the path, then "(player list)" or the
  // player's name. The list comes first, then the records in key order.
  EXPECT_EQ(sound.Out, "ok\t" + list + "\t(player list)\nok\t" + list + "\\1\tAnn\nok\t" + list + "\\2\tBob\n");

  // --force lets the edit through. It damages only record 1, so verify exits 1 but still reports
  // the list and record 2 as ok.
  ASSERT_EQ(Run({"set", list + "\\1", "B_Won", "--dword", "5", "--force"}).Status, 0);
  auto damaged = Run({"verify"});
  EXPECT_EQ(damaged.Status, 1);
  EXPECT_EQ(damaged.Out, "ok\t" + list + "\t(player list)\ndamaged\t" + list + "\\1\tAnn\nok\t" + list + "\\2\tBob\n");
  const std::string after = test::ReadBytes(Reg.File());
  Run({"verify"});
  EXPECT_TRUE(test::ReadBytes(Reg.File()) == after);  // verify changes nothing

  // A list tag edited by hand is damage of the list.
  ASSERT_EQ(Run({"set", "--force", list, "Verification", "--sz", "05"}).Status, 0);
  damaged = Run({"verify"});
  EXPECT_EQ(damaged.Status, 1);
  EXPECT_EQ(damaged.Out.substr(0, 8), "damaged\t");
}

// Each refused command exits 1, and its single stderr line names what would break. That is a
// record tag for any tagged value (a lowercase "name" included), a deleted player, an ancestor
// deleted with its player count, or the list tag when a key past the last player is made.
TEST_F(GridgoalRegTest, ChangesThatWouldLoseAPlayerAreRefusedUnlessForced) {
  ASSERT_EQ(CheckPlayerList(Reg), TStartupCheck::FirstStart);
  CreatePlayerRecord(Reg, "Ann", "pw");
  CreatePlayerRecord(Reg, "Bob", "");
  const std::string list = "HKLM\\Software\\Velmora\\Gridgoal\\Players";
  const std::string ann = "the record tag of " + list + "\\1 would no longer match, and Gridgoal would delete the "
                          "player \"Ann\" at the next login";
  const std::string listTag = "the list tag of " + list + " would no longer match, and Gridgoal would renumber";
  struct {
    std::vector<std::string> Args;
    std::string Phrase;
  } const refused[] = {
      {{"set", list + "\\1", "TotalTime", "--dword", "600"}, ann},
      {{"set", list + "\\1", "name", "--sz", "Anne"}, ann},
      {{"set", list + "\\1", "Password", "--sz", ""}, ann},
      {{"set", list + "\\1", "Verification", "--sz", "00"}, ann},
      {{"delete", list + "\\1", "A_BestTime"}, ann},
      {{"delete", list + "\\2"}, "this deletes the player \"Bob\" (" + list + "\\2)"},
      {{"delete", "HKLM\\Software"}, "this deletes " + list + " with all 2 players in it"},
      {{"set", list + "\\3", "Name", "--sz", "Cy"}, listTag},
      {{"set", list, "Verification", "--sz", "05"}, listTag},
  };
  // The file is compared byte for byte after every refused case, not just at the end.
  const std::string before = test::ReadBytes(Reg.File());
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Args[1] + " " + (c.Args.size() > 2 ? c.Args[2] : ""));
    const auto result = Run(c.Args);
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("gridgoal-reg: refused: " + c.Phrase), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("Nothing was changed; --force does it anyway."), std::string::npos) << result.Err;
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
    EXPECT_TRUE(test::ReadBytes(Reg.File()) == before);
  }
  EXPECT_TRUE(VerifyPlayerStore(Reg).Sound());

  // What no tag covers goes through, as does mending what is damaged
  // already.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"set", list + "\\1", "Note", "--sz", "left-handed"},
        std::vector<std::string>{"set", list + "\\1\\Sub", "x", "--dword", "1"},
        std::vector<std::string>{"delete", list + "\\1\\Sub"},
        std::vector<std::string>{"set", list, "Comment", "--sz", "ours"},
        std::vector<std::string>{"set", "HKCR\\.gdr", "(Default)", "--sz", "GridgoalPlayerFile"}}) {
    const auto result = Run(args);
    EXPECT_EQ(result.Status, 0) << args[0] << " " << args[1] << ": " << result.Err;
  }
  EXPECT_TRUE(VerifyPlayerStore(Reg).Sound());

  // --force, right after the command or at the end, does it anyway.
  EXPECT_EQ(Run({"set", "--force", list + "\\1", "TotalTime", "--dword", "600"}).Status, 0);
  int32_t total = 0;
  ASSERT_TRUE(Reg.ReadInteger(LM, PlayerKeyPath("1"), "TotalTime", total));
  EXPECT_EQ(total, 600);
  EXPECT_EQ(CheckPlayerRecord(Reg, PlayerKeyPath("1")), TRecordState::Damaged);
  // Setting it back mends the record, without --force.
  EXPECT_EQ(Run({"set", list + "\\1", "TotalTime", "--dword", "0"}).Status, 0);
  EXPECT_TRUE(VerifyPlayerStore(Reg).Sound());
  EXPECT_EQ(Run({"delete", list + "\\2", "--force"}).Status, 0);
  EXPECT_EQ(FindPlayerKey(Reg, "Bob"), kNoKey);
  // A NAME that reads --force is written with an escape.
  EXPECT_EQ(Run({"set", "HKLM\\A", "\\x2D-force", "--dword", "1"}).Status, 0);
  EXPECT_EQ(Run({"query", "--force", "HKLM\\A"}).Status, 2);
}

}  // namespace
}  // namespace gridgoal
