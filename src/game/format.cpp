/*
 * Turns a count of seconds into playing-time text, leaving out zero days, hours and minutes but
 * always giving the seconds.
 */
#include "game/format.h"

namespace gridgoal {

std::string FormatDuration(int32_t seconds) {
  if (seconds == -1) return "_";
  const int32_t days = seconds / 86400;
  const int32_t hours = (seconds / 3600) % 24;
  const int32_t minutes = (seconds / 60) % 60;
  const int32_t secs = seconds % 60;
  std::string text;
  // For example, 3605 has no day or minute part and gives "1 h 5 sec".
  if (days > 0) text += std::to_string(days) + (days == 1 ? " day " : " days ");
  if (hours > 0) text += std::to_string(hours) + " h ";
  if (minutes > 0) text += std::to_string(minutes) + " min ";
  text += std::to_string(secs) + " sec";
  return text;
}

}  // namespace gridgoal
