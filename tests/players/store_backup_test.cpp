// The store in a user's hands: backup and restore with gridgoal-reg, a
// restore over the journal a killed write left, and a verify that sees a
// file SQLite itself calls damaged.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "players/player_store.h"
#include "players/registry.h"
#include "players/results.h"
#include "store_test_support.h"

namespace gridgoal {
namespace {

constexpr TRootKey LM = TRootKey::LocalMachine;

test::TRunResult Reg(const std::string& store, const std::vector<std::string>& args) {
  return test::RunProgram(GRIDGOAL_REG, args, {{"GRIDGOAL_REGISTRY", store}});
}

int32_t Counter(const TRegistry& reg, const std::string& subkey, const char* name) {
  int32_t value = -99;
  EXPECT_TRUE(reg.ReadInteger(LM, PlayerKeyPath(subkey), name, value)) << name;
  return value;
}

// Ann with B_Played `played` and TotalTime `seconds`, Bob beside her.
void PlayAnn(const TRegistry& reg, int played, int seconds) {
  while (Counter(reg, "1", "B_Played") < played)
    RecordMatchStart(reg, "Ann", TOpponentKind::Beginner);
  RecordPlayingTime(reg, "Ann", seconds - Counter(reg, "1", "TotalTime"));
}

// Kills the writer helper once it says it is ready: a write cut off in the
// middle of its commit, its journal left beside the store.
void KillWriteMidCommit(const std::string& file) {
  test::TChild child = test::StartProgram(STORE_WRITER, {file, "spilled"});
  ASSERT_EQ(test::ReadLine(child), "ready");
  test::KillProgram(child);
  test::CloseOutput(child);
}

TEST(StoreBackup, ARestoreOverTheJournalOfAKilledWriteIsTheBackupExactly) {
  // On a disk, as a user's store is.
  test::TTempDir dir(true);
  const std::string file = dir.File("registry.db");
  const TRegistry reg(file);
  ASSERT_EQ(CheckPlayerList(reg), TStartupCheck::FirstStart);
  CreatePlayerRecord(reg, "Ann", "pw");
  CreatePlayerRecord(reg, "Bob", "");
  PlayAnn(reg, 2, 87);
  const std::string backup = dir.File("backup.db");
  const auto made = Reg(file, {"backup", backup});
  ASSERT_EQ(made.Status, 0) << made.Err;
  const auto players = [](const std::string& store) {
    return Reg(store, {"query", "HKLM\\Software\\Velmora\\Gridgoal\\Players\\1"}).Out +
           Reg(store, {"query", "HKLM\\Software\\Velmora\\Gridgoal\\Players\\2"}).Out;
  };
  const std::string backedUp = players(backup);
  ASSERT_NE(backedUp.find("B_Played\tREG_DWORD\t2\n"), std::string::npos) << backedUp;

  // Played on; then a write is killed in the middle of its commit.
  PlayAnn(reg, 5, 219);
  KillWriteMidCommit(file);
  const std::vector<std::string> withJournal = {"backup.db", "registry.db", "registry.db-journal"};
  ASSERT_EQ(test::Entries(dir.Path()), withJournal);

  // What the old instructions said, a plain copy over the file, in a copy
  // of the folder: the next open plays the old journal back into the copy,
  // which then is no longer the backup.
  {
    test::TTempDir other(true);
    test::WriteBytes(other.File("registry.db-journal"),
                     test::ReadBytes(dir.File("registry.db-journal")));
    test::WriteBytes(other.File("registry.db"), test::ReadBytes(backup));
    const TRegistry copied(other.File("registry.db"));
    bool mixed = true;
    try {
      copied.Check();
      mixed = Counter(copied, "1", "B_Played") != 2 || Counter(copied, "1", "TotalTime") != 87;
    } catch (const TRegistryError&) {
    }
    EXPECT_TRUE(mixed) << "a plain copy over the file came out whole";

    // A restore puts that right too, whatever the copy left there.
    const auto restored = Reg(copied.File(), {"restore", backup});
    EXPECT_EQ(restored.Status, 0) << restored.Err;
    EXPECT_EQ(players(copied.File()), backedUp);
  }

  // The restore: the journal is played back and then every page replaced.
  const auto restored = Reg(file, {"restore", backup});
  EXPECT_EQ(restored.Status, 0) << restored.Err;
  EXPECT_EQ(restored.Out + restored.Err, "");
  EXPECT_EQ(players(file), backedUp);
  EXPECT_EQ(Counter(reg, "1", "B_Played"), 2);
  EXPECT_EQ(Counter(reg, "1", "TotalTime"), 87);
  EXPECT_NO_THROW(reg.Check());
  EXPECT_TRUE(VerifyPlayerStore(reg).Sound());
  const auto verify = Reg(file, {"verify"});
  EXPECT_EQ(verify.Status, 0) << verify.Err;
  EXPECT_EQ(test::Entries(dir.Path()), (std::vector<std::string>{"backup.db", "registry.db"}));
  // The game goes on with the restored store.
  PlayAnn(reg, 3, 90);
  EXPECT_TRUE(VerifyPlayerStore(reg).Sound());
}

TEST(StoreBackup, ABackupIsTakenWhileAWriteSectionIsOpenAndHoldsNoneOfIt) {
  test::TTempDir dir;
  const TRegistry reg(dir.File("registry.db"));
  ASSERT_TRUE(reg.CreateKey(LM, "\\K"));
  ASSERT_TRUE(reg.WriteInteger(LM, "\\K", "v", 1));
  {
    TRegistry::TWriteSection section(reg);
    ASSERT_TRUE(reg.WriteInteger(LM, "\\K", "v", 2));
    // Another process takes its copy meanwhile: it reads the store as it was.
    const auto made = Reg(reg.File(), {"backup", dir.File("copy.db")});
    EXPECT_EQ(made.Status, 0) << made.Err;
    section.Commit();
  }
  const TRegistry copy(dir.File("copy.db"));
  int32_t v = 0;
  ASSERT_TRUE(copy.ReadInteger(LM, "\\K", "v", v));
  EXPECT_EQ(v, 1);
  EXPECT_NO_THROW(copy.Check());
}

TEST(StoreBackup, WhatRestoreAndBackupRefuseLeavesEverythingAsItWas) {
  test::TTempDir dir;
  const std::string file = dir.File("registry.db");
  const TRegistry reg(file);
  ASSERT_EQ(CheckPlayerList(reg), TStartupCheck::FirstStart);
  CreatePlayerRecord(reg, "Ann", "pw");
  ASSERT_EQ(Reg(file, {"backup", dir.File("good.db")}).Status, 0);
  std::string good = test::ReadBytes(dir.File("good.db"));
  test::WriteBytes(dir.File("text.db"), "no database at all");
  test::WriteBytes(dir.File("empty.db"), "");
  test::WriteBytes(dir.File("cut.db"), good.substr(0, good.size() - 1000));
  {
    // A backup whose record no longer matches its tag.
    const TRegistry edited(dir.File("edited.db"));
    test::WriteBytes(edited.File(), good);
    ASSERT_TRUE(edited.WriteInteger(LM, PlayerKeyPath("1"), "B_Won", 9));
  }
  const std::string before = test::ReadBytes(file);
  struct {
    std::vector<std::string> Args;
    const char* Phrase;
  } const cases[] = {
      {{"restore", dir.File("missing.db")}, "does not exist"},
      {{"restore", dir.File("text.db")}, "is not a Gridgoal registry: it is not a database file"},
      {{"restore", dir.File("empty.db")}, "is empty"},
      {{"restore", dir.File("cut.db")}, "is damaged: it is truncated"},
      {{"restore", file}, "is the Gridgoal registry itself"},
      {{"restore", dir.File("edited.db")},
       "the record tag of HKLM\\Software\\Velmora\\Gridgoal\\Players\\1 does not match, and "
       "Gridgoal would delete "
       "the player \"Ann\""},
      {{"backup", file}, "would be the Gridgoal registry itself"},
      {{"backup", dir.File("no/such/folder/b.db")}, "cannot be written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args[1]);
    const auto result = Reg(file, c.Args);
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find(c.Phrase), std::string::npos) << result.Err;
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
  }
  EXPECT_TRUE(test::ReadBytes(file) == before);
  EXPECT_TRUE(test::ReadBytes(dir.File("good.db")) == good);
  EXPECT_EQ(test::ReadBytes(dir.File("text.db")), "no database at all");

  // --force restores a backup with a damaged record: the player is then
  // deleted at the next login, as the refusal said.
  const auto forced = Reg(file, {"restore", "--force", dir.File("edited.db")});
  EXPECT_EQ(forced.Status, 0) << forced.Err;
  EXPECT_FALSE(VerifyPlayerStore(reg).Sound());

  // Only a store of ours is restored over: a file of another kind at the
  // store's place stays as it was; an empty one is filled, a missing one
  // made (at a path this process never opened: on Windows a file it has
  // open cannot be removed).
  test::WriteBytes(file, "someone else's notes");
  EXPECT_NE(Reg(file, {"restore", dir.File("good.db")}).Err.find("Move it aside first"),
            std::string::npos);
  EXPECT_EQ(test::ReadBytes(file), "someone else's notes");
  test::WriteBytes(file, "");
  for (const TRegistry& target : {reg, TRegistry(dir.File("missing/registry.db"))}) {
    SCOPED_TRACE(target.File());
    const auto result = Reg(target.File(), {"restore", dir.File("good.db")});
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_TRUE(VerifyPlayerStore(target).Sound());
    EXPECT_EQ(FindPlayerKey(target, "Ann"), PlayerKeyPath("1"));
  }
}

TEST(StoreBackup, ABackupAndARestoreLeaveNothingInTheWorkingOrTemporaryFolder) {
  // Their copies are made beside the backup, or in the temporary folder,
  // and gone once used, wherever the program was started from.
  test::TTempDir dir, working, temp;
  const std::string file = dir.File("registry.db");
  const TRegistry reg(file);
  ASSERT_EQ(CheckPlayerList(reg), TStartupCheck::FirstStart);
  CreatePlayerRecord(reg, "Ann", "pw");
  const std::map<std::string, std::string> env = {{"GRIDGOAL_REGISTRY", file},
                                                  {"TMPDIR", temp.Path()},
                                                  {"TMP", temp.Path()},
                                                  {"TEMP", temp.Path()}};
  const test::TRunOptions options{.WorkingFolder = working.Path()};
  for (const char* command : {"backup", "restore"}) {
    SCOPED_TRACE(command);
    const auto result =
        test::RunProgram(GRIDGOAL_REG, {command, dir.File("backup.db")}, env, options);
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_TRUE(test::Entries(working.Path()).empty());
    EXPECT_TRUE(test::Entries(temp.Path()).empty());
  }
  EXPECT_EQ(test::Entries(dir.Path()), (std::vector<std::string>{"backup.db", "registry.db"}));
  EXPECT_TRUE(VerifyPlayerStore(reg).Sound());
}

TEST(StoreVerify, AFileWithABrokenIndexIsReportedAsDamaged) {
  test::TTempDir dir;
  const std::string file = dir.File("registry.db");
  const TRegistry reg(file);
  ASSERT_EQ(CheckPlayerList(reg), TStartupCheck::FirstStart);
  CreatePlayerRecord(reg, "Ann", "pw");
  // Where the index of value names is, as SQLite says.
  int root = 0;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'vals_by_name'", -1,
                       &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    root = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
  }
  // One entry of that index made to name a value that is not in the table,
  // in its sort order still: the file's pages are all well formed, and only
  // the comparison of the index with its table finds it.
  std::string bytes = test::ReadBytes(file);
  const size_t page = static_cast<size_t>(root - 1) * 4096;
  const size_t at = bytes.find("B_PLAYED", page);
  ASSERT_TRUE(at != std::string::npos && at < page + 4096);
  bytes[at + 7] = 'E';
  test::WriteBytes(file, bytes);

  const auto verify = Reg(file, {"verify"});
  EXPECT_EQ(verify.Status, 1);
  EXPECT_NE(verify.Err.find("\"" + file + "\" is damaged: "), std::string::npos) << verify.Err;
  EXPECT_NE(verify.Err.find("vals_by_name"), std::string::npos) << verify.Err;
  // The game's start-up check says the same and leaves the file as it is.
  std::string error;
  EXPECT_EQ(StartupCheck(reg, error), TStartupCheck::Unusable);
  EXPECT_NE(error.find("vals_by_name"), std::string::npos) << error;
  EXPECT_TRUE(test::ReadBytes(file) == bytes);
}

}  // namespace
}  // namespace gridgoal
