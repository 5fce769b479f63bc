/*
 * Runs the three computer levels as one recursive walk from the ball. SearchMove tries each of the
 * eight directions, drawing the line on the board and marking the point in PathMarks before it
 * recurses and undoing both afterwards, so the board ends as it began. An untouched point ends a
 * complete move, which goes to the opening pick or to the level's JudgeCandidate; a goal point on
 * row 12 goes to TakeGoalPath. Taking a new best copies CurrentPath into ComputerPath, calls
 * Chosen and sets MoveFound. Medium scores each candidate with a second walk, SearchReply, and
 * LiteralSearch builds one level object per call and runs Execute once.
 */
#include "opponents/search/literal_search.h"

#include <cstdlib>
#include <cstring>

namespace gridgoal::literal {

namespace {

// What the three levels share: Execute's search steps, the skeleton of
// SearchMove and the opening choice. Each level adds its goal rule and its
// candidate rule.
class TLiteralOpponent {
 public:
  TLiteralOpponent(TBoard& board, const std::atomic<bool>& terminated, TSearchStats* stats,
                   TLiteralOptions* options)
      : Board(board), Terminated(terminated), Stats(stats), Options(options) {}
  virtual ~TLiteralOpponent() = default;

  // Execute, steps 1 to 7.
  void Execute() {
    Board.ComputerPath.Count = 32700;
    // A head of (-1,-1) has a lower row than any board point, so BetterPath takes the first
    // candidate over it.
    Board.ComputerPath.Head = {-1, -1};
    ResetComputerPathExtra();
    Board.CurrentPath.Count = 0;
    Board.CurrentPath.Head = {-1, -1};
    ResetCurrentPathExtra();
    LevelResets();
    Board.MoveFound = 0;
    AfterMoveFoundReset();
    // PathMarks restarts from the board's template on each Execute. The ball's own point is marked
    // so that no step comes back to it.
    std::memcpy(PathMarks, Board.PathMarksTemplate, sizeof PathMarks);
    PathMarks[Board.Ball.Row][Board.Ball.Col] = 1;
    SearchMove(Board.Ball.Row, Board.Ball.Col);
    PathMarks[Board.Ball.Row][Board.Ball.Col] = 0;
  }

 protected:
  virtual void ResetComputerPathExtra() {}
  virtual void ResetCurrentPathExtra() {}
  virtual void LevelResets() {}
  virtual void AfterMoveFoundReset() {}
  // Blind's depth cut; true stops the node.
  virtual bool DepthCut() { return false; }
  virtual void TakeGoalPath() = 0;
  virtual void JudgeCandidate(int row, int col) = 0;

  // Nodes counts only while a NodeLimit is set: with a limit of 3, the first three calls pass and
  // the fourth sets LimitReached. Otherwise the Force flag is read with relaxed order, so a stop
  // takes effect at some later node.
  bool IsTerminated() {
    if (Options && Options->NodeLimit && ++Nodes > Options->NodeLimit) {
      Options->LimitReached = true;
      return true;
    }
    return Terminated.load(std::memory_order_relaxed);
  }

  // ComputerPath has just been written.
  void Chosen() {
    if (Options && Options->OnBest) Options->OnBest(Board.ComputerPath);
  }

  bool LineSet(int r1, int c1, int r2, int c2) const {
    // Flattens (r1,c1,r2,c2) over 13 rows and 9 columns with strides 1053 = 9*117 and 117 = 13*9.
    // For example, the line from (1,4) to (2,5) is slot 1053+468+18+5 = 1544.
    return Board.Lines[r1 * 1053 + c1 * 117 + r2 * 9 + c2] != 0;
  }
  void SetLine(int r1, int c1, int r2, int c2, uint8_t v) {
    Board.Lines[r1 * 1053 + c1 * 117 + r2 * 9 + c2] = v;
    Board.Lines[r2 * 1053 + c2 * 117 + r1 * 9 + c1] = v;
  }

  // BetterPath: is the end point (x, y) better than (bx, by)?
  static bool BetterPath(TPoint candidate, TPoint best) {
    // A higher row wins. On equal rows the point further from column 4 wins, so (2,7) beats (4,7).
    // A tie is not better, so the first point found stays.
    if (best.y < candidate.y) return true;
    if (best.y == candidate.y && std::abs(best.x - 4) < std::abs(candidate.x - 4)) return true;
    return false;
  }

