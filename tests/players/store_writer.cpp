// Test helper: store work in a process of its own, to be killed, run twice
// at once, or run while the test process holds the store.
//
//   store_writer FILE kill ROUND COUNT
//     for i = 0 .. COUNT-1: creates \Kill\ROUND\k<i>, writes its "data" and
//     then \Kill\ROUND's "count" = i + 1, each its own transaction, and
//     prints i once all three are done. The test kills it somewhere.
//   store_writer FILE sections ROUND COUNT
//     the same, each i's three writes in one write section.
//   store_writer FILE concurrent TAG COUNT
//     writes COUNT values TAG-<i> into \Shared and creates the key
//     \Shared\TAG-<i> for each; exit status 0 only when every write succeeded.
//   store_writer FILE players TAG COUNT
//     creates the players TAG-0 .. TAG-<COUNT-1> as the create dialog does,
//     printing i after each.
//   store_writer FILE matches COUNT
//     with the player "Rec" (made when missing), COUNT times: a match begun
//     against Beginner, some time recorded, a won match recorded, printing
//     i after each match.
//   store_writer FILE create COUNT
//     COUNT times: removes FILE and creates it anew with one key, printing i.
//   store_writer FILE hold
//     takes the store's exclusive lock with SQLite itself (as another
//     program would), prints "locked" and waits to be killed.
//   store_writer FILE pending
//     opens a write section, writes into it, prints "ready" and waits to be
//     killed: the section's journal is left behind, before its commit began.
//   store_writer FILE spilled
//     as a change cut off in the middle of its commit: with SQLite itself,
//     a transaction that rewrote every value and added many keys, whose
//     pages have reached the store file, its journal ready to undo them;
//     prints "ready" and waits to be killed.
//   store_writer FILE turns TAG COUNT WAIT_MS
//     with the lock wait set to WAIT_MS, creates the players TAG-0 ..
//     TAG-<COUNT-1> as fast as it can, as the create dialog does; prints the
//     longest creation in milliseconds; exit status 0 only when every one
//     succeeded.
//   store_writer FILE write KEY NAME TEXT
//     prints "start", writes the value (creating KEY), prints "done".

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game/file_path.h"
#include "players/management.h"
#include "players/player_store.h"
#include "players/registry.h"
#include "players/results.h"
#include "store_payload.h"

using gridgoal::TRegistry;
using gridgoal::TRootKey;

namespace {

constexpr TRootKey kRoot = TRootKey::LocalMachine;

void Say(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

[[noreturn]] void WaitToBeKilled() {
  while (true) std::this_thread::sleep_for(std::chrono::hours(1));
}

bool WriteRound(const TRegistry& registry, const std::string& base, int i) {
  const std::string key = base + "\\k" + std::to_string(i);
  return registry.CreateKey(kRoot, key) && registry.WriteString(kRoot, key, "data", gridgoal::test::Payload(i)) &&
         registry.WriteInteger(kRoot, base, "count", i + 1);
}

int Run(const TRegistry& registry, const std::string& mode, const std::vector<std::string>& args) {
  const auto number = [&](size_t i) { return std::atoi(args.at(i).c_str()); };
  if (mode == "kill" || mode == "sections") {
    const std::string base = "\\Kill\\" + args.at(0);
    for (int i = 0; i < number(1); ++i) {
      if (mode == "kill") {
        if (!WriteRound(registry, base, i)) return 1;
      } else {
        TRegistry::TWriteSection section(registry);
        if (!WriteRound(registry, base, i)) return 1;
        section.Commit();
      }
      Say(std::to_string(i));
    }
    return 0;
  }
  if (mode == "concurrent") {
    if (!registry.CreateKey(kRoot, "\\Shared")) return 1;
    for (int i = 0; i < number(1); ++i) {
      const std::string name = args.at(0) + "-" + std::to_string(i);
      if (!registry.WriteString(kRoot, "\\Shared", name, gridgoal::test::Payload(i))) return 1;
      if (!registry.CreateKey(kRoot, "\\Shared\\" + name)) return 1;
    }
    return 0;
  }
  if (mode == "players") {
    for (int i = 0; i < number(1); ++i) {
      // The create dialog's whole operation: the name looked for, the record
      // made, the list tag written.
      if (gridgoal::CreatePlayer(registry, args.at(0) + "-" + std::to_string(i), "pw" + std::to_string(i)) !=
          gridgoal::TCreateOutcome::Created)
        return 1;
      Say(std::to_string(i));
    }
    return 0;
  }
  if (mode == "matches") {
    if (gridgoal::FindPlayerKey(registry, "Rec") == gridgoal::kNoKey)
      gridgoal::CreatePlayerRecord(registry, "Rec", "pw");
    for (int i = 0; i < number(0); ++i) {
      gridgoal::RecordMatchStart(registry, "Rec", gridgoal::TOpponentKind::Beginner);
      gridgoal::RecordPlayingTime(registry, "Rec", 3);
      if (gridgoal::RecordMatchResult(registry, "Rec", {gridgoal::TOpponentKind::Beginner, true, 40 + i % 7, 25})
          != gridgoal::TResultOutcome::Recorded)
        return 1;
      Say(std::to_string(i));
    }
    return 0;
  }
  if (mode == "create") {
    for (int i = 0; i < number(0); ++i) {
      std::error_code ec;
      std::filesystem::remove(gridgoal::PathOf(registry.File()), ec);
      if (!registry.CreateKey(kRoot, "\\K")) return 1;
      Say(std::to_string(i));
    }
    return 0;
  }
  if (mode == "hold") {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(registry.File().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
      return 1;
    Say("locked");
    WaitToBeKilled();
  }
  if (mode == "pending") {
    TRegistry::TWriteSection section(registry);
    registry.CreateKey(kRoot, "\\Pending");
    for (int i = 0; i < 40; ++i)
      registry.WriteString(kRoot, "\\Pending", "v" + std::to_string(i), gridgoal::test::Payload(i));
    Say("ready");
    WaitToBeKilled();
  }
  if (mode == "spilled") {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(registry.File().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 1;
    // A cache of one page makes every change go to the file at once.
    if (sqlite3_exec(db,
                     "PRAGMA cache_size=1; BEGIN IMMEDIATE; UPDATE vals SET data = -1 WHERE type = 4;"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                     " INSERT INTO keys(parent, name, fold) SELECT 1, 'Spilled' || i, 'SPILLED' || i FROM n;",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
      return 1;
    Say("ready");
    WaitToBeKilled();
  }
  if (mode == "turns") {
    TRegistry::SetLockWait(std::chrono::milliseconds(number(2)));
    std::chrono::steady_clock::duration longest{};
    for (int i = 0; i < number(1); ++i) {
      const auto start = std::chrono::steady_clock::now();
      if (gridgoal::CreatePlayer(registry, args.at(0) + "-" + std::to_string(i), "pw") !=
          gridgoal::TCreateOutcome::Created)
        return 1;
      longest = std::max(longest, std::chrono::steady_clock::now() - start);
    }
    Say(std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()));
    return 0;
  }
  if (mode == "write") {
    Say("start");
    if (!registry.CreateKey(kRoot, args.at(0)) || !registry.WriteString(kRoot, args.at(0), args.at(1), args.at(2)))
      return 1;
    Say("done");
    return 0;
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const TRegistry registry(argv[1]);
  try {
    return Run(registry, argv[2], std::vector<std::string>(argv + 3, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 3;
  }
}
