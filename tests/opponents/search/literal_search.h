// The three computer levels written as plainly as their rules read: the
// board marked and unmarked in place, CurrentPath as the search stack,
// whole-record TPath copies, no pruning and no shortcuts. It is the oracle
// the production search (opponents/search.h) is checked against, and the
// benchmark's baseline. Same contract as RunSearch.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "opponents/search.h"

namespace gridgoal::literal {

struct TLiteralOptions {
  // Stop as if terminated once this many nodes were visited (0: never);
  // LimitReached then tells the caller the result is not the full search's.
  uint64_t NodeLimit = 0;
  bool LimitReached = false;
  // Called with ComputerPath after every write to it: the succession of
  // best paths a Force could play.
  std::function<void(const TPath&)> OnBest;
};

void LiteralSearch(TLevel level, TBoard& board, const std::atomic<bool>& terminated,
                   TBlindFallback* fallback, TSearchStats* stats,
                   TLiteralOptions* options = nullptr);

}  // namespace gridgoal::literal
