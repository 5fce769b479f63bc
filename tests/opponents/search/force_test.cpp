// Force from another thread: the search runs on a worker while the test
// thread asks it to stop at a random moment, the way the window's Force
// does. Small on purpose: this group also runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "opponents/search/search_support.h"

namespace gridgoal::testing {
namespace {

constexpr TLevel kAll[] = {TLevel::Blind, TLevel::Beginner, TLevel::Medium};

TEST(ForceTest, AStopAtAnyMomentLeavesOneOfTheBestPathsAndTheBoardAsItWas) {
  std::mt19937 rng(7);
  auto board = NewBoard();
  int positions = 0;
  for (uint64_t seed = 1; positions < 12; ++seed) {
    RandomPlay(seed * 101, 20 + static_cast<int>(seed % 40), *board);
    for (TLevel level : kAll) {
      const auto succession = LiteralSuccession(level, *board, 50000);
      if (!succession) continue;
      ++positions;
      for (int round = 0; round < 4; ++round) {
        std::atomic<bool> terminated{false};
        TOutcome outcome;
        std::thread worker([&] {
          outcome = Observe([&](TLevel l, TBoard& b, const std::atomic<bool>&, TBlindFallback* f,
                                TSearchStats* s) { RunSearch(l, b, terminated, f, s); },
                            level, *board);
        });
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 200));
        terminated.store(true);  // Force
        worker.join();
        const int k = SuccessionIndex(level, *succession, outcome);
        EXPECT_GE(k, 0) << LevelName(level) << " seed " << seed;
        EXPECT_EQ(outcome.MoveFound, k > 0 ? 1 : 0);
        EXPECT_TRUE(outcome.BoardUnchanged);
        EXPECT_EQ(outcome.CurrentCount, 0);
      }
    }
  }
}

TEST(ForceTest, SearchesOnTwoBoardsRunSideBySide) {
  // The search keeps no state between calls: two boards, two threads.
  auto a = NewBoard(), b = NewBoard();
  const std::string ra = RandomPlay(11, 30, *a), rb = RandomPlay(12, 30, *b);
  const TOutcome expectA = Observe(RunSearch, TLevel::Medium, *a);
  const TOutcome expectB = Observe(RunSearch, TLevel::Beginner, *b);
  TOutcome gotA, gotB;
  std::thread ta([&] { gotA = Observe(RunSearch, TLevel::Medium, *a); });
  std::thread tb([&] { gotB = Observe(RunSearch, TLevel::Beginner, *b); });
  ta.join();
  tb.join();
  EXPECT_EQ(Differences(TLevel::Medium, gotA, expectA), "") << ra;
  EXPECT_EQ(Differences(TLevel::Beginner, gotB, expectB), "") << rb;
}

}  // namespace
}  // namespace gridgoal::testing
