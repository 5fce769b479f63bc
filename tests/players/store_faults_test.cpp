// The store file under stress: files that are not ours, damaged files, a
// writer killed in the middle of its work, two writers at once, a store
// locked or held by another process.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "game/file_path.h"
#include "players/player_store.h"
#include "players/registry.h"
#include "players/results.h"
#include "store_fault_files.h"
#include "store_payload.h"
#include "store_test_support.h"

namespace gridgoal {
namespace {

using test::ExpectRefusedAndUntouched;
using test::ForeignDatabase;
using test::OurStore;
constexpr TRootKey LM = TRootKey::LocalMachine;

TEST(StoreFiles, FilesThatAreNotOursAreReportedAndLeftAsTheyWere) {
  const std::string ours = OurStore();
  ASSERT_GT(ours.size(), 8192u);
  std::string newer = ours;
  newer[63] = 2;  // format number 2
  struct {
    const char* What;
    std::string Bytes;
    const char* Phrase;
  } const cases[] = {
      {"text", std::string(3000, 'g') + "arbage", "is not a Gridgoal registry: it is not a database file"},
      {"empty", "", "is empty"},
      {"a header cut short", ours.substr(0, 60), "is truncated to 60 bytes, too short for a Gridgoal registry"},
      {"cut after its first page", ours.substr(0, 4096), "is damaged: it is truncated to 4096 of its"},
      {"cut in the middle of a page", ours.substr(0, ours.size() - 1000), "is damaged: it is truncated"},
      {"bytes appended after its end", ours + "junk", "is damaged: it has 4 stray bytes after the end of its data"},
      {"another program's database", ForeignDatabase(), "a database of another program"},
      {"a newer format", newer, "was written by a newer version of Gridgoal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    test::TTempDir dir;
    const std::string file = dir.File("registry.db");
    test::WriteBytes(file, c.Bytes);
    ExpectRefusedAndUntouched(dir.Path(), file, c.Phrase);
  }
}

TEST(StoreFiles, AFolderInPlaceOfTheFileIsReported) {
  test::TTempDir dir;
  const std::string file = dir.File("registry.db");
  std::filesystem::create_directory(file);
  ExpectRefusedAndUntouched(dir.Path(), file, "is a folder, not a file");
}

TEST(StoreFiles, AStoreThatCannotBeCreatedIsReported) {
  test::TTempDir dir;
  test::WriteBytes(dir.File("blocker"), "a file where a folder should be");
  const TRegistry reg(dir.File("blocker/gridgoal/registry.db"));
  EXPECT_FALSE(reg.OpenKey(LM, "\\Software"));  // nothing there to read
  try {
    reg.CreateKey(LM, "\\Software");
    ADD_FAILURE() << "no error";
  } catch (const TRegistryError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot be created"), std::string::npos) << e.what();
  }
  EXPECT_EQ(test::Entries(dir.Path()), std::vector<std::string>{"blocker"});
}

TEST(StoreFiles, DamageInsideOurOwnFileIsReportedNotRepaired) {
  test::TTempDir dir;
  const std::string file = dir.File("registry.db");
  std::string bytes = OurStore();
  // Scribble over the second page (the start of the keys table).
  for (size_t i = 4096; i < 4096 + 200; ++i) bytes[i] = static_cast<char>(0xA5);
  test::WriteBytes(file, bytes);
  const TRegistry reg(file);
  try {
    reg.Check();
    ADD_FAILURE() << "no error";
  } catch (const TRegistryError& e) {
    EXPECT_NE(std::string(e.what()).find("is damaged"), std::string::npos) << e.what();
  }
  EXPECT_THROW(reg.CreateKey(LM, "\\Software"), TRegistryError);
  EXPECT_TRUE(test::ReadBytes(file) == bytes);  // byte for byte
  EXPECT_EQ(test::Entries(dir.Path()), std::vector<std::string>{"registry.db"});
}

// Reads the numbers a writer printed, one per line, until it has printed
// `wanted` of them (or, with wanted < 0, until the pipe closes).
int ReadProgress(const test::TChild& child, int wanted, int last) {
  for (int seen = 0; wanted < 0 || seen < wanted; ++seen) {
    const std::string line = test::ReadLine(child);
    if (line.empty()) break;
    last = std::atoi(line.c_str());
  }
  return last;
}

TEST(StoreFaults, AWriterKilledMidwayLeavesEveryCompletedWrite) {
  // On a disk, where a write takes long enough that most kills land in the
  // middle of one and leave its journal behind.
  test::TTempDir dir(true);
  const std::string file = dir.File("registry.db");
  const TRegistry reg(file);
  // Several kills at different points, each on the store the last one left.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    test::TChild child =
        test::StartProgram(STORE_WRITER, {file, "kill", std::to_string(round), "100000"});
    int last = ReadProgress(child, 10 + 10 * round, -1);
    ASSERT_TRUE(test::KillProgram(child));
    last = ReadProgress(child, -1, last);  // what it printed before it died
    test::CloseOutput(child);
    ASSERT_GE(last, 0);

    ASSERT_NO_THROW(reg.Check());
    const std::string base = "\\Kill\\" + std::to_string(round);
    int32_t count = 0;
    ASSERT_TRUE(reg.ReadInteger(LM, base, "count", count));
    EXPECT_GE(count, last + 1);  // the write after the last report may have completed too
    EXPECT_LE(count, last + 2);
    for (int i = 0; i <= last; ++i) {
      std::string data;
      ASSERT_TRUE(reg.ReadString(LM, base + "\\k" + std::to_string(i), "data", data)) << i;
      ASSERT_EQ(data, test::Payload(i)) << i;
    }
    // And the store takes new writes.
    ASSERT_TRUE(reg.WriteInteger(LM, base, "after", round));
  }
  EXPECT_EQ(test::Entries(dir.Path()), std::vector<std::string>{"registry.db"});
}

// Starts the writer helper, reads `lines` lines of its progress and kills
// it `delayMs` later, so that the kill lands inside its next piece of work
// rather than right after the last line. The last number it printed, -1
// for none.
int KillWriterAfter(const std::vector<std::string>& args, int lines, int delayMs) {
  test::TChild child = test::StartProgram(STORE_WRITER, args);
  int last = ReadProgress(child, lines, -1);
  std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
  EXPECT_TRUE(test::KillProgram(child));
  last = ReadProgress(child, -1, last);  // what it printed before it died
  test::CloseOutput(child);
  return last;
}

TEST(StoreFaults, AWriterKilledMidwayLeavesWholeChangesOnly) {
  // On a disk, where a write takes long enough that most kills land in the
  // middle of one.
  test::TTempDir dir(true);
  const std::string file = dir.File("registry.db");
  const TRegistry reg(file);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Each round's three writes (a key, its data, the count) in one section.
    const int last = KillWriterAfter({file, "sections", std::to_string(round), "100000"}, 5 + 7 * round, 1 + 4 * round);
    const std::string base = "\\Kill\\" + std::to_string(round);
    int32_t count = 0;
    ASSERT_TRUE(reg.ReadInteger(LM, base, "count", count));
    EXPECT_GE(count, last + 1);
    EXPECT_LE(count, last + 2);
    ASSERT_EQ(test::Subkeys(reg, LM, base)->size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      std::string data;
      ASSERT_TRUE(reg.ReadString(LM, base + "\\k" + std::to_string(i), "data", data)) << i;
      ASSERT_EQ(data, test::Payload(i)) << i;
    }
  }
  // A journal of a change killed before its commit stays until the next
  // write.
  ASSERT_TRUE(reg.CreateKey(LM, "\\After"));
  EXPECT_EQ(test::Entries(dir.Path()), std::vector<std::string>{"registry.db"});
}

TEST(StoreFaults, KillsAtRandomMomentsLeaveEveryChangeWholeOrNotAtAll) {
  // Kills anywhere in a writer's changes, each change three writes in one
  // section: every kill leaves the changes before it whole and the one it
  // cut into not at all.
  test::TTempDir dir(true);
  const std::string file = dir.File("registry.db");
  const TRegistry reg(file);
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    test::TChild child =
        test::StartProgram(STORE_WRITER, {file, "sections", std::to_string(round), "100000"});
    int last = ReadProgress(child, 1, -1);  // under way
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
    EXPECT_TRUE(test::KillProgram(child));
    last = ReadProgress(child, -1, last);
    test::CloseOutput(child);
    const std::string base = "\\Kill\\" + std::to_string(round);
    int32_t count = 0;
    ASSERT_TRUE(reg.ReadInteger(LM, base, "count", count));
    EXPECT_GE(count, last + 1);
    EXPECT_LE(count, last + 2);
    ASSERT_EQ(test::Subkeys(reg, LM, base)->size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      std::string data;
      ASSERT_TRUE(reg.ReadString(LM, base + "\\k" + std::to_string(i), "data", data)) << i;
      ASSERT_EQ(data, test::Payload(i)) << i;
    }
  }
  ASSERT_NO_THROW(reg.Check());
}

