#include "opponents/plain_search.h"

#include <cstdlib>
#include <cstring>

namespace gridgoal {

namespace {

// The rules step by step, in place on the board, skipping only branches
// that cannot end anywhere. The Blind level uses it: its depth cut keeps it
// small, and it costs nothing to set up. The other levels use it only when
// the board's Directions are not the standard table, which the fast search
// is built on.
class TPlainSearch {
 public:
  TPlainSearch(TLevel level, TBoard& board, const std::atomic<bool>& terminated,
               TBlindFallback* fallback, TSearchStats* stats)
      : level_(level), b_(board), terminated_(terminated), fallback_(fallback), stats_(stats) {}

  void Run() {
    ResetPaths(level_, b_);
    if (level_ == TLevel::Blind) {
      fallback_->FirstPath.Count = 0;
      fallback_->FirstPath.Head = {-1, -1};
    }
    b_.MoveFound = 0;
    if (level_ == TLevel::Blind) fallback_->FirstPathFound = 0;
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c) pathMarks_[r][c] = b_.PathMarksTemplate[r][c];
    const int row = b_.Ball.Row, col = b_.Ball.Col;
    pathMarks_[row][col] = 1;
    SearchMove(row, col);
    pathMarks_[row][col] = 0;
  }

 private:
  static bool Better(TPoint cand, TPoint best) {
    return best.y < cand.y || (best.y == cand.y && std::abs(best.x - 4) < std::abs(cand.x - 4));
  }

  bool Stopped() const {
    return terminated_.load(std::memory_order_relaxed) ||
           (stats_ && stats_->StopAfter && stats_->Nodes >= stats_->StopAfter);
  }

  void SearchMove(int row, int col) {
    if (stats_) ++stats_->Nodes;
    if (Stopped()) return;
    TPath& cur = b_.CurrentPath;
    if (level_ == TLevel::Blind && cur.Count > 2 && fallback_->FirstPathFound) return;
    if (row == 12 && IsGoalColumn(col)) {
      cur.Head = {col, row};
      TakeGoal();
      return;
    }
    if (row == 0 && IsGoalColumn(col)) return;
    if (b_.Visited[row][col] == 0) {
      b_.Visited[row][col] = 1;
      cur.Head = {col, row};
      if (b_.OpeningPhase) {
        ++b_.OpeningCounter;
        if (b_.OpeningCounter == b_.OpeningPick) {
          Copy(b_.ComputerPath, cur);
          b_.MoveFound = 1;
        }
        if (b_.OpeningCounter == b_.OpeningChoices) b_.OpeningPhase = 0;
      } else {
        Judge(row, col);
      }
      b_.Visited[row][col] = 0;
      return;
    }
    if (!b_.GameOver && !FirstPathKnown() && DeadEnd(row, col)) return;
    for (int d = 0; d < 8; ++d) {
      const int nrow = row + b_.Directions[d].y, ncol = col + b_.Directions[d].x;
      if (!OnBoard(nrow, ncol)) continue;
      if (b_.Line(row, col, nrow, ncol) || pathMarks_[nrow][ncol] || b_.GameOver) continue;
      ++cur.Count;
      cur.Steps[cur.Count] = {ncol, nrow};
      b_.SetLine(row, col, nrow, ncol, 1);
      pathMarks_[nrow][ncol] = 1;
      SearchMove(nrow, ncol);
      pathMarks_[nrow][ncol] = 0;
      b_.SetLine(row, col, nrow, ncol, 0);
      --cur.Count;
    }
  }

  // Blind's depth cut makes the search small once a first path is known.
  bool FirstPathKnown() const { return level_ == TLevel::Blind && fallback_->FirstPathFound; }

  // Can no step sequence from the touched point (row, col) end anywhere
  // (an untouched point or the goal of row 12)? Then nothing below it can
  // change the result, or even be counted by the opening choice.
  bool DeadEnd(int row, int col) {
    // Most often a neighbour settles it.
    for (int d = 0; d < 8; ++d) {
      const int r = row + b_.Directions[d].y, c = col + b_.Directions[d].x;
      if (!OnBoard(r, c) || b_.Line(row, col, r, c) || pathMarks_[r][c]) continue;
      if (b_.Visited[r][c] == 0 || r == 12) return false;
    }
    // Else a flood through the touched points the path has not used.
    uint8_t seen[Rows][Cols];
    std::memcpy(seen, pathMarks_, sizeof seen);
    int queue[Rows * Cols][2], head = 0, tail = 0;
    queue[tail][0] = row;
    queue[tail++][1] = col;
    while (head < tail) {
      const int pr = queue[head][0], pc = queue[head++][1];
      for (int d = 0; d < 8; ++d) {
        const int r = pr + b_.Directions[d].y, c = pc + b_.Directions[d].x;
        if (!OnBoard(r, c) || b_.Line(pr, pc, r, c) || seen[r][c]) continue;
        if (b_.Visited[r][c] == 0 || r == 12) return false;
        seen[r][c] = 1;
        if (r != 0) {
          queue[tail][0] = r;
          queue[tail++][1] = c;
        }
      }
    }
    return true;
  }

