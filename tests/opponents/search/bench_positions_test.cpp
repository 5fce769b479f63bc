// The bench positions (heavy mid-game positions kept in bench/):
// the fast search must choose the move the literal search recorded there,
// and agree with the literal search wherever that one finishes quickly.
#include <gtest/gtest.h>

#include <cstdint>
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
        const TOutcome plain =
            Observe([&](TLevel l, TBoard& b, const std::atomic<bool>& t, TBlindFallback* f,
                        TSearchStats* s) { literal::LiteralSearch(l, b, t, f, s, &options); },
                    level, *board);
        if (options.LimitReached) continue;
        TSearchStats eager;
        eager.SecondLookAfter = 0;
        eager.DeepSplitAfter = 0;
        for (TSearchStats* stats : {static_cast<TSearchStats*>(nullptr), &eager})
          EXPECT_EQ(Differences(level, Observe(RunSearch, level, *board, stats), plain), "")
              << "line " << p.Line << " " << LevelName(level) << " pick " << pick
              << (stats ? ", second look from the start" : "");
        ++compared;
      }
  EXPECT_GT(compared, static_cast<int>(positions_.size()));  // every Blind run, and more
}

// Medium's slow tail, on the positions a test can afford: the second look
// never changes the answer, only how soon it comes. The plain search cannot
// finish these, so the oracle is the flood search without the second look,
// which the differential tests hold to the plain search.
TEST(MediumTailTest, TheSecondLookKeepsEveryAnswer) {
  std::string error;
  const auto tail = LoadBenchPositions(TailFilePath(BuiltInBenchDir()), error);
  ASSERT_TRUE(tail.has_value()) << error;
  auto board = NewBoard();
  int compared = 0;
  for (const TBenchPosition& p : *tail) {
    // The file is slowest first and notes the seconds measured before
    // (">60" where that search had not finished).
    char* end = nullptr;
    const double before = p.Notes.empty() ? 0 : std::strtod(p.Notes[0].c_str(), &end);
    if (p.Notes.empty() || *end != '\0' || before > 0.2) continue;
    ASSERT_EQ(SetUpSearchPosition(p.Record, *board), std::nullopt) << "line " << p.Line;
    TSearchStats never, eager;
    never.SecondLookAfter = UINT64_MAX;
    eager.SecondLookAfter = 0;
    eager.DeepSplitAfter = 0;
    const TOutcome without = Observe(RunSearch, TLevel::Medium, *board, &never);
    EXPECT_EQ(
        Differences(TLevel::Medium, Observe(RunSearch, TLevel::Medium, *board, &eager), without),
        "")
        << "line " << p.Line;
    EXPECT_EQ(Differences(TLevel::Medium, Observe(RunSearch, TLevel::Medium, *board), without), "")
        << "line " << p.Line;
    ++compared;
  }
  EXPECT_GE(compared, 4);
}

// The slowest random positions of ten seeds, with the moves chosen when
// they still took seconds: a proof that shows too much would change them.
// Each is held to that move with the proofs from the first point too.
TEST(MediumTailTest, TheSlowRandomPositionsKeepTheirMoves) {
  std::string error;
  const auto slow = LoadBenchPositions(BuiltInBenchDir() + "/medium-tail-3.tsv", error);
  ASSERT_TRUE(slow.has_value()) << error;
  auto board = NewBoard();
  for (const TBenchPosition& p : *slow) {
    ASSERT_EQ(p.Notes.size(), 2u) << "line " << p.Line;
    ASSERT_EQ(SetUpSearchPosition(p.Record, *board), std::nullopt) << "line " << p.Line;
    TSearchStats eager;
    eager.SecondLookAfter = 0;
    eager.DeepSplitAfter = 0;
    for (TSearchStats* stats : {static_cast<TSearchStats*>(nullptr), &eager})
      EXPECT_EQ(Observe(RunSearch, TLevel::Medium, *board, stats).Move, p.Notes[0])
          << "line " << p.Line << " (" << p.Notes[1] << ")"
          << (stats ? ", proofs from the first point" : "");
  }
  EXPECT_GE(slow->size(), 40u);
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