TEST(StoreFaults, CreationsKilledAtRandomMomentsNeverLeaveAHalfMadeStore) {
  // A process that makes a store and writes its first key, killed at a
  // random moment of its life: the store is there whole or not at all, and
  // what the creation left beside it goes with the next write.
  test::TTempDir dir(true);
  const auto run = [&](const std::string& file,
                       std::optional<std::chrono::microseconds> killAfter) {
    const auto start = std::chrono::steady_clock::now();
    test::TChild child = test::StartProgram(STORE_WRITER, {file, "create", "1"});
    if (killAfter) {
      std::this_thread::sleep_for(*killAfter);
      test::KillProgram(child);
    } else {
      EXPECT_EQ(test::ReadLine(child), "0");
      EXPECT_EQ(test::WaitProgram(child), 0);
    }
    test::CloseOutput(child);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
  };
  // How long a whole run takes here; the kills fall anywhere in it.
  const auto whole = run(dir.File("whole.db"), std::nullopt);
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::set<std::string> stores = {"whole.db"};
  for (int round = 0; round < 8; ++round) {
    const std::string name = "store" + std::to_string(round) + ".db";
    SCOPED_TRACE(name);
    run(dir.File(name), std::chrono::microseconds(
                            std::uniform_int_distribution<long long>(0, whole.count())(random)));
    const TRegistry reg(dir.File(name));
    std::string error;
    const TStartupCheck check = StartupCheck(reg, error);
    EXPECT_NE(check, TStartupCheck::Unusable) << error;
    ASSERT_TRUE(reg.CreateKey(LM, "\\After"));
    stores.insert(name);
  }
  const auto list = test::Entries(dir.Path());
  EXPECT_EQ(std::set<std::string>(list.begin(), list.end()), stores);
}

