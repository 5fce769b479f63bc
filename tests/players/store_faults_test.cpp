// The store file under stress: files that are not ours, damaged files, a
// writer killed in the middle of its work, and two writers at once.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "players/player_store.h"
#include "players/registry.h"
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

TEST(StoreFiles, AnUnreadableFileIsReported) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  test::TTempDir dir;
  const std::string file = dir.File("registry.db");
  test::WriteBytes(file, OurStore());
  chmod(file.c_str(), 0);
  const TRegistry reg(file);
  try {
    reg.OpenKey(LM, "\\Software");
    ADD_FAILURE() << "no error";
  } catch (const TRegistryError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot be read: Permission denied"), std::string::npos) << e.what();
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

}  // namespace
}  // namespace gridgoal
