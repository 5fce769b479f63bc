/*
 * Sends a level's search to the fast or the plain search and holds the helpers both rely on. These
 * are the reset the searches start from, the choice of the path actually played, and the level
 * names.
 */
#include "opponents/search.h"

#include "opponents/fast_search.h"
#include "opponents/plain_search.h"

namespace gridgoal {

void ResetPaths(TLevel level, TBoard& b) {
  b.ComputerPath.Count = 32700;
  b.ComputerPath.Head = {-1, -1};
  if (level == TLevel::Medium) b.ComputerPath.Steps[0] = {4, 0};
  b.CurrentPath.Count = 0;
  b.CurrentPath.Head = {-1, -1};
  // Row 12 is the largest score Medium's reply search starts from, so the first reply point it
  // reaches lowers it.
  if (level == TLevel::Medium) b.CurrentPath.Steps[0] = {8, 12};
}

void RunSearch(TLevel level, TBoard& board, const std::atomic<bool>& terminated,
               TBlindFallback* fallback, TSearchStats* stats) {
  TBlindFallback unused;
  // Blind's plain search writes the fallback unconditionally, so a null one is replaced by this
  // local, whose contents are dropped on return.
  if (level == TLevel::Blind && fallback == nullptr) fallback = &unused;
  if (level != TLevel::Blind && TFastSearch::Applies(board))
    TFastSearch(level, board, terminated, stats).Run();
  else
    RunPlainSearch(level, board, terminated, fallback, stats);
}

const TPath* PlayedPath(TLevel level, const TBoard& board, const TBlindFallback* fallback) {
  if (board.MoveFound) return &board.ComputerPath;
  if (level == TLevel::Blind && fallback && fallback->FirstPathFound) return &fallback->FirstPath;
  return nullptr;
}

const char* LevelName(TLevel level) {
  switch (level) {
    case TLevel::Blind: return "blind";
    case TLevel::Beginner: return "beginner";
    case TLevel::Medium: break;
  }
  return "medium";
}

std::optional<TLevel> ParseLevel(std::string_view name) {
  for (TLevel level : {TLevel::Blind, TLevel::Beginner, TLevel::Medium})
    if (name == LevelName(level)) return level;
  return std::nullopt;
}

}  // namespace gridgoal
