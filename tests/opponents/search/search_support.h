// Helpers for the search tests: seeded random positions, small hand-made
// scenes, and comparing two searches' results.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/random_play.h"  // RandomPlay, the positions the tests search
#include "game/board.h"
#include "opponents/search.h"

namespace gridgoal::testing {

// A fresh board after NewGame, on the heap (a TBoard is ~47 KB).
std::unique_ptr<TBoard> NewBoard(uint64_t seed = 1);

// The result of one search, everything a caller can observe.
struct TOutcome {
  uint8_t MoveFound = 0, GameOver = 0, OpeningPhase = 0, OpeningCounter = 0;
  TPoint Head{0, 0};
  int32_t Count = 0;
  std::vector<TPoint> Steps;  // Steps[1..Count]
  TPoint Score{0, 0};         // Steps[0], Medium's score slot
  uint8_t FirstPathFound = 0;
  std::vector<TPoint> FirstSteps;
  bool BoardUnchanged = true;  // Visited, Lines, Ball as before the search
  int32_t CurrentCount = 0;
  std::string Move;  // the played path in record digits, or "none"
};

using TSearchFn =
    std::function<void(TLevel, TBoard&, const std::atomic<bool>&, TBlindFallback*, TSearchStats*)>;

// The literal search with RunSearch's signature.
void LiteralRun(TLevel level, TBoard& board, const std::atomic<bool>& terminated,
                TBlindFallback* fallback, TSearchStats* stats);

// Runs `search` on a copy of `board` and reports what it left behind.
TOutcome Observe(const TSearchFn& search, TLevel level, const TBoard& board,
                 TSearchStats* stats = nullptr);

// "" when the production outcome matches the literal one; else what differs.
// Medium's score slot is compared except on goal paths (it holds no score
// there).
std::string Differences(TLevel level, const TOutcome& production, const TOutcome& literal);

// The literal search's succession of best paths (every ComputerPath it
// wrote, in order), or nullopt when it needs more than `budget` nodes.
struct TBest {
  TPoint Head;
  std::vector<TPoint> Steps;
  TPoint Score;
};
std::optional<std::vector<TBest>> LiteralSuccession(TLevel level, const TBoard& board,
                                                    uint64_t budget);

// Where the outcome's ComputerPath stands in the succession: 0 for the
// sentinel (nothing chosen), k for its k-th entry, -1 when it is none of
// them. Medium's score must match too, except on goal paths.
int SuccessionIndex(TLevel level, const std::vector<TBest>& succession, const TOutcome& outcome);

// A hand-made scene: every line drawn and every field point touched, the
// goals as in a game; then the test opens lines, leaves points untouched
// and places the ball (on a touched point).
class TScene {
 public:
  TScene();
  TScene& Ball(int row, int col);
  TScene& Open(int row1, int col1, int row2, int col2);
  // Opens a chain of lines through the listed points {row, col}.
  TScene& Chain(std::initializer_list<std::pair<int, int>> points);
  TScene& Untouched(int row, int col);
  TBoard& Board() { return *board_; }
  // The level's move in record digits, or "none"; both searches must agree.
  std::string Move(TLevel level);

 private:
  std::unique_ptr<TBoard> board_;
};

}  // namespace gridgoal::testing
