// The levels' rules on small hand-made scenes: every line drawn and every
// point touched except what a scene opens. Each scene runs both the fast
// and the literal search; TScene::Move reports any difference between them.
#include <gtest/gtest.h>

#include "opponents/search/search_support.h"

namespace gridgoal::testing {
namespace {

constexpr TLevel kAll[] = {TLevel::Blind, TLevel::Beginner, TLevel::Medium};

std::string Moves(TScene& scene) {
  std::string all;
  for (TLevel level : kAll) all += std::string(all.empty() ? "" : " ") + scene.Move(level);
  return all;
}

// --- What every level shares ---------------------------------------------

TEST(SearchRulesTest, EveryLevelTakesAGoalOneStepAway) {
  TScene scene;
  scene.Ball(11, 4).Open(11, 4, 12, 4).Untouched(10, 3).Open(11, 4, 10, 3);
  EXPECT_EQ(Moves(scene), "4 4 4");
}

TEST(SearchRulesTest, OfSeveralGoalPointsTheFirstInDirectionsOrderIsTaken) {
  TScene scene;
  scene.Ball(11, 4).Open(11, 4, 12, 3).Open(11, 4, 12, 4).Open(11, 4, 12, 5);
  EXPECT_EQ(Moves(scene), "5 5 5");  // (-1, 1) comes before (0, 1) and (1, 1)
}

struct TGiveUpCase {
  const char* Name;
  void (*Build)(TScene&);
};

class GiveUpTest : public ::testing::TestWithParam<TGiveUpCase> {};

TEST_P(GiveUpTest, EveryLevelGivesUp) {
  TScene scene;
  GetParam().Build(scene);
  EXPECT_EQ(Moves(scene), "none none none");
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, GiveUpTest,
    ::testing::Values(
        TGiveUpCase{"NoLegalStep", [](TScene&) {}},
        TGiveUpCase{"OnlyTheOwnGoal", [](TScene& s) { s.Ball(1, 4).Open(1, 4, 0, 4); }},
        // A ring of touched points: every path comes back to a dead end.
        TGiveUpCase{"BouncesIntoDeadEnds",
                    [](TScene& s) {
                      s.Chain({{6, 4}, {5, 4}, {5, 5}, {6, 5}, {7, 5}, {7, 4}, {7, 3}, {6, 3}});
                    }},
        // The only way on passes through the own goal.
        TGiveUpCase{
            "OnlyThroughTheOwnGoal",
            [](TScene& s) {
              s.Ball(1, 4).Open(1, 4, 0, 4).Open(0, 4, 1, 3).Open(1, 3, 2, 3).Untouched(2, 3);
            }}),
    [](const ::testing::TestParamInfo<TGiveUpCase>& info) { return info.param.Name; });

TEST(SearchRulesTest, TheSearchNeverEndsInItsOwnGoal) {
  TScene scene;
  scene.Ball(1, 4).Open(1, 4, 0, 4).Open(1, 4, 0, 3).Open(1, 4, 2, 4).Untouched(2, 4);
  EXPECT_EQ(Moves(scene), "4 4 4");
}

TEST(SearchRulesTest, ABallOnAnUntouchedPointIsItselfTheOnlyCandidate) {
  // The match never leaves the ball on an untouched point; the rules still
  // say what happens: the search ends at once with the empty move.
  TScene scene;
  scene.Ball(11, 4).Untouched(11, 4).Open(11, 4, 12, 4);
  for (TLevel level : kAll) EXPECT_EQ(scene.Move(level), "") << LevelName(level);
}

TEST(SearchRulesTest, ASearchThatIsAlreadyStoppedFindsNothing) {
  TScene scene;
  scene.Ball(11, 4).Open(11, 4, 12, 4);
  for (TLevel level : kAll) {
    auto board = std::make_unique<TBoard>(scene.Board());
    const std::atomic<bool> stopped{true};
    TBlindFallback fallback;
    RunSearch(level, *board, stopped, &fallback, nullptr);
    EXPECT_EQ(board->MoveFound, 0);
    EXPECT_EQ(board->GameOver, 0);
    EXPECT_EQ(board->ComputerPath.Count, 32700);
    EXPECT_EQ(board->ComputerPath.Head, (TPoint{-1, -1}));
    EXPECT_EQ(PlayedPath(level, *board, &fallback), nullptr);
  }
}

TEST(SearchRulesTest, ComputerPathStartsAsTheSentinelAndMediumKeepsItsScoreSlots) {
  TScene scene;  // nothing to play
  auto board = std::make_unique<TBoard>(scene.Board());
  const std::atomic<bool> never{false};
  RunSearch(TLevel::Medium, *board, never, nullptr, nullptr);
  EXPECT_EQ(board->ComputerPath.Count, 32700);
  EXPECT_EQ(board->ComputerPath.Steps[0], (TPoint{4, 0}));
  EXPECT_EQ(board->CurrentPath.Steps[0], (TPoint{8, 12}));
  EXPECT_EQ(board->CurrentPath.Count, 0);
}

// --- Blind -----------------------------------------------------------------

TEST(BlindRulesTest, OnTheSameRowTheEndFarthestFromTheCentreColumnWins) {
  TScene scene;
  scene.Ball(7, 5);
  for (int c : {4, 5, 6}) scene.Untouched(8, c).Open(7, 5, 8, c);
  EXPECT_EQ(scene.Move(TLevel::Blind), "3");  // to column 6, found last
}

TEST(BlindRulesTest, EqualEndsGoToTheOneFoundFirst) {
  TScene scene;
  scene.Ball(7, 4).Untouched(8, 3).Open(7, 4, 8, 3).Untouched(8, 5).Open(7, 4, 8, 5);
  EXPECT_EQ(scene.Move(TLevel::Blind), "5");
}

TEST(BlindRulesTest, ATwoStepMoveToALargerRowBeatsAOneStepMove) {
  TScene scene;
  scene.Ball(7, 4).Untouched(8, 4).Open(7, 4, 8, 4);
  scene.Chain({{7, 4}, {8, 5}, {9, 5}}).Untouched(9, 5);
  EXPECT_EQ(scene.Move(TLevel::Blind), "34");
}

TEST(BlindRulesTest, WithoutShortMovesTheFirstLongerMoveIsPlayed) {
  TScene scene;
  scene.Chain({{6, 4}, {5, 4}, {4, 4}, {3, 4}}).Untouched(3, 4);
  scene.Chain({{6, 4}, {7, 4}, {8, 4}, {9, 4}, {10, 4}}).Untouched(10, 4);
  EXPECT_EQ(scene.Move(TLevel::Blind), "000");      // up comes first in Directions
  EXPECT_EQ(scene.Move(TLevel::Beginner), "4444");  // judged by the end point
}

TEST(BlindRulesTest, ALongGoalPathMetFirstIsPlayed) {
  TScene scene;
  scene.Ball(8, 4).Chain({{8, 4}, {9, 4}, {10, 4}, {11, 4}, {12, 4}});
  EXPECT_EQ(scene.Move(TLevel::Blind), "4444");
}

TEST(BlindRulesTest, TheDepthCutHidesALongGoalPathMetAfterAMove) {
  TScene scene;
  scene.Ball(8, 4).Chain({{8, 4}, {9, 4}, {10, 4}, {11, 4}, {12, 4}});
  scene.Chain({{8, 4}, {7, 4}, {6, 4}, {5, 4}}).Untouched(5, 4);  // found first
  EXPECT_EQ(scene.Move(TLevel::Blind), "000");
  EXPECT_EQ(scene.Move(TLevel::Beginner), "4444");
}

TEST(BlindRulesTest, AShortGoalPathAfterALongFirstPathIsStillTaken) {
  TScene scene;
  scene.Ball(10, 4).Chain({{10, 4}, {9, 4}, {8, 4}, {7, 4}}).Untouched(7, 4);
  scene.Chain({{10, 4}, {11, 4}, {12, 4}});
  EXPECT_EQ(scene.Move(TLevel::Blind), "44");
}

// --- Beginner ---------------------------------------------------------------

TEST(BeginnerRulesTest, AGoalBehindFiveBouncesIsFound) {
  TScene scene;
  scene.Untouched(5, 4).Open(6, 4, 5, 4);
  scene.Chain({{6, 4}, {7, 4}, {8, 4}, {9, 4}, {10, 4}, {11, 4}, {12, 4}});
  EXPECT_EQ(scene.Move(TLevel::Beginner), "444444");
}

TEST(BeginnerRulesTest, AFourStepMoveToRowTenBeatsAOneStepMove) {
  TScene scene;
  scene.Untouched(7, 3).Open(6, 4, 7, 3);
  scene.Chain({{6, 4}, {7, 5}, {8, 5}, {9, 5}, {10, 5}}).Untouched(10, 5);
  EXPECT_EQ(scene.Move(TLevel::Beginner), "3444");
}

TEST(BeginnerRulesTest, OnTheSameRowColumnOneBeatsColumnSix) {
  TScene scene;
  scene.Chain({{6, 4}, {7, 5}, {8, 6}}).Untouched(8, 6);
  scene.Chain({{6, 4}, {7, 3}, {8, 2}, {8, 1}}).Untouched(8, 1);
  EXPECT_EQ(scene.Move(TLevel::Beginner), "556");
}

TEST(BeginnerRulesTest, TheFirstGoalPathIsTakenEvenWhenALaterOneIsShorter) {
  TScene scene;
  scene.Ball(10, 4);
  scene.Chain({{10, 4}, {10, 3}, {11, 3}, {12, 4}});  // (-1, 0) comes first
  scene.Chain({{10, 4}, {11, 4}, {12, 4}});
  EXPECT_EQ(scene.Move(TLevel::Beginner), "643");
}

// --- Medium -----------------------------------------------------------------

TEST(MediumRulesTest, ItScoresWhenItCan) {
  TScene scene;
  scene.Ball(11, 4).Open(11, 4, 12, 4).Untouched(10, 3).Open(11, 4, 10, 3);
  EXPECT_EQ(scene.Move(TLevel::Medium), "4");
}

TEST(MediumRulesTest, TheMoveThatKeepsTheHumanFartherFromItsGoalIsPlayed) {
  TScene scene;
  scene.Ball(8, 4);
  // To (7, 3): the human bounces up to row 3.
  scene.Untouched(7, 3)
      .Open(8, 4, 7, 3)
      .Chain({{7, 3}, {6, 3}, {5, 3}, {4, 3}, {3, 3}})
      .Untouched(3, 3);
  // To (7, 5): the human reaches row 6 at best.
  scene.Untouched(7, 5).Open(8, 4, 7, 5).Untouched(6, 5).Open(7, 5, 6, 5);
  EXPECT_EQ(scene.Move(TLevel::Medium), "1");
  EXPECT_EQ(scene.Board().Visited[7][5], 0);  // the scene's board is never touched
}

TEST(MediumRulesTest, OnEqualRowsTheReplyFartherFromTheCentreColumnIsPreferred) {
  TScene scene;
  scene.Ball(8, 4);
  scene.Untouched(7, 3).Open(8, 4, 7, 3).Chain({{7, 3}, {6, 3}, {5, 4}}).Untouched(5, 4);
  scene.Untouched(7, 5).Open(8, 4, 7, 5).Chain({{7, 5}, {6, 6}, {5, 7}}).Untouched(5, 7);
  EXPECT_EQ(scene.Move(TLevel::Medium), "1");
}

TEST(MediumRulesTest, AMoveThatLeavesTheHumanStuckBeatsEveryOther) {
  TScene scene;
  scene.Ball(8, 4);
  scene.Untouched(7, 3).Open(8, 4, 7, 3).Untouched(6, 3).Open(7, 3, 6, 3);  // found first
  scene.Untouched(9, 4).Open(8, 4, 9, 4);  // nothing open at (9, 4) after the step
  EXPECT_EQ(scene.Move(TLevel::Medium), "4");
}

// The human reaches the computer's goal from (2, 4) through (1, 4); the
// score is the last goal point the reply search meets.
TEST(MediumRulesTest, ItGivesUpWhenTheLastGoalPointOfEveryReplyIsTheCentre) {
  TScene scene;
  scene.Ball(3, 4).Untouched(2, 4).Open(3, 4, 2, 4).Open(2, 4, 1, 4);
  scene.Open(1, 4, 0, 3).Open(1, 4, 0, 4);  // (0, 3) is met first, (0, 4) last
  EXPECT_EQ(scene.Move(TLevel::Medium), "none");
}

TEST(MediumRulesTest, AReplyWhoseLastGoalPointIsASidePointStillBeatsGivingUp) {
  TScene scene;
  scene.Ball(3, 4).Untouched(2, 4).Open(3, 4, 2, 4).Open(2, 4, 1, 4);
  scene.Open(1, 4, 0, 4).Open(1, 4, 0, 5);  // (0, 5) is met last
  EXPECT_EQ(scene.Move(TLevel::Medium), "0");
  auto board = std::make_unique<TBoard>(scene.Board());
  const std::atomic<bool> never{false};
  RunSearch(TLevel::Medium, *board, never, nullptr, nullptr);
  EXPECT_EQ(board->ComputerPath.Steps[0], (TPoint{5, 0}));
}

TEST(MediumRulesTest, AGoalReplyNeverBeatsAReplyOnTheField) {
  TScene scene;
  scene.Ball(3, 4).Untouched(2, 4).Open(3, 4, 2, 4).Open(2, 4, 1, 4).Open(1, 4, 0, 5);
  scene.Untouched(2, 3).Open(3, 4, 2, 3).Untouched(1, 2).Open(2, 3, 1, 2);  // row 1 at best
  EXPECT_EQ(scene.Move(TLevel::Medium), "7");
}

TEST(MediumRulesTest, TheScoreSlotHoldsTheReplyPointTheRulesMeetFirst) {
  // The best replies end on row 5 at columns 3 and 5, equally good; from
  // (6, 4) the reply search meets (5, 3) first, (-1, -1) being the first
  // direction.
  TScene scene;
  scene.Ball(8, 4).Untouched(7, 4).Open(8, 4, 7, 4).Open(7, 4, 6, 4);
  scene.Chain({{6, 4}, {6, 5}, {5, 5}}).Untouched(5, 5);
  scene.Chain({{6, 4}, {5, 3}}).Untouched(5, 3);
  auto board = std::make_unique<TBoard>(scene.Board());
  const std::atomic<bool> never{false};
  RunSearch(TLevel::Medium, *board, never, nullptr, nullptr);
  EXPECT_EQ(scene.Move(TLevel::Medium), "0");
  EXPECT_EQ(board->ComputerPath.Steps[0], (TPoint{3, 5}));
}

TEST(MediumRulesTest, AnOpeningPickKeepsItsPlaceAgainstLaterCandidates) {
  // Eight single-step candidates around the ball; pick 1 of seven choices:
  // the seventh candidate ends the opening count, the eighth is judged by
  // the rule and cannot beat the pick's (8, 12), though it leaves the human
  // stuck.
  TScene scene;
  for (int d = 0; d < 8; ++d) {
    const TPoint step = scene.Board().Directions[d];
    scene.Untouched(6 + step.y, 4 + step.x).Open(6, 4, 6 + step.y, 4 + step.x);
  }
  scene.Board().OpeningPhase = 1;
  scene.Board().OpeningCounter = 0;
  scene.Board().OpeningPick = 1;
  scene.Board().OpeningChoices = 7;
  EXPECT_EQ(scene.Move(TLevel::Medium), "7");
  auto board = std::make_unique<TBoard>(scene.Board());
  const std::atomic<bool> never{false};
  RunSearch(TLevel::Medium, *board, never, nullptr, nullptr);
  EXPECT_EQ(board->ComputerPath.Steps[0], (TPoint{8, 12}));
  EXPECT_EQ(board->OpeningPhase, 0);
  EXPECT_EQ(board->OpeningCounter, 7);
}

}  // namespace
}  // namespace gridgoal::testing