TEST(StoreFaults, APlayerCreationKilledMidwayLeavesNoDamagedRecord) {
  test::TTempDir dir(true);
  const std::string file = dir.File("registry.db");
  const TRegistry reg(file);
  // The list tag matches the keys and every record its tag, whatever the
  // moment of the kill.
  ASSERT_EQ(CheckPlayerList(reg), TStartupCheck::FirstStart);
  int created = 0;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    created += KillWriterAfter({file, "players", std::to_string(round), "100000"}, 2 + round, 2 + 5 * round) + 1;
    const TStoreCheck check = VerifyPlayerStore(reg);
    EXPECT_TRUE(check.Sound());
    EXPECT_GE(check.Records.size(), static_cast<size_t>(created));
    EXPECT_LE(check.Records.size(), static_cast<size_t>(created + round + 1));
    created = static_cast<int>(check.Records.size());
  }
  ASSERT_NO_THROW(reg.Check());
}

TEST(StoreFaults, MatchesRecordedByAProcessKilledMidwayLeaveEveryRecordSound) {
  test::TTempDir dir(true);
  const std::string file = dir.File("registry.db");
  const TRegistry reg(file);
  ASSERT_EQ(CheckPlayerList(reg), TStartupCheck::FirstStart);
  int32_t played = 0;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const int last = KillWriterAfter({file, "matches", "100000"}, 2 + round, 1 + 3 * round);
    const TStoreCheck check = VerifyPlayerStore(reg);
    EXPECT_TRUE(check.Sound());
    ASSERT_EQ(check.Records.size(), 1u);
    // Each of the three records of a match is whole: a kill leaves at most
    // one match begun and not finished, and every finished one has its time.
    int32_t nowPlayed = 0, won = 0, total = 0;
    ASSERT_TRUE(reg.ReadInteger(LM, PlayerKeyPath("1"), "B_Played", nowPlayed));
    ASSERT_TRUE(reg.ReadInteger(LM, PlayerKeyPath("1"), "B_Won", won));
    ASSERT_TRUE(reg.ReadInteger(LM, PlayerKeyPath("1"), "TotalTime", total));
    EXPECT_GE(nowPlayed, played + last + 1);
    EXPECT_LE(nowPlayed - won, round + 1);
    EXPECT_GE(total, 3 * won);
    played = nowPlayed;
  }
}

