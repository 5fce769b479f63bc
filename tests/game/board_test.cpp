#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "game/board.h"

namespace gridgoal {
namespace {

struct TSegment {
  int r1, c1, r2, c2;
};

// The frame as it must be laid, 44 segments that the ball may never use,
// written out one by one (row, column of each end) so that a slip in the
// board's own loops cannot hide here.
const std::vector<TSegment> kFrameSegments = {
    // Left side line, rows 1 to 11.
    {1, 0, 2, 0}, {2, 0, 3, 0}, {3, 0, 4, 0}, {4, 0, 5, 0}, {5, 0, 6, 0}, {6, 0, 7, 0},
    {7, 0, 8, 0}, {8, 0, 9, 0}, {9, 0, 10, 0}, {10, 0, 11, 0},
    // Right side line.
    {1, 8, 2, 8}, {2, 8, 3, 8}, {3, 8, 4, 8}, {4, 8, 5, 8}, {5, 8, 6, 8}, {6, 8, 7, 8},
    {7, 8, 8, 8}, {8, 8, 9, 8}, {9, 8, 10, 8}, {10, 8, 11, 8},
    // Goal lines of row 1 outside the mouth.
    {1, 0, 1, 1}, {1, 1, 1, 2}, {1, 2, 1, 3}, {1, 5, 1, 6}, {1, 6, 1, 7}, {1, 7, 1, 8},
    // Goal lines of row 11.
    {11, 0, 11, 1}, {11, 1, 11, 2}, {11, 2, 11, 3}, {11, 5, 11, 6}, {11, 6, 11, 7}, {11, 7, 11, 8},
    // Backs and sides of both goals.
    {0, 3, 0, 4}, {0, 4, 0, 5}, {12, 3, 12, 4}, {12, 4, 12, 5}, {0, 3, 1, 3}, {0, 5, 1, 5},
    {12, 3, 11, 3}, {12, 5, 11, 5},
    // The diagonals into the goal corners from outside the mouth.
    {1, 2, 0, 3}, {1, 6, 0, 5}, {11, 2, 12, 3}, {11, 6, 12, 5},
};

class Board : public ::testing::Test {
 protected:
  // Also called again inside a test for a fresh game; the board object
  // stays the same, so references to it remain valid.
  void SetUp() override {
    if (!board_) board_ = std::make_unique<TBoard>();
    board_->Randomize(12345);
    board_->NewGame(TStyle::XP);
  }

  // Puts the ball on a touched point at the start of a turn there, as if
  // earlier turns had brought it there.
  void Place(int row, int col) {
    TBoard& b = *board_;
    b.Ball = {row, col};
    b.Visited[row][col] = 1;
    b.TurnStart = {col, row};
    b.CurrentPath.Count = 0;
  }

  bool AnyLegalStep() const {
    for (int d = 0; d < 8; ++d)
      if (board_->LegalStep(board_->Ball.Row, board_->Ball.Col, d)) return true;
    return false;
  }

