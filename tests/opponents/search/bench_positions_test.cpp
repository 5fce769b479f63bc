// The bench positions (heavy mid-game positions kept in bench/):
// the fast search must choose the move the literal search recorded there,
// and agree with the literal search wherever that one finishes quickly.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/bench_file.h"
#include "common/notation.h"
#include "opponents/search/literal_search.h"
#include "opponents/search/search_support.h"

namespace gridgoal::testing {
namespace {

std::vector<TBenchPosition> Positions() {
  std::string error;
  auto positions = LoadBenchPositions(BenchFilePath(BuiltInBenchDir()), error);
  EXPECT_TRUE(positions.has_value()) << error;
  return positions ? *positions : std::vector<TBenchPosition>{};
}

class BenchPositionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    positions_ = Positions();
    ASSERT_FALSE(positions_.empty());
  }
  std::vector<TBenchPosition> positions_;
};

TEST_F(BenchPositionsTest, TheFastSearchChoosesTheRecordedLiteralMove) {
  auto board = NewBoard();
  int checked = 0;
  for (const TBenchPosition& p : positions_) {
    if (p.LiteralMove == "-" || p.LiteralMove.empty()) continue;
    ASSERT_EQ(SetUpSearchPosition(p.Record, *board), std::nullopt) << "line " << p.Line;
    EXPECT_EQ(Observe(RunSearch, p.Level, *board).Move, p.LiteralMove) << "line " << p.Line;
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

TEST_F(BenchPositionsTest, EveryLevelAgreesWithTheLiteralSearchWhereItIsQuick) {
  auto board = NewBoard();
  int compared = 0;
  for (const TBenchPosition& p : positions_)
    for (TLevel level : {TLevel::Blind, TLevel::Beginner, TLevel::Medium})
      for (int pick : {0, 3}) {
        ASSERT_EQ(SetUpSearchPosition(p.Record, *board, pick), std::nullopt);
        literal::TLiteralOptions options;
        options.NodeLimit = 2000000;
        const TOutcome plain = Observe(
            [&](TLevel l, TBoard& b, const std::atomic<bool>& t, TBlindFallback* f,
                TSearchStats* s) { literal::LiteralSearch(l, b, t, f, s, &options); },
            level, *board);
        if (options.LimitReached) continue;
        const TOutcome fast = Observe(RunSearch, level, *board);
        EXPECT_EQ(Differences(level, fast, plain), "")
            << "line " << p.Line << " " << LevelName(level) << " pick " << pick;
        ++compared;
      }
  EXPECT_GT(compared, static_cast<int>(positions_.size()));  // every Blind run, and more
}

// The oracle itself against the recorded moves, on the positions where a
// literal search took under half a second.
TEST_F(BenchPositionsTest, TheLiteralSearchChoosesTheRecordedMoveToo) {
  auto board = NewBoard();
  int checked = 0;
  for (const TBenchPosition& p : positions_) {
    if (p.LiteralMove == "-" || std::atof(p.LiteralSeconds.c_str()) >= 0.5) continue;
    ASSERT_EQ(SetUpSearchPosition(p.Record, *board), std::nullopt);
    TSearchStats stats;
    EXPECT_EQ(Observe(LiteralRun, p.Level, *board, &stats).Move, p.LiteralMove)
        << "line " << p.Line;
    if (p.LiteralNodes != "-") {
      EXPECT_EQ(std::to_string(stats.Nodes), p.LiteralNodes);
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace gridgoal::testing