TEST(StoreFaults, ACreationKilledMidwayLeavesNothingOnceTheStoreIsWritten) {
  test::TTempDir dir(true);
  const std::string file = dir.File("registry.db");
  for (int round = 0; round < 4; ++round) KillWriterAfter({file, "create", "100000"}, 2 + round, 1 + 3 * round);
  const TRegistry reg(file);
  ASSERT_TRUE(reg.CreateKey(LM, "\\After"));
  EXPECT_EQ(test::Entries(dir.Path()), std::vector<std::string>{"registry.db"});
}

// Kills the helper once it says it is ready.
void KillWhenReady(const std::vector<std::string>& args) {
  test::TChild child = test::StartProgram(STORE_WRITER, args);
  ASSERT_EQ(test::ReadLine(child), "ready");
  test::KillProgram(child);
  test::CloseOutput(child);
}

TEST(StoreFaults, AChangeCutOffByAKillIsUndoneAndItsJournalRemoved) {
  const std::vector<std::string> both = {"registry.db", "registry.db-journal"};
  const std::vector<std::string> store = {"registry.db"};
  struct {
    const char* What;
    const char* Mode;
    bool ReachedTheStore;
  } const cases[] = {
      {"cut off before its commit", "pending", false},
      {"cut off in the middle of its commit", "spilled", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    test::TTempDir dir(true);
    const std::string file = dir.File("registry.db");
    const TRegistry reg(file);
    ASSERT_TRUE(reg.CreateKey(LM, "\\K"));
    const std::string before = test::ReadBytes(file);
    KillWhenReady({file, c.Mode});
    ASSERT_EQ(test::Entries(dir.Path()), both);
    EXPECT_EQ(test::ReadBytes(file) != before, c.ReachedTheStore);
    // What the documentation promises: a verify (any reader) undoes a change
    // that reached the store and removes its journal; a journal that holds
    // nothing the store needs stays until the next change is written.
    const std::map<std::string, std::string> env = {{"GRIDGOAL_REGISTRY", file}};
    const auto verify = test::RunProgram(GRIDGOAL_REG, {"verify"}, env);
    EXPECT_EQ(verify.Status, 0) << verify.Err;
    EXPECT_EQ(test::Entries(dir.Path()), c.ReachedTheStore ? store : both);
    EXPECT_TRUE(test::ReadBytes(file) == before);
    EXPECT_EQ(test::RunProgram(GRIDGOAL_REG, {"set", "HKLM\\K", "v", "--dword", "1"}, env).Status, 0);
    EXPECT_EQ(test::Entries(dir.Path()), store);
    EXPECT_EQ(test::Subkeys(reg, LM, ""), std::vector<std::string>{"K"});
  }
}

TEST(StoreFaults, AStoreLockedByAnotherProgramIsReportedAfterOneWait) {
  test::TTempDir dir;
  const std::string file = dir.File("registry.db");
  const TRegistry reg(file);
  ASSERT_TRUE(reg.CreateKey(LM, "\\K"));
  test::TChild holder = test::StartProgram(STORE_WRITER, {file, "hold"});
  ASSERT_EQ(test::ReadLine(holder), "locked");
  const test::TScopedLockWait wait(std::chrono::milliseconds(600));
  const std::function<void()> operations[] = {
      [&] { reg.CreateKey(LM, "\\New"); },
      [&] { reg.OpenKey(LM, "\\K"); },
      [&] { TRegistry::TWriteSection section(reg); },
  };
  for (const auto& operation : operations) {
    const auto start = std::chrono::steady_clock::now();
    try {
      operation();
      ADD_FAILURE() << "no error";
    } catch (const TRegistryError& e) {
      EXPECT_NE(std::string(e.what()).find("stayed locked by another program for 0.6 seconds."), std::string::npos)
          << e.what();
    }
    // One wait for the whole operation; SQLite's own timeout would start
    // again for every lock it waits for.
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(600));
    EXPECT_LT(waited, std::chrono::milliseconds(1100));
  }
  test::KillProgram(holder);
  test::CloseOutput(holder);
  EXPECT_TRUE(reg.CreateKey(LM, "\\New"));
}