  std::unique_ptr<TBoard> board_;
};

TEST_F(Board, LinesTableLayout) {
  EXPECT_EQ(sizeof(board_->Lines), 13689u);
  EXPECT_EQ(LineIndex(0, 0, 0, 0), 0);
  EXPECT_EQ(LineIndex(12, 8, 12, 8), 13688);
  EXPECT_EQ(LineIndex(1, 2, 3, 4), 1 * 1053 + 2 * 117 + 3 * 9 + 4);
  // The flat index is the row-major index of [13][9][13][9].
  const auto* as4d = reinterpret_cast<const uint8_t(*)[Cols][Rows][Cols]>(board_->Lines);
  board_->SetLine(7, 3, 8, 4, 1);
  EXPECT_EQ(as4d[7][3][8][4], 1);
  EXPECT_EQ(as4d[8][4][7][3], 1);
}

TEST_F(Board, FrameIsLaidInBothOrdersAndNothingElse) {
  const auto& frame = kFrameSegments;
  ASSERT_EQ(frame.size(), 44u);
  for (const TSegment& s : frame) {
    EXPECT_TRUE(board_->Line(s.r1, s.c1, s.r2, s.c2)) << s.r1 << "," << s.c1 << "-" << s.r2 << "," << s.c2;
    EXPECT_TRUE(board_->Line(s.r2, s.c2, s.r1, s.c1)) << s.r2 << "," << s.c2 << "-" << s.r1 << "," << s.c1;
  }
  int set = 0;
  for (uint8_t v : board_->Lines) set += v != 0;
  EXPECT_EQ(set, 88);

  // The goal mouths stay open.
  for (const TSegment& s : {TSegment{1, 3, 1, 4}, TSegment{1, 4, 1, 5}, TSegment{11, 3, 11, 4},
                            TSegment{11, 4, 11, 5}})
    EXPECT_FALSE(board_->Line(s.r1, s.c1, s.r2, s.c2));
}

TEST_F(Board, TouchedPointsAfterNewGame) {
  std::set<std::pair<int, int>> expected = {{6, 4}};
  for (int r = 1; r <= 11; ++r) {
    expected.insert({r, 0});
    expected.insert({r, 8});
  }
  for (int c = 0; c < Cols; ++c)
    if (c != 4) {
      expected.insert({1, c});
      expected.insert({11, c});
    }
  for (int c = 3; c <= 5; ++c) {
    expected.insert({0, c});
    expected.insert({12, c});
  }
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Cols; ++c)
      EXPECT_EQ(board_->Visited[r][c], expected.count({r, c}) ? 1 : 0) << r << "," << c;
}

TEST_F(Board, NewGameResetsEveryMatchValue) {
  TBoard& b = *board_;
  // Dirty the state as a finished match would leave it.
  b.HumanStep(5, 4);
  b.EndTurn();
  b.GameOver = b.ForceMove = 1;
  b.MatchNotStarted = 0;
  b.OpeningChoices = 8;
  b.OpeningCounter = 3;
  b.OpeningPhase = 0;
  b.MatchSeconds = 99;
  b.MoveFound = 0;
  b.PathMarksTemplate[3][3] = 1;
  b.Directions[8] = {5, 5};

  b.NewGame(TStyle::Standard);

  EXPECT_EQ(b.Ball, (TBall{6, 4}));
  EXPECT_EQ(b.TurnStart, (TPoint{4, 6}));
  EXPECT_FALSE(b.Line(6, 4, 5, 4));
  EXPECT_EQ(b.Visited[5][4], 0);
  EXPECT_EQ(b.PathMarksTemplate[3][3], 0);
  const TPoint dirs[8] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  for (int d = 0; d < 8; ++d) EXPECT_EQ(b.Directions[d], dirs[d]) << d;
  EXPECT_EQ(b.GameOver, 0);
  EXPECT_EQ(b.OpeningPhase, 1);
  EXPECT_EQ(b.TurnEnds, 0);
  EXPECT_EQ(b.PlayerOneToMove, 1);
  EXPECT_EQ(b.PlayerTwoToMove, 0);
  EXPECT_EQ(b.MatchNotStarted, 1);
  EXPECT_EQ(b.ForceMove, 0);
  EXPECT_EQ(b.OpeningCounter, 0);
  EXPECT_EQ(b.CurrentPath.Count, 0);
  EXPECT_EQ(b.MoveFound, 1);
  EXPECT_EQ(b.MatchSteps, 0);
  EXPECT_EQ(b.MatchSeconds, 0);
  EXPECT_EQ(b.OpeningChoices, 7);
  EXPECT_EQ(b.PlayerOneLineColor, 0x800000u);
  EXPECT_EQ(b.PlayerOneStepColor, 0xFF0000u);
  EXPECT_EQ(b.PlayerTwoLineColor, 0x000080u);
  EXPECT_EQ(b.PlayerTwoStepColor, 0x0000FFu);
}

TEST_F(Board, OpeningPickCoversOneToSeven) {
  std::set<int> seen;
  for (uint64_t seed = 0; seed < 500; ++seed) {
    board_->Randomize(seed);
    board_->NewGame(TStyle::XP);
    ASSERT_GE(board_->OpeningPick, 1);
    ASSERT_LE(board_->OpeningPick, 7);
    seen.insert(board_->OpeningPick);
  }
  EXPECT_EQ(seen.size(), 7u);

  // A fixed seed gives a fixed pick, so tests can rely on it.
  board_->Randomize(42);
  board_->NewGame(TStyle::XP);
  const int first = board_->OpeningPick;
  board_->Randomize(42);
  board_->NewGame(TStyle::XP);
  EXPECT_EQ(board_->OpeningPick, first);
}

TEST_F(Board, EveryStepFromTheCentreIsLegalAndEndsTheTurn) {
  for (int d = 0; d < 8; ++d) {
    SetUp();
    TBoard& b = *board_;
    ASSERT_TRUE(b.LegalStep(6, 4, d)) << d;
    const int tr = 6 + b.Directions[d].y, tc = 4 + b.Directions[d].x;
    b.HumanStep(tr, tc);
    EXPECT_EQ(b.TurnEnds, 1) << d;
    EXPECT_EQ(b.GameOver, 0) << d;
    EXPECT_EQ(b.Ball, (TBall{tr, tc}));
    EXPECT_EQ(b.Visited[tr][tc], 1);
    EXPECT_TRUE(b.Line(tr, tc, 6, 4));
    EXPECT_FALSE(b.LegalStepTo(tr, tc, 6, 4)) << "a drawn segment is never used again";
    EXPECT_EQ(b.CurrentPath.Head, (TPoint{4, 6}));
    EXPECT_EQ(b.CurrentPath.Count, 1);
    EXPECT_EQ(b.CurrentPath.Steps[1], (TPoint{tc, tr}));
    EXPECT_EQ(b.MatchSteps, 1);
  }
}

// Legality on the fresh board, where the frame is the only thing drawn.
TEST_F(Board, LegalStepsAroundTheFrameAndGoals) {
  struct Case {
    int r, c, tr, tc;
    bool legal;
  };
  const Case cases[] = {
      {2, 1, 1, 0, true},     // onto the corner
      {5, 1, 5, 0, true},     // onto the side
      {5, 0, 4, 0, false},    // along the side
      {5, 0, 6, 0, false},
      {5, 0, 5, -1, false},   // off the board
      {6, 8, 6, 9, false},
      {1, 1, 1, 2, false},    // along the goal line
      {1, 1, 0, 1, false},    // rows 0 and 12 only at the goal columns
      {1, 2, 0, 2, false},
      {1, 4, 0, 3, true},     // goal mouth
      {1, 4, 0, 4, true},
      {1, 4, 0, 5, true},
      {1, 3, 0, 4, true},
      {1, 5, 0, 4, true},
      {1, 3, 0, 3, false},    // the goal's side
      {1, 5, 0, 5, false},
      {1, 2, 0, 3, false},    // into a goal corner from outside the mouth
      {1, 6, 0, 5, false},
      {0, 4, 0, 3, false},    // the back of the goal
      {1, 3, 1, 4, true},     // along the mouth
      {1, 4, 1, 5, true},
      {11, 4, 12, 3, true},   // and the same at the bottom
      {11, 4, 12, 4, true},
      {11, 4, 12, 5, true},
      {11, 3, 12, 4, true},
      {11, 3, 12, 3, false},
      {11, 2, 12, 3, false},
      {11, 6, 12, 5, false},
      {12, 4, 12, 5, false},
      {11, 5, 11, 4, true},
      {11, 5, 11, 6, false},
  };
  for (const Case& k : cases)
    EXPECT_EQ(board_->LegalStepTo(k.r, k.c, k.tr, k.tc), k.legal)
        << "(" << k.r << "," << k.c << ")->(" << k.tr << "," << k.tc << ")";
}

TEST_F(Board, CornerBouncesAndThenTrapsTheBall) {
  Place(2, 1);
  TBoard& b = *board_;
  ASSERT_TRUE(b.LegalStepTo(2, 1, 1, 0));
  b.HumanStep(1, 0);
  EXPECT_EQ(b.TurnEnds, 0);
  EXPECT_EQ(b.GameOver, 0);
  EXPECT_FALSE(AnyLegalStep());
}

TEST_F(Board, SideBouncesButNotAlongIt) {
  Place(5, 1);
  TBoard& b = *board_;
  b.HumanStep(5, 0);
  EXPECT_EQ(b.TurnEnds, 0);
  EXPECT_FALSE(b.LegalStepTo(5, 0, 4, 0));
  EXPECT_FALSE(b.LegalStepTo(5, 0, 6, 0));
  EXPECT_FALSE(b.LegalStepTo(5, 0, 5, 1));
  EXPECT_TRUE(b.LegalStepTo(5, 0, 4, 1));
  EXPECT_TRUE(b.LegalStepTo(5, 0, 6, 1));
}

TEST_F(Board, StepsIntoEitherGoalEndTheMatchWithoutEndingTheTurn) {
  struct Case {
    int r, c, tr, tc;
  };
  // Side 1 is to move in every case: row 12 is an own goal, counted for side 2
  // by whoever announces it; the board only marks the match as over.
  const Case cases[] = {{1, 4, 0, 3}, {1, 4, 0, 4}, {1, 4, 0, 5}, {1, 3, 0, 4},
                        {11, 4, 12, 3}, {11, 4, 12, 4}, {11, 5, 12, 4}};
  for (const Case& k : cases) {
    SetUp();
    Place(k.r, k.c);
    TBoard& b = *board_;
    ASSERT_EQ(b.PlayerOneToMove, 1);
    ASSERT_TRUE(b.LegalStepTo(k.r, k.c, k.tr, k.tc));
    b.HumanStep(k.tr, k.tc);
    EXPECT_EQ(b.GameOver, 1) << k.tr << "," << k.tc;
    EXPECT_EQ(b.TurnEnds, 0) << k.tr << "," << k.tc;
    EXPECT_EQ(b.Ball, (TBall{k.tr, k.tc}));
  }
}

TEST_F(Board, StepAlongTheMouth) {
  TBoard& b = *board_;
  // From the post onto the untouched mouth centre: the turn ends.
  Place(1, 3);
  b.HumanStep(1, 4);
  EXPECT_EQ(b.TurnEnds, 1);
  EXPECT_EQ(b.GameOver, 0);
  EXPECT_FALSE(b.LegalStepTo(1, 4, 1, 3));

  // From the mouth centre onto the other post: a bounce.
  SetUp();
  Place(1, 4);
  b.HumanStep(1, 5);
  EXPECT_EQ(b.TurnEnds, 0);
}

TEST_F(Board, ReturningToTheCentreBounces) {
  TBoard& b = *board_;
  b.HumanStep(5, 4);
  ASSERT_EQ(b.TurnEnds, 1);
  b.EndTurn();
  b.HumanStep(5, 5);
  ASSERT_EQ(b.TurnEnds, 1);
  b.EndTurn();
  b.HumanStep(6, 4);
  EXPECT_EQ(b.TurnEnds, 0);
}

TEST_F(Board, EndTurnHandsOverToTheOtherSide) {
  TBoard& b = *board_;
  b.HumanStep(7, 5);
  b.MoveFound = 0;
  b.EndTurn();
  EXPECT_EQ(b.CurrentPath.Count, 0);
  EXPECT_EQ(b.MoveFound, 1);
  EXPECT_EQ(b.TurnStart, (TPoint{5, 7}));
  EXPECT_EQ(b.TurnEnds, 0);
  EXPECT_EQ(b.PlayerOneToMove, 0);
  EXPECT_EQ(b.PlayerTwoToMove, 1);
  b.HumanStep(8, 5);
  b.EndTurn();
  EXPECT_EQ(b.PlayerOneToMove, 1);
  EXPECT_EQ(b.PlayerTwoToMove, 0);
}

// A turn of four bounces off the frame, passing through its own start:
// (2,1) -> (1,1) -> (2,0) -> (2,1) -> (1,2).
TEST_F(Board, UndoingABouncingTurnRestoresBallAndLinesOnly) {
  Place(2, 1);
  TBoard& b = *board_;
  b.MatchSteps = 10;
  const auto before = std::make_unique<TBoard>(b);

  const TPoint steps[] = {{1, 1}, {0, 2}, {1, 2}, {2, 1}};  // {col, row}
  for (const TPoint& s : steps) {
    ASSERT_TRUE(b.LegalStepTo(b.Ball.Row, b.Ball.Col, s.y, s.x)) << s.y << "," << s.x;
    b.HumanStep(s.y, s.x);
    ASSERT_EQ(b.TurnEnds, 0) << s.y << "," << s.x;
  }
  EXPECT_EQ(b.CurrentPath.Head, (TPoint{1, 2}));
  EXPECT_EQ(b.CurrentPath.Count, 4);
  EXPECT_EQ(b.MatchSteps, 14);
  uint8_t visitedAfter[Rows][Cols];
  std::memcpy(visitedAfter, b.Visited, sizeof visitedAfter);
  EXPECT_EQ(std::memcmp(visitedAfter, before->Visited, sizeof visitedAfter), 0)
      << "every point of a bouncing turn was touched before";

  b.UndoStep();
  EXPECT_EQ(b.Ball, (TBall{2, 1}));
  EXPECT_FALSE(b.Line(2, 1, 1, 2));
  EXPECT_TRUE(b.Line(2, 0, 2, 1));
  EXPECT_EQ(b.CurrentPath.Count, 3);

  b.UndoStep();
  b.UndoStep();
  b.UndoStep();
  EXPECT_EQ(b.Ball, (TBall{2, 1}));
  EXPECT_EQ(b.CurrentPath.Count, 0);
  EXPECT_EQ(std::memcmp(b.Lines, before->Lines, sizeof b.Lines), 0);
  EXPECT_EQ(std::memcmp(b.Visited, visitedAfter, sizeof visitedAfter), 0);
  EXPECT_EQ(b.MatchSteps, 14);

  // Nothing left to undo: a further call changes nothing.
  b.UndoStep();
  EXPECT_EQ(b.Ball, (TBall{2, 1}));
  EXPECT_EQ(b.CurrentPath.Count, 0);
}

TEST_F(Board, ApplyPathPlaysEveryStepAndTouchesTheEnd) {
  Place(2, 1);
  TBoard& b = *board_;
  TPath path{};
  path.Count = 3;
  path.Steps[1] = {1, 1};
  path.Steps[2] = {0, 2};
  path.Steps[3] = {1, 3};  // untouched: the path ends here
  path.Head = {1, 3};
  b.ApplyPath(path);
  EXPECT_EQ(b.Ball, (TBall{3, 1}));
  EXPECT_TRUE(b.Line(2, 1, 1, 1));
  EXPECT_TRUE(b.Line(1, 1, 2, 0));
  EXPECT_TRUE(b.Line(3, 1, 2, 0));
  EXPECT_EQ(b.Visited[3][1], 1);
  EXPECT_EQ(b.MatchSteps, 3);
}

}  // namespace
}  // namespace gridgoal
