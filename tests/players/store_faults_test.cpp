// The store file under stress: files that are not ours, damaged files, a
// writer killed in the middle of its work, two writers at once, a store
// locked or held by another process.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "players/player_store.h"
#include "players/registry.h"
#include "players/results.h"
#include "store_payload.h"
#include "store_test_support.h"

namespace gridgoal {
namespace {

constexpr TRootKey LM = TRootKey::LocalMachine;

// The bytes of a store of ours that spans many pages.
std::string OurStore() {
  test::TTempDir dir;
  const TRegistry reg(dir.File("registry.db"));
  reg.CreateKey(LM, "\\Bulk");
  for (int i = 0; i < 60; ++i) reg.WriteString(LM, "\\Bulk", std::string("v").append(std::to_string(i)), test::Payload(i));
  return test::ReadBytes(reg.File());
}

// A database of another program, in WAL mode: opening it with SQLite would
// leave -wal and -shm files beside it.
std::string ForeignDatabase() {
  test::TTempDir dir;
  const std::string file = dir.File("other.db");
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES('theirs');", nullptr, nullptr,
               nullptr);
  sqlite3_close(db);
  return test::ReadBytes(file);
}

void ExpectRefusedAndUntouched(const std::string& folder, const std::string& file, const std::string& phrase) {
  const TRegistry reg(file);
  const std::string before = test::ReadBytes(file);
  const auto entries = test::Entries(folder);
  const std::function<void()> operations[] = {
      [&] { reg.Check(); },
      [&] { reg.OpenKey(LM, "\\Software"); },
      [&] { test::Subkeys(reg, LM, ""); },
      [&] { reg.CreateKey(LM, "\\Software"); },
      [&] { reg.WriteString(LM, "", "x", "y"); },
      [&] { reg.DeleteKey(LM, "\\Software"); },
      [&] { CheckPlayerList(reg); },
  };
  for (const auto& operation : operations) {
    try {
      operation();
      ADD_FAILURE() << "no error for " << phrase;
    } catch (const TRegistryError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("\"" + file + "\""), std::string::npos) << message;
      EXPECT_NE(message.find(phrase), std::string::npos) << message;
      EXPECT_EQ(e.File(), file);
    }
  }
  EXPECT_TRUE(test::ReadBytes(file) == before) << phrase;  // byte for byte
  EXPECT_EQ(test::Entries(folder), entries) << phrase;  // no journal, -wal or -shm beside it
}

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

TEST(StoreFiles, ANamedPipeIsRefusedAtOnce) {
  test::TTempDir dir;
  const std::string file = dir.File("registry.db");
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  const std::string phrase = "is a named pipe, not a regular file";
  // The game's start-up check, in a child process: opened for reading, a
  // pipe without a writer would block it for good.
  const int status = test::RunInChild(
      [&] {
        std::string error;
        const TStartupCheck state = StartupCheck(TRegistry(file), error);
        return state == TStartupCheck::Unusable && error.find(phrase) != std::string::npos &&
                       error.find(file) != std::string::npos
                   ? 0
                   : 1;
      },
      10);
  EXPECT_EQ(status, 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"query", "HKLM"}, std::vector<std::string>{"set", "HKLM\\A", "v", "--dword", "1"},
        std::vector<std::string>{"delete", "HKLM\\A"}, std::vector<std::string>{"verify"}}) {
    const auto result = test::RunProgram(GRIDGOAL_REG, args, {{"GRIDGOAL_REGISTRY", file}}, {.TimeoutSeconds = 10});
    EXPECT_FALSE(result.TimedOut) << args[0];
    EXPECT_EQ(result.Status, 1) << args[0];
    EXPECT_NE(result.Err.find(phrase), std::string::npos) << result.Err;
  }
  struct stat st {};
  ASSERT_EQ(lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(test::Entries(dir.Path()), std::vector<std::string>{"registry.db"});
}

