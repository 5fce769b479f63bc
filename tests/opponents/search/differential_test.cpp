// The fast search against the literal one on thousands of seeded random
// positions, every level, with and without the opening choice in force.
// Positions on which the literal search would take long are skipped (it
// stops at a node budget); the bench positions cover the heavy ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "opponents/search/literal_search.h"
#include "opponents/search/search_support.h"

namespace gridgoal::testing {
namespace {

// GRIDGOAL_DIFF_POSITIONS and GRIDGOAL_DIFF_BUDGET raise both for a long
// soak run by hand.
uint64_t Setting(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

const int kPositions = static_cast<int>(Setting("GRIDGOAL_DIFF_POSITIONS", 2000));
// Medium's literal search is slower per position: it gets more room.
uint64_t Budget(TLevel level) {
  return Setting("GRIDGOAL_DIFF_BUDGET", level == TLevel::Medium ? 200000 : 150000);
}

struct TCase {
  TLevel Level;
  bool Opening;
};

std::string Name(const ::testing::TestParamInfo<TCase>& info) {
  return std::string(LevelName(info.param.Level)) + (info.param.Opening ? "_opening" : "");
}

class DifferentialTest : public ::testing::TestWithParam<TCase> {};

TEST_P(DifferentialTest, AgreesWithTheLiteralSearch) {
  const TCase c = GetParam();
  auto board = std::make_unique<TBoard>();
  int compared = 0, skipped = 0, moves = 0, goals = 0, giveUps = 0;
  for (uint64_t seed = 1; compared < kPositions; ++seed) {
    // From the first moves to crowded late positions.
    const int turns = 1 + static_cast<int>(seed * 37 % 60);
    const std::string record =
        RandomPlay(seed * 1000 + static_cast<uint64_t>(c.Level) * 17 + c.Opening, turns, *board);
    if (c.Opening) {
      board->OpeningPhase = 1;
      board->OpeningPick = static_cast<uint8_t>(1 + seed % 7);
      // Mostly a fresh count, sometimes one left over from a stopped search.
      board->OpeningCounter = static_cast<uint8_t>(seed % 5 == 0 ? seed % board->OpeningPick : 0);
      board->OpeningChoices = record[0] == '-' ? 8 : 7;
    }
    literal::TLiteralOptions options;
    options.NodeLimit = Budget(c.Level);
    const TOutcome plain =
        Observe([&](TLevel level, TBoard& b, const std::atomic<bool>& t, TBlindFallback* f,
                    TSearchStats* s) { literal::LiteralSearch(level, b, t, f, s, &options); },
                c.Level, *board);
    if (options.LimitReached) {
      ++skipped;
      continue;
    }
    const TOutcome fast = Observe(RunSearch, c.Level, *board);
    ASSERT_EQ(Differences(c.Level, fast, plain), "")
        << "record " << record << " (seed " << seed << ")";
    // Small positions end before Medium's second look (and its deeper case
    // splits) would start: once more with both taken from the first point.
    TSearchStats eager;
    eager.SecondLookAfter = 0;
    eager.DeepSplitAfter = 0;
    ASSERT_EQ(Differences(c.Level, Observe(RunSearch, c.Level, *board, &eager), plain), "")
        << "record " << record << " (seed " << seed << "), second look from the start";
    ++compared;
    if (plain.Move == "none")
      ++giveUps;
    else if (plain.Head.y == 12)
      ++goals;
    else
      ++moves;
  }
  // The positions must really exercise the search.
  EXPECT_LT(skipped, compared);
  EXPECT_GT(moves, kPositions / 2);
  RecordProperty("skipped", skipped);
  RecordProperty("goals", goals);
  RecordProperty("give_ups", giveUps);
}

// A Force is a termination at any moment: the path left behind must be one
// that the literal search also holds as its best at some moment, and a
// later stop never holds an earlier one. StopAfter makes the moment
// reproducible; every moment of the search is tried.
TEST_P(DifferentialTest, AStoppedSearchHoldsOneOfTheLiteralSearchsBestPaths) {
  const TCase c = GetParam();
  auto board = std::make_unique<TBoard>();
  int positions = 0, stops = 0;
  for (uint64_t seed = 1; positions < 150; ++seed) {
    const std::string record = RandomPlay(seed * 31 + 5, 10 + static_cast<int>(seed % 50), *board);
    if (c.Opening) {
      board->OpeningPhase = 1;
      board->OpeningPick = static_cast<uint8_t>(1 + seed % 7);
      board->OpeningChoices = record[0] == '-' ? 8 : 7;
    }
    const auto succession = LiteralSuccession(c.Level, *board, 100000);
    if (!succession) continue;
    ++positions;
    // Half the positions with Medium's second look, deep splits and all,
    // taken from the start.
    const uint64_t secondLook = seed % 2 ? 0 : TSearchStats{}.SecondLookAfter;
    TSearchStats full;
    full.SecondLookAfter = secondLook;
    full.DeepSplitAfter = secondLook ? TSearchStats{}.DeepSplitAfter : 0;
    Observe(RunSearch, c.Level, *board, &full);
    int last = 0;
    const uint64_t step = full.Nodes / 300 + 1;
    for (uint64_t n = 1; n <= full.Nodes + 1; n += step) {
      TSearchStats stats;
      stats.StopAfter = n;
      stats.SecondLookAfter = secondLook;
      stats.DeepSplitAfter = full.DeepSplitAfter;
      const TOutcome o = Observe(RunSearch, c.Level, *board, &stats);
      const int k = SuccessionIndex(c.Level, *succession, o);
      ASSERT_GE(k, last) << "record " << record << " stopped after " << n;
      ASSERT_TRUE(o.BoardUnchanged);
      ASSERT_EQ(o.MoveFound, k > 0 ? 1 : 0);
      last = k;
      ++stops;
    }
    // Not stopped at all: the literal search's last best.
    ASSERT_EQ(last, static_cast<int>(succession->size())) << "record " << record;
  }
}

// The search order is whatever Directions says: with the table in another
// order (the plain search then serves every level) the choices still
// follow it exactly.
TEST_P(DifferentialTest, FollowsAnotherDirectionsOrder) {
  const TCase c = GetParam();
  auto board = std::make_unique<TBoard>();
  int compared = 0;
  for (uint64_t seed = 1; compared < 200; ++seed) {
    const std::string record = RandomPlay(seed * 53 + 1, 5 + static_cast<int>(seed % 40), *board);
    std::swap(board->Directions[0], board->Directions[6]);
    std::swap(board->Directions[2], board->Directions[3]);
    if (c.Opening) {
      board->OpeningPhase = 1;
      board->OpeningPick = static_cast<uint8_t>(1 + seed % 7);
      board->OpeningChoices = record[0] == '-' ? 8 : 7;
    }
    literal::TLiteralOptions options;
    options.NodeLimit = 100000;
    const TOutcome plain =
        Observe([&](TLevel level, TBoard& b, const std::atomic<bool>& t, TBlindFallback* f,
                    TSearchStats* s) { literal::LiteralSearch(level, b, t, f, s, &options); },
                c.Level, *board);
    if (options.LimitReached) continue;
    ASSERT_EQ(Differences(c.Level, Observe(RunSearch, c.Level, *board), plain), "")
        << "record " << record;
    ++compared;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, DifferentialTest,
                         ::testing::Values(TCase{TLevel::Blind, false}, TCase{TLevel::Blind, true},
                                           TCase{TLevel::Beginner, false},
                                           TCase{TLevel::Beginner, true},
                                           TCase{TLevel::Medium, false},
                                           TCase{TLevel::Medium, true}),
                         Name);

}  // namespace
}  // namespace gridgoal::testing