TEST(StoreFaults, AWriteSectionKeepsOtherProcessesWritesOutUntilItEnds) {
  test::TTempDir dir;
  const std::string file = dir.File("registry.db");
  const TRegistry reg(file);
  ASSERT_TRUE(reg.CreateKey(LM, "\\Order"));
  test::TChild writer;
  {
    TRegistry::TWriteSection section(reg);
    // Another process's write started before any write of ours waits for the
    // whole section: the lock is taken when the section starts.
    writer = test::StartProgram(STORE_WRITER, {file, "write", "\\Order", "v", "theirs"});
    ASSERT_EQ(test::ReadLine(writer), "start");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(reg.WriteString(LM, "\\Order", "v", "ours"));
    ASSERT_TRUE(reg.CreateKey(LM, "\\Order\\Ours"));
    // Readers go on, and see nothing of the section yet.
    const auto query = test::RunProgram(GRIDGOAL_REG, {"query", "HKLM\\Order"}, {{"GRIDGOAL_REGISTRY", file}});
    EXPECT_EQ(query.Status, 0) << query.Err;
    EXPECT_EQ(query.Out, "");
    section.Commit();
  }
  EXPECT_EQ(test::ReadLine(writer), "done");
  EXPECT_EQ(test::WaitProgram(writer), 0);
  test::CloseOutput(writer);
  std::string value;
  ASSERT_TRUE(reg.ReadString(LM, "\\Order", "v", value));
  EXPECT_EQ(value, "theirs");
  EXPECT_TRUE(reg.OpenKey(LM, "\\Order\\Ours"));
}

TEST(StoreFaults, TwoProcessesCreatingPlayersAtOnceKeepEveryProfile) {
  test::TTempDir dir;
  const std::string file = dir.File("registry.db");
  const TRegistry reg(file);
  ASSERT_EQ(CheckPlayerList(reg), TStartupCheck::FirstStart);
  constexpr int kCount = 25;
  std::vector<test::TChild> writers;
  for (const char* tag : {"a", "b"})
    writers.push_back(
        test::StartProgram(STORE_WRITER, {file, "players", tag, std::to_string(kCount)}));
  for (test::TChild& child : writers) {
    while (!test::ReadLine(child).empty()) {
    }
    EXPECT_EQ(test::WaitProgram(child), 0);
    test::CloseOutput(child);
  }
  const TStoreCheck check = VerifyPlayerStore(reg);
  EXPECT_TRUE(check.Sound());
  std::set<std::string> names, keys;
  for (const TPlayerCheck& record : check.Records) {
    names.insert(record.Name);
    keys.insert(record.Key);
  }
  EXPECT_EQ(check.Records.size(), 2u * kCount);
  for (const char* tag : {"a", "b"})
    for (int i = 0; i < kCount; ++i) EXPECT_TRUE(names.count(tag + std::string("-") + std::to_string(i))) << tag << i;
  for (int i = 1; i <= 2 * kCount; ++i) EXPECT_TRUE(keys.count(PlayerKeyPath(std::to_string(i)))) << i;
}

TEST(StoreFaults, TwoWritersAtOnceLoseNothing) {
  test::TTempDir dir;
  const std::string file = dir.File("registry.db");  // both race to create it, too
  constexpr int kCount = 200;
  std::vector<test::TChild> writers;
  for (const char* tag : {"a", "b"})
    writers.push_back(
        test::StartProgram(STORE_WRITER, {file, "concurrent", tag, std::to_string(kCount)}));
  for (test::TChild& child : writers) {
    EXPECT_EQ(test::WaitProgram(child), 0);
    test::CloseOutput(child);
  }
  const TRegistry reg(file);
  ASSERT_NO_THROW(reg.Check());
  const auto values = test::ValuesOf(reg, LM, "\\Shared").value();
  EXPECT_EQ(values.size(), 2u * kCount);
  EXPECT_EQ(test::Subkeys(reg, LM, "\\Shared")->size(), 2u * kCount);
  for (const char* tag : {"a", "b"}) {
    for (int i = 0; i < kCount; ++i) {
      std::string data;
      ASSERT_TRUE(reg.ReadString(LM, "\\Shared", tag + std::string("-") + std::to_string(i), data));
      EXPECT_EQ(data, test::Payload(i));
    }
  }
}

