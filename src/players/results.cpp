/*
 * Keeps the player statistics in the store under the local-machine root. Each public function
 * opens a write section, finds the player's key, changes counters through AddTo and KeepBest,
 * rewrites the record's tag with PlayerTag, and commits. An early return skips Commit, so nothing
 * it began is kept. RecordMatchResult does not look the key up directly: it scans all player
 * records first and stops when that scan reports damage.
 */
#include "players/results.h"

#include "players/player_store.h"
#include "players/record_scan.h"

namespace gridgoal {

namespace {

constexpr TRootKey kRoot = TRootKey::LocalMachine;

// The values of the level a match counts in: B_ for Beginner, M_ for
// Medium; Blind and a person count in none.
const char* LevelPrefix(TOpponentKind level) {
  switch (level) {
    case TOpponentKind::Beginner: return "B_";
    case TOpponentKind::Medium: return "M_";
    default: return nullptr;
  }
}

void AddTo(const TRegistry& registry, const std::string& key, const std::string& counter,
           int32_t amount) {
  // The sum is taken in unsigned 32-bit arithmetic, so an overflow wraps instead of being
  // undefined: 2147483647 plus 1 is stored as -2147483648.
  const int32_t value = ReadCounter(registry, key, counter.c_str());
  registry.WriteInteger(kRoot, key, counter, static_cast<int32_t>(static_cast<uint32_t>(value) +
                                                                  static_cast<uint32_t>(amount)));
}

// A best value: the smaller one, or the first one when none is kept yet.
void KeepBest(const TRegistry& registry, const std::string& key, const std::string& counter,
              int32_t value) {
  const int32_t best = ReadCounter(registry, key, counter.c_str());
  // -1 counts as nothing kept yet. A plain less-than test would never replace it with a
  // non-negative value, so it is tested on its own. For example, with -1 kept, 40 is written; with
  // 40 kept, 52 is not.
  if (value < best || best == -1) registry.WriteInteger(kRoot, key, counter, value);
}

void Retag(const TRegistry& registry, const std::string& key, const std::string& name) {
  registry.WriteString(kRoot, key, kVerificationValue, PlayerTag(registry, name));
}

}  // namespace

void RecordMatchStart(const TRegistry& registry, const std::string& name, TOpponentKind level) {
  TRegistry::TWriteSection write(registry);
  const std::string key = FindPlayerKey(registry, name);
  // No key can be opened for the name: leave before Commit, so nothing is written.
  if (!registry.OpenKey(kRoot, key)) return;
  // Beginner gives "B_Played" and Medium "M_Played"; other levels change only the tag.
  if (const char* prefix = LevelPrefix(level)) AddTo(registry, key, std::string(prefix) + "Played", 1);
  Retag(registry, key, name);
  write.Commit();
}

bool RecordPlayingTime(const TRegistry& registry, const std::string& name, int32_t seconds) {
  TRegistry::TWriteSection write(registry);
  const std::string key = FindPlayerKey(registry, name);
  if (!registry.OpenKey(kRoot, key)) return false;
  AddTo(registry, key, "TotalTime", seconds);
  Retag(registry, key, name);
  write.Commit();
  return true;
}

TResultOutcome RecordMatchResult(const TRegistry& registry, const std::string& name,
                                 const TMatchRecord& match) {
  TRegistry::TWriteSection write(registry);
  bool damaged = false;
  // The key comes from a scan of every stored record, and any damage found refuses the whole
  // result before anything is written.
  const std::string key = SoundRecordOf(ScanPlayerRecords(ReadPlayerRecords(registry)), name, damaged);
  if (damaged) return TResultOutcome::IntegrityFailed;
  if (!registry.OpenKey(kRoot, key)) return TResultOutcome::NoPlayer;
  // Time counts for every match, won or lost, at any level.
  AddTo(registry, key, "TotalTime", match.Seconds);
  // Only a win against a level with a prefix reaches the counters. A Medium win updates "M_Won",
  // "M_BestMatch" and "M_BestTime".
  if (const char* prefix = LevelPrefix(match.Level); prefix && match.PlayerWon) {
    const std::string p = prefix;
    AddTo(registry, key, p + "Won", 1);
    KeepBest(registry, key, p + "BestMatch", match.Lines);
    KeepBest(registry, key, p + "BestTime", match.Seconds);
  }
  Retag(registry, key, name);
  write.Commit();
  return TResultOutcome::Recorded;
}

}  // namespace gridgoal