TEST(StoreFiles, AWriteMakesTheFilePrivateToItsOwnerAgain) {
  struct {
    mode_t Before;
    mode_t After;
  } const cases[] = {
      {0644, 0600}, {0666, 0600}, {0640, 0600}, {0604, 0600}, {0755, 0600},
      {0600, 0600},
      {0400, 0400},  // kept from writes on purpose by its owner: left so
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Before);
    test::TTempDir dir;
    const TRegistry reg(dir.File("registry.db"));
    ASSERT_TRUE(reg.CreateKey(LM, "\\K"));
    chmod(reg.File().c_str(), c.Before);
    struct stat st {};
    EXPECT_TRUE(reg.OpenKey(LM, "\\K"));  // a read changes nothing
    ASSERT_EQ(stat(reg.File().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.Before);
    if (c.Before & S_IWUSR || geteuid() == 0) {
      ASSERT_TRUE(reg.WriteInteger(LM, "\\K", "n", 1));
      ASSERT_EQ(stat(reg.File().c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, c.After);
    }
  }
  // A file of another user is not ours to change.
  if (geteuid() == 0) {
    test::TTempDir dir;
    const TRegistry reg(dir.File("registry.db"));
    ASSERT_TRUE(reg.CreateKey(LM, "\\K"));
    ASSERT_EQ(chown(reg.File().c_str(), 65534, 65534), 0);
    chmod(reg.File().c_str(), 0644);
    ASSERT_TRUE(reg.WriteInteger(LM, "\\K", "n", 1));
    struct stat st {};
    ASSERT_EQ(stat(reg.File().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
  }
}

TEST(StoreFiles, AStoreThatMayNotBeWrittenSaysWhy) {
  struct {
    const char* What;
    mode_t Folder;
    mode_t File;
    const char* Phrase;
  } const cases[] = {
      {"read-only folder", 0500, 0600, "you may not create files in its folder"},
      {"read-only file", 0700, 0400, "the file is read-only for you"},
  };
  const int user = test::UnprivilegedUser();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    test::TTempDir dir;
    const TRegistry reg(dir.File("registry.db"));
    ASSERT_TRUE(reg.CreateKey(LM, "\\K"));
    ASSERT_EQ(chown(dir.Path().c_str(), static_cast<uid_t>(user), static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(chown(reg.File().c_str(), static_cast<uid_t>(user), static_cast<gid_t>(-1)), 0);
    chmod(reg.File().c_str(), c.File);
    chmod(dir.Path().c_str(), c.Folder);
    const std::string before = test::ReadBytes(reg.File());
    const auto result = test::RunProgram(GRIDGOAL_REG, {"set", "HKLM\\K", "v", "--dword", "1"},
                                         {{"GRIDGOAL_REGISTRY", reg.File()}}, {.User = user});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find(c.Phrase), std::string::npos) << result.Err;
    EXPECT_EQ(result.Err.find("readonly database"), std::string::npos) << result.Err;
    EXPECT_TRUE(test::ReadBytes(reg.File()) == before);
    chmod(dir.Path().c_str(), 0700);
  }
}

// A store exactly as a creation makes it, before anything is written.
std::string FreshStore() {
  test::TTempDir dir;
  const TRegistry reg(dir.File("registry.db"));
  { TRegistry::TWriteSection section(reg); }
  return test::ReadBytes(reg.File());
}

// The journal SQLite writes while it makes a database in an empty file: a
// rollback empties the file again.
std::string CreationJournal() {
  std::string header(512, '\0');
  const unsigned char start[28] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7,  // magic
                                   0, 0, 0, 0,                                      // pages in it
                                   0x12, 0x34, 0x56, 0x78,                          // checksum nonce
                                   0, 0, 0, 0,                                      // pages before: none
                                   0, 0, 2, 0,                                      // sector size
                                   0, 0, 16, 0};                                    // page size
  std::copy(std::begin(start), std::end(start), header.begin());
  return header;
}

TEST(StoreFiles, LeftoversOfKilledCreationsGoWhenTheStoreIsWrittenAndNothingElse) {
  test::TTempDir dir;
  const TRegistry reg(dir.File("registry.db"));
  ASSERT_TRUE(reg.CreateKey(LM, "\\K"));
  const std::string withData = test::ReadBytes(reg.File());
  const auto put = [&](const char* name, const std::string& bytes) { test::WriteBytes(dir.File(name), bytes); };
  // What creations killed at their different steps leave.
  put("registry.db.Ab12Cd", "");                                      // right after making its file
  put("registry.db.Ef34Gh", FreshStore());                            // before linking the new store
  ASSERT_EQ(link(reg.File().c_str(), dir.File("registry.db.Ij56Kl").c_str()), 0);  // before unlinking it
  put("registry.db.Mn78Op", "half a page");                           // while SQLite wrote the schema
  put("registry.db.Mn78Op-journal", CreationJournal());
  put("registry.db.Qr90St-journal", CreationJournal());               // whose database is gone
  // What is not a leftover, or may hold something, or is in use.
  put("registry.db.Bk12Up", withData);  // a name like ours, but a store with data
  put("registry.db.backup", withData);
  put("registry.db.old", "");
  put("registry.db.Yz34Ab.txt", "");
  put("other.db.Cd56Ef", "");
  put("registry.db.Uv12Wx", "");  // a creation in progress holds its lock
  const int held = open(dir.File("registry.db.Uv12Wx").c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  std::set<std::string> kept = {"registry.db", "registry.db.Bk12Up", "registry.db.backup", "registry.db.old",
                                "registry.db.Yz34Ab.txt", "other.db.Cd56Ef", "registry.db.Uv12Wx"};
  if (geteuid() == 0) {
    put("registry.db.Zz99Zz", "");  // another user's
    ASSERT_EQ(chown(dir.File("registry.db.Zz99Zz").c_str(), 65534, 65534), 0);
    kept.insert("registry.db.Zz99Zz");
  }
  const auto entries = [&] {
    const auto list = test::Entries(dir.Path());
    return std::set<std::string>(list.begin(), list.end());
  };

  // A process that opens the store: reading removes nothing, writing does.
  const std::map<std::string, std::string> env = {{"GRIDGOAL_REGISTRY", reg.File()}};
  const auto before = entries();
  EXPECT_EQ(test::RunProgram(GRIDGOAL_REG, {"query", "HKLM\\K"}, env).Status, 0);
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(test::RunProgram(GRIDGOAL_REG, {"set", "HKLM\\K", "n", "--dword", "1"}, env).Status, 0);
  EXPECT_EQ(entries(), kept);
  EXPECT_TRUE(test::ReadBytes(dir.File("registry.db.Bk12Up")) == withData);
  close(held);
  int32_t n = 0;
  EXPECT_TRUE(reg.ReadInteger(LM, "\\K", "n", n));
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

TEST(StoreFiles, AnUnreadableFileIsReported) {
  test::TTempDir dir;
  const std::string file = dir.File("registry.db");
  test::WriteBytes(file, OurStore());
  chmod(file.c_str(), 0);
  if (geteuid() == 0) {
    // Root reads any file: ask as another user, through gridgoal-reg.
    ASSERT_EQ(chown(dir.Path().c_str(), 65534, 65534), 0);
    const auto result = test::RunProgram(GRIDGOAL_REG, {"query", "HKLM"}, {{"GRIDGOAL_REGISTRY", file}},
                                         {.User = test::UnprivilegedUser()});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("cannot be read: Permission denied"), std::string::npos) << result.Err;
  } else {
    const TRegistry reg(file);
    try {
      reg.OpenKey(LM, "\\Software");
      ADD_FAILURE() << "no error";
    } catch (const TRegistryError& e) {
      EXPECT_NE(std::string(e.what()).find("cannot be read: Permission denied"), std::string::npos) << e.what();
    }
  }
  chmod(file.c_str(), 0600);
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
int ReadProgress(FILE* out, int wanted, int last) {
  char line[64];
  for (int seen = 0; (wanted < 0 || seen < wanted) && std::fgets(line, sizeof line, out); ++seen)
    last = std::atoi(line);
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
    const test::TChild child = test::StartProgram(STORE_WRITER, {file, "kill", std::to_string(round), "100000"});
    FILE* out = fdopen(child.Out, "r");
    int last = ReadProgress(out, 10 + 10 * round, -1);
    ASSERT_EQ(kill(child.Pid, SIGKILL), 0);
    int status = 0;
    waitpid(child.Pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    last = ReadProgress(out, -1, last);  // what it printed before it died
    fclose(out);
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
  const test::TChild child = test::StartProgram(STORE_WRITER, args);
  FILE* out = fdopen(child.Out, "r");
  int last = ReadProgress(out, lines, -1);
  std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
  EXPECT_EQ(kill(child.Pid, SIGKILL), 0);
  int status = 0;
  waitpid(child.Pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  last = ReadProgress(out, -1, last);  // what it printed before it died
  fclose(out);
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
  const test::TChild child = test::StartProgram(STORE_WRITER, args);
  ASSERT_EQ(test::ReadLine(child), "ready");
  kill(child.Pid, SIGKILL);
  waitpid(child.Pid, nullptr, 0);
  close(child.Out);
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
  const test::TChild holder = test::StartProgram(STORE_WRITER, {file, "hold"});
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
  kill(holder.Pid, SIGKILL);
  waitpid(holder.Pid, nullptr, 0);
  close(holder.Out);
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
  int status = 0;
  waitpid(writer.Pid, &status, 0);
  close(writer.Out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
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
  const test::TChild a = test::StartProgram(STORE_WRITER, {file, "players", "a", std::to_string(kCount)});
  const test::TChild b = test::StartProgram(STORE_WRITER, {file, "players", "b", std::to_string(kCount)});
  for (const test::TChild& child : {a, b}) {
    while (!test::ReadLine(child).empty()) {
    }
    int status = 0;
    waitpid(child.Pid, &status, 0);
    close(child.Out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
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
  const test::TChild a = test::StartProgram(STORE_WRITER, {file, "concurrent", "a", std::to_string(kCount)});
  const test::TChild b = test::StartProgram(STORE_WRITER, {file, "concurrent", "b", std::to_string(kCount)});
  for (const test::TChild& child : {a, b}) {
    int status = 0;
    waitpid(child.Pid, &status, 0);
    close(child.Out);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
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
  for (const test::TChild& child : writers) {
    const std::string longest = test::ReadLine(child);
    int status = 0;
    waitpid(child.Pid, &status, 0);
    close(child.Out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer gave up";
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

TEST(StoreFaults, AStoreThatGoesAwayOrIsEmptiedWhileTheGameRunsIsReportedNotMadeAnew) {
  test::TTempDir dir;
  const std::string file = dir.File("registry.db");
  const TRegistry reg(file);
  std::string error;
  ASSERT_EQ(StartupCheck(reg, error), TStartupCheck::FirstStart);
  CreatePlayerRecord(reg, "Ann", "pw");
  const std::string kept = test::ReadBytes(file);
  const auto expectError = [&](const std::function<void()>& operation, const std::string& phrase) {
    try {
      operation();
      ADD_FAILURE() << "no error for " << phrase;
    } catch (const TRegistryError& e) {
      EXPECT_NE(std::string(e.what()).find(phrase), std::string::npos) << e.what();
    }
  };
  const std::function<void()> operations[] = {
      [&] { RecordPlayingTime(reg, "Ann", 30); },
      [&] { RecordMatchStart(reg, "Ann", TOpponentKind::Beginner); },
      [&] { CreatePlayerRecord(reg, "Bob", ""); },
      [&] { ReadPlayerRecords(reg); },
      [&] { reg.CreateKey(LM, "\\Else"); },
  };

  // Deleted: said so, and no empty store is made in its place (the time
  // stays with the game, to be written once the file is back).
  std::filesystem::remove(file);
  for (const auto& operation : operations)
    expectError(operation, "The Gridgoal registry \"" + file + "\" is missing: it was moved or deleted");
  EXPECT_TRUE(test::Entries(dir.Path()).empty());
  test::WriteBytes(file, kept);
  EXPECT_TRUE(RecordPlayingTime(reg, "Ann", 30));
  EXPECT_TRUE(VerifyPlayerStore(reg).Sound());

  // Emptied in place: said in gridgoal-reg's words, and left empty.
  std::filesystem::resize_file(file, 0);
  for (const auto& operation : operations)
    expectError(operation, "The file \"" + file + "\" is empty, not a Gridgoal registry.");
  const auto verify = test::RunProgram(GRIDGOAL_REG, {"verify"}, {{"GRIDGOAL_REGISTRY", file}});
  EXPECT_NE(verify.Err.find("The file \"" + file + "\" is empty, not a Gridgoal registry."), std::string::npos);
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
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
  const test::TChild holder = test::StartProgram(STORE_WRITER, {file, "hold"});
  ASSERT_EQ(test::ReadLine(holder), "locked");
  {
    const test::TScopedLockWait wait(std::chrono::milliseconds(700));
    EXPECT_THROW(reg.WriteInteger(LM, "\\K", "v", 2), TRegistryError);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    told.clear();
    EXPECT_THROW(reg.OpenKey(LM, "\\K"), TRegistryError);  // readers wait too
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
  }
  kill(holder.Pid, SIGKILL);
  waitpid(holder.Pid, nullptr, 0);
  close(holder.Out);
  TRegistry::SetLockWaitNotice(nullptr);
}

}  // namespace
}  // namespace gridgoal
