// The result texts and colours of the four ways a match can end.
#include <gtest/gtest.h>

#include "game/match.h"

namespace gridgoal {
namespace {

TEST(MatchResult, TextAndColourFollowTheWinnerAndTheOpponent) {
  struct Case {
    TWinner winner;
    bool computer;
    const char* text;
    TColor color;  // $BBGGRR
  };
  for (const Case& c : {Case{TWinner::SideTwo, true, "Computer Wins!", 0x0000FF},
                        Case{TWinner::SideTwo, false, "Player 2 Wins!", 0x0000FF},
                        Case{TWinner::SideOne, true, "Ann Wins!", 0xFF0000},
                        Case{TWinner::SideOne, false, "Player 1 Wins!", 0xFF0000}}) {
    const TMatchResult r = MatchResult(c.winner, c.computer, "Ann");
    EXPECT_EQ(r.Winner, c.winner);
    EXPECT_EQ(r.Text, c.text);
    EXPECT_EQ(r.Color, c.color);
  }
  // The player's name is taken as it is, even one that reads like the
  // computer: the winner, not the text, tells who won.
  EXPECT_EQ(MatchResult(TWinner::SideOne, true, "Computer").Text, "Computer Wins!");
}

}  // namespace
}  // namespace gridgoal