  // Head, Count and the steps: what the match and the score read.
  static void Copy(TPath& to, const TPath& from) {
    to.Head = from.Head;
    to.Count = from.Count;
    std::memcpy(to.Steps, from.Steps, sizeof(TPoint) * static_cast<size_t>(from.Count + 1));
  }

  void TakeGoal() {
    TPath& cur = b_.CurrentPath;
    if (level_ == TLevel::Blind) {
      if (!fallback_->FirstPathFound) {
        Copy(fallback_->FirstPath, cur);
        fallback_->FirstPathFound = 1;
        b_.GameOver = 1;
      }
      if (cur.Count <= 2) {
        Copy(b_.ComputerPath, cur);
        b_.MoveFound = 1;
        b_.GameOver = 1;
      }
      return;
    }
    Copy(b_.ComputerPath, cur);
    b_.MoveFound = 1;
    b_.GameOver = 1;
  }

  void Judge(int row, int col) {
    TPath& cur = b_.CurrentPath;
    switch (level_) {
      case TLevel::Blind:
        if (!fallback_->FirstPathFound) {
          Copy(fallback_->FirstPath, cur);
          fallback_->FirstPathFound = 1;
        }
        if (cur.Count <= 2 && Better(cur.Head, b_.ComputerPath.Head)) {
          Copy(b_.ComputerPath, cur);
          b_.MoveFound = 1;
        }
        break;
      case TLevel::Beginner:
        if (Better(cur.Head, b_.ComputerPath.Head)) {
          Copy(b_.ComputerPath, cur);
          b_.MoveFound = 1;
        }
        break;
      case TLevel::Medium:
        cur.Steps[0] = {8, 12};
        for (int r = 0; r < Rows; ++r)
          for (int c = 0; c < Cols; ++c) replyMarks_[r][c] = b_.PathMarksTemplate[r][c];
        replyMarks_[row][col] = 1;
        SearchReply(row, col);
        replyMarks_[row][col] = 0;
        if (Stopped()) break;  // a half-scored reply is no score
        if (Better(cur.Steps[0], b_.ComputerPath.Steps[0])) {
          Copy(b_.ComputerPath, cur);
          b_.MoveFound = 1;
        }
        break;
    }
  }

  void SearchReply(int row, int col) {
    if (stats_) ++stats_->Nodes;
    if (Stopped()) return;
    TPoint& score = b_.CurrentPath.Steps[0];
    if (row == 0 && IsGoalColumn(col)) {
      score = {col, 0};
      return;
    }
    if (row == 12 && IsGoalColumn(col)) return;
    if (b_.Visited[row][col] == 0) {
      if (row < score.y || (row == score.y && std::abs(col - 4) < std::abs(score.x - 4)))
        score = {col, row};
      return;
    }
    for (int d = 0; d < 8; ++d) {
      const int nrow = row + b_.Directions[d].y, ncol = col + b_.Directions[d].x;
      if (!OnBoard(nrow, ncol)) continue;
      if (b_.Line(row, col, nrow, ncol) || replyMarks_[nrow][ncol]) continue;
      b_.SetLine(row, col, nrow, ncol, 1);
      replyMarks_[nrow][ncol] = 1;
      SearchReply(nrow, ncol);
      replyMarks_[nrow][ncol] = 0;
      b_.SetLine(row, col, nrow, ncol, 0);
    }
  }

  const TLevel level_;
  TBoard& b_;
  const std::atomic<bool>& terminated_;
  TBlindFallback* const fallback_;
  TSearchStats* const stats_;
  uint8_t pathMarks_[Rows][Cols];
  uint8_t replyMarks_[Rows][Cols];
};

}  // namespace

void RunPlainSearch(TLevel level, TBoard& board, const std::atomic<bool>& terminated,
                    TBlindFallback* fallback, TSearchStats* stats) {
  TPlainSearch(level, board, terminated, fallback, stats).Run();
}

}  // namespace gridgoal
