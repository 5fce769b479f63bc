// One player's statistics as the player information window shows them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "players/registry.h"

namespace gridgoal {

struct TPlayerInfo {
  bool Corrupt = false;  // a record failed its check: nothing is shown
  bool Found = false;    // a sound record carries the name
  // By level, Beginner, Medium, Advanced.
  std::array<int32_t, 3> Played{}, Won{}, BestMatch{-1, -1, -1}, BestTime{-1, -1, -1};
  int32_t TotalTime = 0;
};

// Every record checked; the values of the last sound one carrying `name`,
// read into `info` one by one. A sound record that lacks a counter throws
// TRegistryError, with the values read before it already in `info`.
void ReadPlayerInfo(const TRegistry& registry, const std::string& name, TPlayerInfo& info);
TPlayerInfo ReadPlayerInfo(const TRegistry& registry, const std::string& name);

// The best-match and best-time cells, of this window and of the rankings:
// `none` (this window's "_", the rankings' empty cell) for no value, and
// for a best time of an hour or more.
std::string BestMatchText(int32_t lines, const char* none);
std::string BestTimeText(int32_t seconds, const char* none);

inline constexpr char kPlayerInfoDamagedMessage[] =
    "Windows Registry Integrity Error.\rHigh Score is corrupted, try to start application again.";

}  // namespace gridgoal
