// The computer levels' searches, run in place on the board. Each search
// leaves its choice in board.ComputerPath and MoveFound; the thread protocol
// around it (hand-off, side flags, TurnStart) lives in opponent_thread.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

#include "game/board.h"

namespace gridgoal {

enum class TLevel { Blind, Beginner, Medium };

// Blind's fallback: the first complete move or goal path the search met.
struct TBlindFallback {
  TPath FirstPath;
  uint8_t FirstPathFound = 0;
};

struct TSearchStats {
  uint64_t Nodes = 0;  // points the search visited (own moves and replies)
  // When non-zero, the search acts as if terminated once it has visited
  // this many points: a Force at a reproducible moment, for tests.
  uint64_t StopAfter = 0;
  // Medium's second, dearer proof that a branch is hopeless is taken only
  // once a search has visited this many points; tests lower it to 0 so that
  // small positions exercise it too.
  uint64_t SecondLookAfter = 16384;
  // From this many points on, where that proof fails, it also searches the
  // pocket around the end point: dearer, but it settles crowded boards that
  // the proof's case splits cannot. Tests lower it as well.
  uint64_t DeepSplitAfter = 100000;
};

// Steps 1 to 7 of a computer turn: resets ComputerPath, CurrentPath,
// MoveFound and the path marks, searches from the ball and undoes every
// temporary mark. `terminated` is polled at every node; `fallback` is used
// (and must be given) for the Blind level only; `stats` may be null.
void RunSearch(TLevel level, TBoard& board, const std::atomic<bool>& terminated,
               TBlindFallback* fallback, TSearchStats* stats);

// The path the level plays after a search, as FinishMove picks it: the
// chosen path, or Blind's first path when it chose none; null when the
// level gives up.
const TPath* PlayedPath(TLevel level, const TBoard& board, const TBlindFallback* fallback);

// The first two steps of every computer turn: no path chosen yet (Medium's
// worst score in the best path's slot, its best in the stack's), an empty
// search stack.
void ResetPaths(TLevel level, TBoard& b);  // shared by the searches

// "blind", "beginner", "medium".
const char* LevelName(TLevel level);
std::optional<TLevel> ParseLevel(std::string_view name);

}  // namespace gridgoal
