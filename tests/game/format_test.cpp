/*
 * Checks that FormatDuration writes a count of seconds as days, hours, minutes and seconds, and
 * writes a negative count as "_".
 */
#include <gtest/gtest.h>

#include "game/format.h"

using gridgoal::FormatDuration;

TEST(FormatDuration, Examples) {
  // Units that come out zero are left out, but seconds are always written. For example, 3725 =
  // 3600 + 2·60 + 5 gives "1 h 2 min 5 sec".
  const std::pair<int, const char*> cases[] = {
      {-1, "_"},
      {0, "0 sec"},
      {59, "59 sec"},
      {60, "1 min 0 sec"},
      {3600, "1 h 0 sec"},
      {3725, "1 h 2 min 5 sec"},
      {86400, "1 day 0 sec"},
      {90061, "1 day 1 h 1 min 1 sec"},
      {172800, "2 days 0 sec"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatDuration(seconds), text) << seconds;
}