TEST(StoreFaults, WritersInTightLoopsEachGetTheirTurns) {
  // Four processes creating players as fast as they can, each giving up
  // after 3 s of waiting for the others (the game waits 15 s): taking
  // turns, none waits for more than the others' few creations. Without
  // turns one of them was kept out for good, here and with 15 s.
  test::TTempDir dir;
  const std::string file = dir.File("registry.db");
  const TRegistry reg(file);
  ASSERT_EQ(CheckPlayerList(reg), TStartupCheck::FirstStart);
  constexpr int kPlayers = 120;
  std::vector<test::TChild> writers;
  for (const char* tag : {"a", "b", "c", "d"})
    writers.push_back(test::StartProgram(STORE_WRITER, {file, "turns", tag, std::to_string(kPlayers), "3000"}));
  for (test::TChild& child : writers) {
    const std::string longest = test::ReadLine(child);
    EXPECT_EQ(test::WaitProgram(child), 0) << "a writer gave up";
    test::CloseOutput(child);
    RecordProperty("longest_creation_ms", longest);
  }
  const TStoreCheck check = VerifyPlayerStore(reg);
  EXPECT_TRUE(check.Sound());
  EXPECT_EQ(check.Records.size(), 4u * kPlayers);
}

TEST(StoreFaults, AStoreSwitchedToWalIsWrittenWithOurJournalAgain) {
  test::TTempDir dir;
  const std::string file = dir.File("registry.db");
  const TRegistry reg(file);
  ASSERT_TRUE(reg.CreateKey(LM, "\\K"));
  // Another program switches the file to a write-ahead log and goes away;
  // the mode stays in the file's header.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  ASSERT_EQ(test::ReadBytes(file)[18], 2);

  ASSERT_TRUE(reg.WriteInteger(LM, "\\K", "v", 7));
  EXPECT_EQ(test::Entries(dir.Path()), std::vector<std::string>{"registry.db"});  // no -wal, no -shm
  const std::string bytes = test::ReadBytes(file);
  EXPECT_EQ(bytes[18], 1);  // a rollback journal again
  EXPECT_EQ(bytes[19], 1);
  int32_t v = 0;
  EXPECT_TRUE(TRegistry(file).ReadInteger(LM, "\\K", "v", v));
  EXPECT_EQ(v, 7);
  EXPECT_NO_THROW(reg.Check());
}

// A store deleted while the game runs: store_faults_posix_test.cpp (on
// Windows no program can delete it while the game has it open).
TEST(StoreFaults, AStoreEmptiedWhileTheGameRunsIsReportedNotMadeAnew) {
  test::TTempDir dir;
  const std::string file = dir.File("registry.db");
  const TRegistry reg(file);
  std::string error;
  ASSERT_EQ(StartupCheck(reg, error), TStartupCheck::FirstStart);
  CreatePlayerRecord(reg, "Ann", "pw");
  const auto operations = test::TheGamesOperations(reg, "Ann");
  // Emptied in place: said in gridgoal-reg's words, and left empty.
  std::filesystem::resize_file(PathOf(file), 0);
  test::ExpectEachFails(operations, "The file \"" + file + "\" is empty, not a Gridgoal registry.");
  const auto verify = test::RunProgram(GRIDGOAL_REG, {"verify"}, {{"GRIDGOAL_REGISTRY", file}});
  EXPECT_NE(verify.Err.find("The file \"" + file + "\" is empty, not a Gridgoal registry."), std::string::npos);
  EXPECT_EQ(std::filesystem::file_size(PathOf(file)), 0u);
  EXPECT_EQ(test::Entries(dir.Path()), std::vector<std::string>{"registry.db"});
}

TEST(StoreFaults, AWaitForAnotherProgramIsToldWhenItLastsAMoment) {
  test::TTempDir dir;
  const std::string file = dir.File("registry.db");
  const TRegistry reg(file);
  ASSERT_TRUE(reg.CreateKey(LM, "\\K"));
  std::vector<bool> told;
  TRegistry::SetLockWaitNotice([&](bool waiting) { told.push_back(waiting); });
  // No wait: nothing told.
  ASSERT_TRUE(reg.WriteInteger(LM, "\\K", "v", 1));
  EXPECT_TRUE(told.empty());
  // A wait that ends in the lock wait's failure: told before, and after.
  test::TChild holder = test::StartProgram(STORE_WRITER, {file, "hold"});
  ASSERT_EQ(test::ReadLine(holder), "locked");
  {
    const test::TScopedLockWait wait(std::chrono::milliseconds(700));
    EXPECT_THROW(reg.WriteInteger(LM, "\\K", "v", 2), TRegistryError);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    told.clear();
    EXPECT_THROW(reg.OpenKey(LM, "\\K"), TRegistryError);  // readers wait too
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
  }
  test::KillProgram(holder);
  test::CloseOutput(holder);
  TRegistry::SetLockWaitNotice(nullptr);
}

}  // namespace
}  // namespace gridgoal
