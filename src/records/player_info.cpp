/*
 * Reads one player's statistics from the store for the information window and formats the
 * best-match and best-time cells. Both ReadPlayerInfo overloads go through the in-place one. It
 * takes one snapshot, checks every record and reads the counters of the record it picks.
 */
#include "records/player_info.h"

#include "game/format.h"
#include "players/player_store.h"
#include "players/record_scan.h"

namespace gridgoal {

TPlayerInfo ReadPlayerInfo(const TRegistry& registry, const std::string& name) {
  TPlayerInfo info;
  ReadPlayerInfo(registry, name, info);
  return info;
}

void ReadPlayerInfo(const TRegistry& registry, const std::string& name, TPlayerInfo& info) {
  // Cleared first, so a reused info carries nothing from an earlier call.
  info = TPlayerInfo();
  const TPlayerSnapshot snapshot = ReadPlayerRecords(registry);
  const TPlayerSnapshot::TRecord* record =
      snapshot.Record(SoundRecordOf(ScanPlayerRecords(snapshot), name, info.Corrupt));
  if (info.Corrupt || !record) return;
  info.Found = true;
  // In the order the window reads them, so a missing one stops at the same
  // place.
  const char* levels[3] = {"B_", "M_", "A_"};
  // Read order: B_Played, M_Played, A_Played, then B_Won and so on, with TotalTime last.
  for (auto [cells, value] : {std::pair{&info.Played, "Played"}, std::pair{&info.Won, "Won"},
                              std::pair{&info.BestMatch, "BestMatch"},
                              std::pair{&info.BestTime, "BestTime"}})
    for (int level = 0; level < 3; ++level)
      (*cells)[level] = ReadCounter(registry, *record, (std::string(levels[level]) + value).c_str());
  info.TotalTime = ReadCounter(registry, *record, "TotalTime");
}

std::string BestMatchText(int32_t lines, const char* none) {
  return lines == -1 ? none : std::to_string(lines) + " lines";
}

std::string BestTimeText(int32_t seconds, const char* none) {
  // 3599 is the last second below an hour; 3600 already shows `none`.
  return seconds == -1 || seconds > 3599 ? none : FormatDuration(seconds);
}

}  // namespace gridgoal
