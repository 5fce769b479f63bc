// The random opening choice: which move each pick plays, and how often each
// move comes up over many new games.
#include <gtest/gtest.h>

#include <map>

#include "common/notation.h"
#include "opponents/search/search_support.h"

namespace gridgoal::testing {
namespace {

constexpr TLevel kAll[] = {TLevel::Blind, TLevel::Beginner, TLevel::Medium};

// The first computer turn of a match, after side 1's first step `digit`
// ('-' for the pass), with the given pick.
std::string FirstReply(TLevel level, char first, int pick, TBoard& board) {
  board.NewGame(TStyle::XP);
  EXPECT_EQ(SetUpSearchPosition(std::string(1, first), board, pick), std::nullopt);
  return Observe(RunSearch, level, board).Move;
}

TEST(OpeningTest, EachPickAfterAFirstStepPlaysADifferentLegalSingleStep) {
  auto board = NewBoard();
  for (TLevel level : kAll)
    for (char first = '0'; first <= '7'; ++first) {
      std::map<std::string, int> replies;
      for (int pick = 1; pick <= 7; ++pick) {
        const std::string move = FirstReply(level, first, pick, *board);
        ASSERT_EQ(move.size(), 1u) << LevelName(level) << " after " << first;
        // Never back along the line just drawn.
        EXPECT_NE(move[0] - '0', (first - '0' + 4) % 8);
        ++replies[move];
      }
      EXPECT_EQ(replies.size(), 7u) << LevelName(level) << " after " << first;
    }
}

TEST(OpeningTest, AfterAPassPickKPlaysTheKthDirectionNeverTheEighth) {
  auto board = NewBoard();
  for (TLevel level : kAll)
    for (int pick = 1; pick <= 7; ++pick) {
      const std::string move = FirstReply(level, '-', pick, *board);
      const TPoint d = board->Directions[pick - 1];
      EXPECT_EQ(move,
                std::string(1, static_cast<char>('0' + StepDigit({4, 6}, {4 + d.x, 6 + d.y}))))
          << LevelName(level) << " pick " << pick;
      EXPECT_NE(move, "3");  // (1, 1), the eighth direction, is digit 3
    }
}

TEST(OpeningTest, TheOpeningCountEndsWithTheFirstSearch) {
  auto board = NewBoard();
  for (TLevel level : kAll)
    for (char first : {'-', '0', '5'}) {
      board->NewGame(TStyle::XP);
      ASSERT_EQ(SetUpSearchPosition(std::string(1, first), *board, 4), std::nullopt);
      const std::atomic<bool> never{false};
      TBlindFallback fallback;
      RunSearch(level, *board, never, &fallback, nullptr);
      EXPECT_EQ(board->OpeningPhase, 0);
      EXPECT_EQ(board->OpeningCounter, first == '-' ? 8 : 7);
      EXPECT_EQ(board->MoveFound, 1);
      if (level == TLevel::Blind) {
        EXPECT_EQ(fallback.FirstPathFound, 0);  // not set while counting
      }
    }
}

// Over many new games the pick is uniform, so each of the seven replies
// comes up about equally often; the eighth direction never does after a
// pass.
TEST(OpeningTest, RepliesComeUpEquallyOften) {
  constexpr int kGames = 7000;
  auto board = std::make_unique<TBoard>();
  for (TLevel level : kAll) {
    std::map<std::string, int> afterStep, afterPass;
    for (int game = 0; game < kGames; ++game) {
      board->Randomize(static_cast<uint64_t>(game) * 2654435761u + static_cast<uint64_t>(level));
      board->NewGame(TStyle::XP);  // draws OpeningPick
      const int pick = board->OpeningPick;
      ASSERT_GE(pick, 1);
      ASSERT_LE(pick, 7);
      // What the match does: the first step, or the pass, then the search.
      const bool pass = game % 2 == 1;
      const std::string record = pass ? "-" : "4";  // side 1 steps down, or passes
      ASSERT_EQ(SetUpSearchPosition(record, *board, pick), std::nullopt);
      EXPECT_EQ(board->OpeningChoices, pass ? 8 : 7);
      const std::string move = Observe(RunSearch, level, *board).Move;
      ++(pass ? afterPass : afterStep)[move];
    }
    for (auto* counts : {&afterStep, &afterPass}) {
      EXPECT_EQ(counts->size(), 7u) << LevelName(level);
      for (const auto& [move, n] : *counts) {
        // 3500 games over 7 replies: 500 expected; 400..600 is over 4 sigma.
        EXPECT_GT(n, 400) << LevelName(level) << " reply " << move;
        EXPECT_LT(n, 600) << LevelName(level) << " reply " << move;
      }
    }
    EXPECT_EQ(afterPass.count("3"), 0u) << LevelName(level);
    EXPECT_EQ(afterStep.count("0"), 0u) << LevelName(level);  // back up the drawn line
  }
}

}  // namespace
}  // namespace gridgoal::testing
