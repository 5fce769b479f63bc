/*
 * Builds the files the store's fault tests place where a store should be, and the shared checks
 * run on them. Each file builder makes its file in a throwaway folder and returns its bytes, so a
 * test can write them to any path. The check helpers run a batch of operations that must each
 * throw TRegistryError with a given phrase. Some then compare the file's bytes and the folder's
 * entries with snapshots taken before the batch.
 */
#include "store_fault_files.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>

#include "players/player_store.h"
#include "players/registry.h"
#include "players/results.h"
#include "store_payload.h"
#include "store_test_support.h"

namespace gridgoal::test {

namespace {
constexpr TRootKey LM = TRootKey::LocalMachine;
}

std::string OurStore() {
  TTempDir dir;
  const TRegistry reg(dir.File("registry.db"));
  reg.CreateKey(LM, "\\Bulk");
  // Sixty Payload strings under one key push the store past a single page, which the truncation
  // cases depend on.
  for (int i = 0; i < 60; ++i)
    reg.WriteString(LM, "\\Bulk", std::string("v").append(std::to_string(i)), Payload(i));
  return ReadBytes(reg.File());
}

std::string ForeignDatabase() {
  TTempDir dir;
  const std::string file = dir.File("other.db");
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // The WAL mode set here stays in the file's header after the close, so the returned bytes carry
  // it.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES('theirs');",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return ReadBytes(file);
}

std::string FreshStore() {
  TTempDir dir;
  const TRegistry reg(dir.File("registry.db"));
  { TRegistry::TWriteSection section(reg); }
  return ReadBytes(reg.File());
}

std::string CreationJournal() {
  // The header is 512 zero bytes, and only the first 28 are overwritten with the table below.
  std::string header(512, '\0');
  const unsigned char start[28] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7,  // magic
                                   0,    0,    0,    0,                             // pages in it
                                   0x12, 0x34, 0x56, 0x78,  // checksum nonce
                                   0,    0,    0,    0,     // pages before: none
                                   0,    0,    2,    0,     // sector size
                                   0,    0,    16,   0};    // page size
  std::copy(std::begin(start), std::end(start), header.begin());
  return header;
}

void ExpectRefusedAndUntouched(const std::string& folder, const std::string& file,
                               const std::string& phrase) {
  const TRegistry reg(file);
  // Both snapshots are taken before any operation, so a change made by any of them shows in the
  // final comparisons.
  const std::string before = ReadBytes(file);
  const auto entries = Entries(folder);
  const std::function<void()> operations[] = {
      [&] { reg.Check(); },
      [&] { reg.OpenKey(LM, "\\Software"); },
      [&] { Subkeys(reg, LM, ""); },
      [&] { reg.CreateKey(LM, "\\Software"); },
      [&] { reg.WriteString(LM, "", "x", "y"); },
      [&] { reg.DeleteKey(LM, "\\Software"); },
      [&] { CheckPlayerList(reg); },
  };
  for (const auto& operation : operations) {
    try {
      operation();
      // Reached only when an operation returns without throwing; the loop goes on, so every
      // operation that fails to refuse is reported.
      ADD_FAILURE() << "no error for " << phrase;
    } catch (const TRegistryError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("\"" + file + "\""), std::string::npos) << message;
      EXPECT_NE(message.find(phrase), std::string::npos) << message;
      EXPECT_EQ(e.File(), file);
    }
  }
  // A plain bool comparison rather than EXPECT_EQ, so a mismatch does not print the file's bytes.
  EXPECT_TRUE(ReadBytes(file) == before) << phrase;  // byte for byte
  EXPECT_EQ(Entries(folder), entries) << phrase;     // no journal, -wal or -shm beside it
}

std::vector<std::function<void()>> TheGamesOperations(const TRegistry& reg,
                                                      const std::string& player) {
  // Captures reg by reference and player by value, so the returned functions must not be run after
  // reg is gone.
  return {
      [&reg, player] { RecordPlayingTime(reg, player, 30); },
      [&reg, player] { RecordMatchStart(reg, player, TOpponentKind::Beginner); },
      [&reg] { CreatePlayerRecord(reg, "Bob", ""); },
      [&reg] { ReadPlayerRecords(reg); },
      [&reg] { reg.CreateKey(LM, "\\Else"); },
  };
}

void ExpectEachFails(const std::vector<std::function<void()>>& operations,
                     const std::string& phrase) {
  for (const auto& operation : operations) {
    try {
      operation();
      ADD_FAILURE() << "no error for " << phrase;
    } catch (const TRegistryError& e) {
      EXPECT_NE(std::string(e.what()).find(phrase), std::string::npos) << e.what();
    }
  }
}

void ExpectOnlyAWriteRemovesLeftovers(const std::string& folder, const std::string& file,
                                      const std::set<std::string>& kept,
                                      const std::string& withData) {
  const auto entries = [&] {
    const auto list = Entries(folder);
    // Compared as sets, so the order Entries lists files in does not matter.
    return std::set<std::string>(list.begin(), list.end());
  };
  const std::map<std::string, std::string> env = {{"GRIDGOAL_REGISTRY", file}};
  const auto before = entries();
  // A query only reads, so the folder must be exactly as before; the following set is the first
  // write.
  EXPECT_EQ(RunProgram(GRIDGOAL_REG, {"query", "HKLM\\K"}, env).Status, 0);
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(RunProgram(GRIDGOAL_REG, {"set", "HKLM\\K", "n", "--dword", "1"}, env).Status, 0);
  EXPECT_EQ(entries(), kept);
  EXPECT_TRUE(ReadBytes(folder + "/registry.db.Bk12Up") == withData);
}

}  // namespace gridgoal::test
