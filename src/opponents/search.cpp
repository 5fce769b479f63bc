#include "opponents/search.h"

#include <cstdlib>

namespace gridgoal {

namespace {

// A plain depth-first search over the board in place: the first working
// version, kept simple; it follows the levels' rules step by step.
class TSimpleSearch {
 public:
  TSimpleSearch(TLevel level, TBoard& board, const std::atomic<bool>& terminated,
                TBlindFallback* fallback, TSearchStats* stats)
      : level_(level), b_(board), terminated_(terminated), fallback_(fallback), stats_(stats) {}

  void Run() {
    b_.ComputerPath.Count = 32700;
    b_.ComputerPath.Head = {-1, -1};
    if (level_ == TLevel::Medium) b_.ComputerPath.Steps[0] = {4, 0};
    b_.CurrentPath.Count = 0;
    b_.CurrentPath.Head = {-1, -1};
    if (level_ == TLevel::Medium) b_.CurrentPath.Steps[0] = {8, 12};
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

  bool Stopped() const { return terminated_.load(std::memory_order_relaxed); }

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
          b_.ComputerPath = cur;
          b_.MoveFound = 1;
        }
        if (b_.OpeningCounter == b_.OpeningChoices) b_.OpeningPhase = 0;
      } else {
        Judge(row, col);
      }
      b_.Visited[row][col] = 0;
      return;
    }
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

  void TakeGoal() {
    TPath& cur = b_.CurrentPath;
    if (level_ == TLevel::Blind) {
      if (!fallback_->FirstPathFound) {
        fallback_->FirstPath = cur;
        fallback_->FirstPathFound = 1;
        b_.GameOver = 1;
      }
      if (cur.Count <= 2) {
        b_.ComputerPath = cur;
        b_.MoveFound = 1;
        b_.GameOver = 1;
      }
      return;
    }
    b_.ComputerPath = cur;
    b_.MoveFound = 1;
    b_.GameOver = 1;
  }

  void Judge(int row, int col) {
    TPath& cur = b_.CurrentPath;
    switch (level_) {
      case TLevel::Blind:
        if (!fallback_->FirstPathFound) {
          fallback_->FirstPath = cur;
          fallback_->FirstPathFound = 1;
        }
        if (cur.Count <= 2 && Better(cur.Head, b_.ComputerPath.Head)) {
          b_.ComputerPath = cur;
          b_.MoveFound = 1;
        }
        break;
      case TLevel::Beginner:
        if (Better(cur.Head, b_.ComputerPath.Head)) {
          b_.ComputerPath = cur;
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
        if (Better(cur.Steps[0], b_.ComputerPath.Steps[0])) {
          b_.ComputerPath = cur;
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

void RunSearch(TLevel level, TBoard& board, const std::atomic<bool>& terminated,
               TBlindFallback* fallback, TSearchStats* stats) {
  TBlindFallback unused;
  if (level == TLevel::Blind && fallback == nullptr) fallback = &unused;
  TSimpleSearch(level, board, terminated, fallback, stats).Run();
}

}  // namespace gridgoal
