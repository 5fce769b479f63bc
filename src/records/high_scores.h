// The rankings of the high-scores window: the best three players per level
// by their share of won matches.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "players/registry.h"

namespace gridgoal {

struct TTopSlot {
  std::string Name;
  double Accuracy = 0;  // percent; 0 below five matches or without a win
  int32_t Won = 0, Played = 0;  // what the accuracy was made of
  int32_t BestMatch = -1;
  int32_t BestTime = -1;
};

// Slots 1 to 3 are the ranking (indexes 0 to 2); slot 4 takes each new
// candidate and, after sorting, holds the one that dropped out.
using TTopTable = std::array<TTopSlot, 4>;

// The exchange sort of the rankings: for i = 1..3 and j = i+1..4, slots i
// and j change places when i's accuracy is below j's. Not a stable sort:
// a strictly better newcomer can put the first of a group of equals out.
void SortTopTable(TTopTable& table);

struct TTopTables {
  TTopTable Beginner;
  TTopTable Medium;
  bool Corrupt = false;  // a record failed its check: nothing is shown
};

// Every record checked and, while none has failed, ranked in both levels.
// A sound record that lacks a counter throws TRegistryError.
TTopTables BuildTopTables(const TRegistry& registry);

// An accuracy cell: empty for 0, else the percentage with two decimals
// (rounded, halves away from zero, to at most four significant digits),
// the decimal separator given, and "%": "66.67%", "100.00%".
std::string AccuracyText(const TTopSlot& slot, char decimalSeparator);

inline constexpr char kHighScoresDamagedMessage[] =
    "Windows Registry Integrity Error.\rOne or more players are corrupted, try to start "
    "application again.";

}  // namespace gridgoal
