// Record notation: digits, separators, the pass, and the errors that name
// the turn and step.
#include <gtest/gtest.h>

#include <cstring>

#include "common/notation.h"
#include "opponents/search/search_support.h"

namespace gridgoal::testing {
namespace {

// Digits start at 0 for up (y one smaller) and go clockwise, so from (4,6) digit 2 is (5,6) and
// digit 7 is (3,5). StepDigit gives -1 for the same point or for one that is not adjacent, such as
// (6,6).
TEST(NotationTest, DigitsGoUpThenClockwise) {
  const TPoint from{4, 6};
  const TPoint expected[8] = {{4, 5}, {5, 5}, {5, 6}, {5, 7}, {4, 7}, {3, 7}, {3, 6}, {3, 5}};
  for (int d = 0; d < 8; ++d) {
    EXPECT_EQ(StepDigit(from, expected[d]), d);
    EXPECT_EQ((TPoint{from.x + DigitStep(d).x, from.y + DigitStep(d).y}), expected[d]);
  }
  EXPECT_EQ(StepDigit(from, from), -1);
  EXPECT_EQ(StepDigit(from, {6, 6}), -1);
}

// Steps are stored from index 1 and written from the start point: (4,6) to (4,7) is down, 4; to
// (5,8) is down-right, 3; to (5,9) is down, 4.
TEST(NotationTest, APathIsWrittenFromItsStart) {
  TPath path{};
  path.Count = 3;
  path.Steps[1] = {4, 7};
  path.Steps[2] = {5, 8};
  path.Steps[3] = {5, 9};
  EXPECT_EQ(PathDigits(path, {4, 6}), "434");
}

TEST(NotationTest, SeparatorsAreOptionalBetweenTurns) {
  auto a = NewBoard(), b = NewBoard(), c = NewBoard();
  ASSERT_EQ(ReplayRecord("2,2,2,25", *a), std::nullopt);
  ASSERT_EQ(ReplayRecord("22225", *b), std::nullopt);
  // Spaces, tabs and a newline around the separators are ignored too.
  ASSERT_EQ(ReplayRecord(" 2, 2\t2 ,25\n", *c), std::nullopt);
  for (TBoard* board : {b.get(), c.get()}) {
    EXPECT_EQ(board->Ball, a->Ball);
    EXPECT_EQ(std::memcmp(board->Lines, a->Lines, sizeof a->Lines), 0);
    EXPECT_EQ(board->PlayerTwoToMove, a->PlayerTwoToMove);
  }
  // (6, 8) is on the frame: the fourth turn bounces there and goes on.
  EXPECT_EQ(a->Ball, (TBall{7, 7}));
  EXPECT_EQ(a->PlayerOneToMove, 1);
}

TEST(NotationTest, APassOpensTheRecord) {
  auto board = NewBoard();
  TReplayResult result;
  // The pass counts as a turn, so - then 3 makes two turns; after a pass, the opening offers 8
  // choices.
  ASSERT_EQ(ReplayRecord("-,3", *board, &result), std::nullopt);
  EXPECT_TRUE(result.Passed);
  EXPECT_EQ(result.Turns, 2);
  EXPECT_EQ(board->OpeningChoices, 8);
  EXPECT_EQ(board->PlayerOneToMove, 1);
  EXPECT_EQ(board->Ball, (TBall{7, 5}));  // side 2 stepped down-right
  // A record made only of the pass leaves side 2 to move and marks the match as started.
  ASSERT_EQ(ReplayRecord("-", *board, &result), std::nullopt);
  EXPECT_EQ(board->PlayerTwoToMove, 1);
  EXPECT_EQ(board->MatchNotStarted, 0);
}

struct TBadRecord {
  const char* Record;
  int Turn, Step;
  const char* Reason;  // a part of the message
};

class BadRecordTest : public ::testing::TestWithParam<TBadRecord> {};

// Each error must carry the turn and step it names, and its Text must start with them in the form
// turn T, step S:.
TEST_P(BadRecordTest, NamesTheTurnAndStep) {
  const TBadRecord& c = GetParam();
  auto board = NewBoard();
  const auto error = SetUpSearchPosition(c.Record, *board);
  ASSERT_TRUE(error.has_value()) << c.Record;
  EXPECT_EQ(error->Turn, c.Turn) << c.Record;
  EXPECT_EQ(error->Step, c.Step) << c.Record;
  EXPECT_NE(error->Reason.find(c.Reason), std::string::npos) << error->Text();
  EXPECT_EQ(error->Text().find("turn " + std::to_string(c.Turn) + ", step " +
                               std::to_string(c.Step) + ": "),
            0u);
}

INSTANTIATE_TEST_SUITE_P(
    Records, BadRecordTest,
    ::testing::Values(
        TBadRecord{"", 1, 1, "leaves side 1 to move"},
        TBadRecord{"1,2", 3, 1, "leaves side 1 to move"},
        TBadRecord{"-,1", 3, 1, "leaves side 1 to move"}, TBadRecord{"1,9", 2, 1, "unexpected '9'"},
        TBadRecord{"1,2x", 3, 1, "unexpected 'x'"}, TBadRecord{"1;", 2, 1, "unexpected ';'"},
        TBadRecord{"1,-", 2, 1, "'-'"}, TBadRecord{"--", 2, 1, "'-'"},
        TBadRecord{"1,,2", 2, 1, "empty turn"}, TBadRecord{",1", 1, 1, "starts with a separator"},
        TBadRecord{"1,", 2, 1, "after the last turn"}, TBadRecord{"2,6", 2, 1, "already drawn"},
        TBadRecord{"2,2,2,2", 4, 1, "stops on a touched point"},
        TBadRecord{"2,2,2,2,1", 4, 1, "stops on a touched point"},
        TBadRecord{"2,2,2,22", 4, 2, "leaves the board"},
        TBadRecord{"2,2,2,2x", 4, 2, "unexpected 'x'"},
        TBadRecord{"0,0,0,0,0,0", 6, 1, "enters a goal"},
        TBadRecord{"4,4,4,4,4,4", 6, 1, "enters a goal"}),
    [](const ::testing::TestParamInfo<TBadRecord>& info) {
      // Cases are named by index because the records hold characters, such as commas, that test
      // names cannot contain.
      return "Case" + std::to_string(info.index);
    });

// The third argument asks for the opening. Left out, OpeningPhase stays 0; with 5, the phase is
// on, the counter starts at 0 and the pick is 5, with 7 choices after a turn or 8 after the pass.
TEST(NotationTest, ARecordReplaysToTheSearchPositionWithTheOpeningAsAsked) {
  auto board = NewBoard();
  ASSERT_EQ(SetUpSearchPosition("1", *board), std::nullopt);
  EXPECT_EQ(board->OpeningPhase, 0);
  ASSERT_EQ(SetUpSearchPosition("1", *board, 5), std::nullopt);
  EXPECT_EQ(board->OpeningPhase, 1);
  EXPECT_EQ(board->OpeningCounter, 0);
  EXPECT_EQ(board->OpeningPick, 5);
  EXPECT_EQ(board->OpeningChoices, 7);
  ASSERT_EQ(SetUpSearchPosition("-", *board, 2), std::nullopt);
  EXPECT_EQ(board->OpeningChoices, 8);
}

}  // namespace
}  // namespace gridgoal::testing
