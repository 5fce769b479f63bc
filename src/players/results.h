// The current player's statistics as matches are played: the match begun
// against a level, the playing time, and the result of a decided match.
// Each is one store transaction. A record that lacks a counter these read
// throws TRegistryError with the store's message, and nothing is written.
#pragma once

#include <cstdint>
#include <string>

#include "game/match.h"
#include "players/registry.h"

namespace gridgoal {

// A match against `level` begins: its played counter (Beginner and Medium
// only) grows by one, and the record is tagged anew. No record with the
// name: nothing.
void RecordMatchStart(const TRegistry& registry, const std::string& name, TOpponentKind level);

// Adds `seconds` to the player's TotalTime. False when no record carries
// the name (the seconds then stay to be recorded).
bool RecordPlayingTime(const TRegistry& registry, const std::string& name, int32_t seconds);

struct TMatchRecord {
  TOpponentKind Level;
  bool PlayerWon;   // side 1 won against the computer
  int32_t Seconds;  // the match's time
  int32_t Lines;    // the steps both sides drew
};

enum class TResultOutcome {
  Recorded,         // time, and for a win the counters and bests, written
  NoPlayer,         // no record carries the name: nothing written
  IntegrityFailed,  // some record fails its check: nothing written
};

// The Victory window's recording: every record is checked first; then the
// time is added and, when the player won against Beginner or Medium, the
// level's Won counter and its best match (fewest lines) and best time.
TResultOutcome RecordMatchResult(const TRegistry& registry, const std::string& name,
                                 const TMatchRecord& match);

inline constexpr char kResultDamagedMessage[] =
    "Windows Registry Integrity Error.\rHigh Score could not be saved. Try to start application "
    "again.";

}  // namespace gridgoal