  void SearchMove(int row, int col) {
    if (Stats) ++Stats->Nodes;
    // 1. Termination (and Blind's depth cut).
    if (IsTerminated()) return;
    if (DepthCut()) return;
    // 2. The goal the computer attacks.
    if (row == 12 && col >= 3 && col <= 5) {
      Board.CurrentPath.Head = {col, row};
      TakeGoalPath();
      return;
    }
    // 3. Its own goal.
    if (row == 0 && col >= 3 && col <= 5) return;
    // 4. Untouched point: a complete move.
    if (Board.Visited[row][col] == 0) {
      // Visited stays 1 while the candidate is judged, so Medium's reply walk bounces off this
      // point instead of stopping on it.
      Board.Visited[row][col] = 1;
      Board.CurrentPath.Head = {col, row};
      if (Board.OpeningPhase == 1) {
        Board.OpeningCounter = static_cast<uint8_t>(Board.OpeningCounter + 1);
        // The k-th complete move found, k being OpeningPick, is played. Once OpeningChoices moves
        // have been counted, the phase ends and later moves go to JudgeCandidate.
        if (Board.OpeningCounter == Board.OpeningPick) {
          Board.ComputerPath = Board.CurrentPath;
          Chosen();
          Board.MoveFound = 1;
        }
        if (Board.OpeningCounter == Board.OpeningChoices) Board.OpeningPhase = 0;
      } else {
        JudgeCandidate(row, col);
      }
      Board.Visited[row][col] = 0;
      return;
    }
    // 5. Touched point: the ball bounces.
    for (int d = 0; d <= 7; ++d) {
      const int nrow = row + Board.Directions[d].y;
      const int ncol = col + Board.Directions[d].x;
      // Rows 0 and 12 can only be entered in the goal columns 3 to 5: from (1,4), the point (0,4)
      // is allowed but (0,2) is not.
      if (nrow < 1 && !(nrow == 0 && ncol >= 3 && ncol <= 5)) continue;
      if (nrow > 11 && !(nrow == 12 && ncol >= 3 && ncol <= 5)) continue;
      if (ncol < 0 || ncol > 8) continue;
      if (LineSet(row, col, nrow, ncol)) continue;
      // GameOver, set when a goal path is taken, skips every remaining direction, so the whole
      // walk unwinds.
      if (PathMarks[nrow][ncol] == 1 || Board.GameOver == 1) continue;
      Board.CurrentPath.Count += 1;
      // Steps are stored from index 1, which leaves Steps[0] free for Medium's score slot.
      Board.CurrentPath.Steps[Board.CurrentPath.Count] = {ncol, nrow};
      SetLine(row, col, nrow, ncol, 1);
      PathMarks[nrow][ncol] = 1;
      SearchMove(nrow, ncol);
      // The steps are undone in reverse order, also after a stop, so the board's lines are as
      // before when the search returns.
      PathMarks[nrow][ncol] = 0;
      SetLine(row, col, nrow, ncol, 0);
      Board.CurrentPath.Count -= 1;
    }
  }

  TBoard& Board;
  const std::atomic<bool>& Terminated;
  TSearchStats* Stats;
  TLiteralOptions* Options;
  uint64_t Nodes = 0;
  uint8_t PathMarks[13][9];
};

class TLiteralBlind final : public TLiteralOpponent {
 public:
  TLiteralBlind(TBoard& board, const std::atomic<bool>& terminated, TSearchStats* stats,
                TLiteralOptions* options, TBlindFallback& fallback)
      : TLiteralOpponent(board, terminated, stats, options), Fallback(fallback) {}

 private:
  void LevelResets() override {
    Fallback.FirstPath.Count = 0;
    Fallback.FirstPath.Head = {-1, -1};
  }
  void AfterMoveFoundReset() override { Fallback.FirstPathFound = 0; }
  // Once a first path exists, nodes more than two steps deep are cut.
  bool DepthCut() override { return Board.CurrentPath.Count > 2 && Fallback.FirstPathFound == 1; }
  void TakeGoalPath() override {
    // If no path has been recorded yet, this goal path becomes the fallback and ends the walk.
    // Goal paths of up to two steps are also played.
    if (Fallback.FirstPathFound == 0) {
      Fallback.FirstPath = Board.CurrentPath;
      Fallback.FirstPathFound = 1;
      Board.GameOver = 1;
    }
    if (Board.CurrentPath.Count <= 2) {
      Board.ComputerPath = Board.CurrentPath;
      Chosen();
      Board.MoveFound = 1;
      Board.GameOver = 1;
    }
  }
  void JudgeCandidate(int, int) override {
    if (Fallback.FirstPathFound == 0) {
      Fallback.FirstPath = Board.CurrentPath;
      Fallback.FirstPathFound = 1;
    }
    if (Board.CurrentPath.Count <= 2 &&
        BetterPath(Board.CurrentPath.Head, Board.ComputerPath.Head)) {
      Board.ComputerPath = Board.CurrentPath;
      Chosen();
      Board.MoveFound = 1;
    }
  }

  TBlindFallback& Fallback;
};

class TLiteralBeginner final : public TLiteralOpponent {
 public:
  using TLiteralOpponent::TLiteralOpponent;

 private:
  void TakeGoalPath() override {
    Board.ComputerPath = Board.CurrentPath;
    Chosen();
    Board.MoveFound = 1;
    Board.GameOver = 1;
  }
  void JudgeCandidate(int, int) override {
    if (BetterPath(Board.CurrentPath.Head, Board.ComputerPath.Head)) {
      Board.ComputerPath = Board.CurrentPath;
      Chosen();
      Board.MoveFound = 1;
    }
  }
};

class TLiteralMedium final : public TLiteralOpponent {
 public:
  using TLiteralOpponent::TLiteralOpponent;

 private:
  // With this starting score, a candidate wins only if its score row is above 0 or, on row 0, its
  // column is not 4.
  void ResetComputerPathExtra() override { Board.ComputerPath.Steps[0] = {4, 0}; }
  // (8,12) is the worst reply point, so the first point the reply reaches replaces it.
  void ResetCurrentPathExtra() override { Board.CurrentPath.Steps[0] = {8, 12}; }
  void TakeGoalPath() override {
    Board.ComputerPath = Board.CurrentPath;
    Chosen();
    Board.MoveFound = 1;
    Board.GameOver = 1;
  }
  void JudgeCandidate(int row, int col) override {
    Board.CurrentPath.Steps[0] = {8, 12};
    // ReplyMarks is separate from PathMarks, so the reply may cross points of the move's own path,
    // while the move's lines stay drawn and block it.
    std::memcpy(ReplyMarks, Board.PathMarksTemplate, sizeof ReplyMarks);
    ReplyMarks[row][col] = 1;
    SearchReply(row, col);
    ReplyMarks[row][col] = 0;
    // The score order is BetterPath's order on the score slot.
    if (BetterPath(Board.CurrentPath.Steps[0], Board.ComputerPath.Steps[0])) {
      Board.ComputerPath = Board.CurrentPath;
      Chosen();
      Board.MoveFound = 1;
    }
  }

  void SearchReply(int row, int col) {
    if (Stats) ++Stats->Nodes;
    if (IsTerminated()) return;
    // A reply that reaches the computer's own goal sets the score to (col,0) without comparing.
    if (row == 0 && col >= 3 && col <= 5) {
      ReplyPoint = {col, 0};
      Board.CurrentPath.Steps[0] = {col, 0};
      return;
    }
    if (row == 12 && col >= 3 && col <= 5) return;
    if (Board.Visited[row][col] == 0) {
      Board.Visited[row][col] = 1;
      ReplyPoint = {col, row};
      const TPoint s = Board.CurrentPath.Steps[0];
      // Keeps the lowest row and, on a tie, the column nearer 4: starting from (8,12), reaching
      // (2,5) gives (2,5), and then (4,5) replaces it.
      if (row < s.y || (row == s.y && std::abs(col - 4) < std::abs(s.x - 4)))
        Board.CurrentPath.Steps[0] = {col, row};
      Board.Visited[row][col] = 0;
      return;
    }
    for (int d = 0; d <= 7; ++d) {
      const int nrow = row + Board.Directions[d].y;
      const int ncol = col + Board.Directions[d].x;
      if (nrow < 1 && !(nrow == 0 && ncol >= 3 && ncol <= 5)) continue;
      if (nrow > 11 && !(nrow == 12 && ncol >= 3 && ncol <= 5)) continue;
      if (ncol < 0 || ncol > 8) continue;
      if (LineSet(row, col, nrow, ncol)) continue;
      if (ReplyMarks[nrow][ncol] == 1) continue;
      SetLine(row, col, nrow, ncol, 1);
      ReplyMarks[nrow][ncol] = 1;
      SearchReply(nrow, ncol);
      ReplyMarks[nrow][ncol] = 0;
      SetLine(row, col, nrow, ncol, 0);
    }
  }

  uint8_t ReplyMarks[13][9];
  TPoint ReplyPoint{0, 0};
};

}  // namespace

void LiteralSearch(TLevel level, TBoard& board, const std::atomic<bool>& terminated,
                   TBlindFallback* fallback, TSearchStats* stats, TLiteralOptions* options) {
  switch (level) {
    case TLevel::Blind: {
      TBlindFallback own;
      // Without a caller's fallback, Blind fills a local one that is dropped on return.
      TLiteralBlind(board, terminated, stats, options, fallback ? *fallback : own).Execute();
      break;
    }
    case TLevel::Beginner: TLiteralBeginner(board, terminated, stats, options).Execute(); break;
    case TLevel::Medium: TLiteralMedium(board, terminated, stats, options).Execute(); break;
  }
}

}  // namespace gridgoal::literal
