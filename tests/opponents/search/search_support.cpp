/*
 * Helpers that run a search on a heap copy of a board and record what it left behind. They compare
 * the production search with the literal one field by field, record the literal search's
 * succession of best paths, and build hand-made scenes. A TScene starts with every line drawn and
 * every on-board point touched. Tests then open lines and untouch points. TScene::Move runs both
 * searches through Observe and Differences, and gives back the move only when the two agree.
 */
#include "opponents/search/search_support.h"

#include <cstring>
#include <random>
#include <sstream>

#include "common/notation.h"
#include "opponents/search/literal_search.h"

namespace gridgoal::testing {

std::unique_ptr<TBoard> NewBoard(uint64_t seed) {
  auto board = std::make_unique<TBoard>();
  // Seeding before NewGame fixes the OpeningPick that NewGame draws, so one seed always gives the
  // same opening.
  board->Randomize(seed);
  board->NewGame(TStyle::XP);
  return board;
}

TOutcome Observe(const TSearchFn& search, TLevel level, const TBoard& board, TSearchStats* stats) {
  // The search runs on this copy, so it may write freely; comparing the copy with `board`
  // afterwards is what sets BoardUnchanged.
  auto copy = std::make_unique<TBoard>(board);
  const std::atomic<bool> never{false};
  TBlindFallback fallback;
  search(level, *copy, never, &fallback, stats);
  TOutcome o;
  const TBoard& b = *copy;
  o.MoveFound = b.MoveFound;
  o.GameOver = b.GameOver;
  o.OpeningPhase = b.OpeningPhase;
  o.OpeningCounter = b.OpeningCounter;
  o.Head = b.ComputerPath.Head;
  o.Count = b.ComputerPath.Count;
  // When nothing was chosen, Count holds the sentinel 32700; this range check keeps the copy from
  // reading past Steps, and Steps stays empty then.
  if (o.Count >= 0 && o.Count <= MaxPathSteps)
    o.Steps.assign(&b.ComputerPath.Steps[1], &b.ComputerPath.Steps[1] + o.Count);
  // Read for every level; only Differences and SuccessionIndex decide when Medium's slot counts.
  o.Score = b.ComputerPath.Steps[0];
  if (level == TLevel::Blind) {
    o.FirstPathFound = fallback.FirstPathFound;
    if (fallback.FirstPathFound)
      o.FirstSteps.assign(&fallback.FirstPath.Steps[1],
                          &fallback.FirstPath.Steps[1] + fallback.FirstPath.Count);
  }
  // Only Visited, Lines and Ball are compared; other fields such as CurrentPath may change without
  // counting as a changed board.
  o.BoardUnchanged = std::memcmp(b.Visited, board.Visited, sizeof b.Visited) == 0 &&
                     std::memcmp(b.Lines, board.Lines, sizeof b.Lines) == 0 && b.Ball == board.Ball;
  o.CurrentCount = b.CurrentPath.Count;
  const TPath* played = PlayedPath(level, b, &fallback);
  // Digits are counted from the ball's square, with x as column and y as row.
  o.Move = played ? PathDigits(*played, {b.Ball.Col, b.Ball.Row}) : "none";
  return o;
}

namespace {

std::string Points(const std::vector<TPoint>& points) {
  std::ostringstream s;
  for (const TPoint& p : points) s << "(" << p.x << "," << p.y << ")";
  return s.str();
}

}  // namespace

std::string Differences(TLevel level, const TOutcome& p, const TOutcome& l) {
  std::ostringstream d;
  auto field = [&](const char* name, auto a, auto b) {
    // Unary plus prints uint8_t fields as numbers instead of characters.
    if (a != b) d << name << " " << +a << " vs literal " << +b << "; ";
  };
  field("MoveFound", p.MoveFound, l.MoveFound);
  field("GameOver", p.GameOver, l.GameOver);
  field("OpeningPhase", p.OpeningPhase, l.OpeningPhase);
  field("OpeningCounter", p.OpeningCounter, l.OpeningCounter);
  field("Count", p.Count, l.Count);
  field("Head.x", p.Head.x, l.Head.x);
  field("Head.y", p.Head.y, l.Head.y);
  if (p.Steps != l.Steps)
    d << "steps " << Points(p.Steps) << " vs literal " << Points(l.Steps) << "; ";
  // On a goal path (head on row 12) the slot holds no score, as with the opening pick's (8, 12),
  // so it is skipped there.
  if (level == TLevel::Medium && l.MoveFound && l.Head.y != 12 && !(p.Score == l.Score))
    d << "score (" << p.Score.x << "," << p.Score.y << ") vs literal (" << l.Score.x << ","
      << l.Score.y << "); ";
  field("FirstPathFound", p.FirstPathFound, l.FirstPathFound);
  if (p.FirstSteps != l.FirstSteps)
    d << "first path " << Points(p.FirstSteps) << " vs literal " << Points(l.FirstSteps) << "; ";
  if (!p.BoardUnchanged) d << "the search left the board changed; ";
  if (!l.BoardUnchanged) d << "the literal search left the board changed; ";
  field("CurrentPath.Count", p.CurrentCount, l.CurrentCount);
  if (p.Move != l.Move) d << "move " << p.Move << " vs literal " << l.Move << "; ";
  return d.str();
}

std::optional<std::vector<TBest>> LiteralSuccession(TLevel level, const TBoard& board,
                                                    uint64_t budget) {
  std::vector<TBest> succession;
  literal::TLiteralOptions options;
  options.NodeLimit = budget;
  // Called each time the literal search writes a new best path; it keeps a snapshot of head, steps
  // and score slot.
  options.OnBest = [&](const TPath& path) {
    succession.push_back({path.Head,
                          std::vector<TPoint>(&path.Steps[1], &path.Steps[1] + path.Count),
                          path.Steps[0]});
  };
  auto copy = std::make_unique<TBoard>(board);
  const std::atomic<bool> never{false};
  TBlindFallback fallback;
  literal::LiteralSearch(level, *copy, never, &fallback, nullptr, &options);
  // A run cut short by the budget returns nothing, not a partial succession.
  if (options.LimitReached) return std::nullopt;
  return succession;
}

int SuccessionIndex(TLevel level, const std::vector<TBest>& succession, const TOutcome& o) {
  // The untouched sentinel (no move, Count 32700, Head (-1, -1)) stands before every entry.
  if (!o.MoveFound && o.Count == 32700 && o.Head == (TPoint{-1, -1})) return 0;
  for (size_t k = 0; k < succession.size(); ++k) {
    const TBest& b = succession[k];
    if (!(b.Head == o.Head) || b.Steps != o.Steps) continue;
    if (level == TLevel::Medium && b.Head.y != 12 && !(b.Score == o.Score)) continue;
    return static_cast<int>(k) + 1;
  }
  return -1;
}

TScene::TScene() : board_(NewBoard()) {
  TBoard& b = *board_;
  b.OpeningPhase = 0;
  b.PlayerOneToMove = 0;
  b.PlayerTwoToMove = 1;
  b.MatchNotStarted = 0;
  // Every on-board point is marked touched, and every line to an on-board neighbour is drawn; each
  // pair is set once from each end.
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Cols; ++c) {
      if (!OnBoard(r, c)) continue;
      b.Visited[r][c] = 1;
      for (int d = 0; d < 8; ++d) {
        const int nr = r + b.Directions[d].y, nc = c + b.Directions[d].x;
        if (OnBoard(nr, nc)) b.SetLine(r, c, nr, nc, 1);
      }
    }
  // Default ball position; tests may move it with Ball.
  Ball(6, 4);
}

TScene& TScene::Ball(int row, int col) {
  board_->Ball = {row, col};
  // TurnStart is a TPoint, so it takes {col, row} while Ball takes {row, col}.
  board_->TurnStart = {col, row};
  return *this;
}

TScene& TScene::Open(int row1, int col1, int row2, int col2) {
  board_->SetLine(row1, col1, row2, col2, 0);
  return *this;
}

TScene& TScene::Chain(std::initializer_list<std::pair<int, int>> points) {
  const std::pair<int, int>* previous = nullptr;
  for (const auto& p : points) {
    // Each point after the first opens the line back to the one before; one point alone opens
    // nothing.
    if (previous) Open(previous->first, previous->second, p.first, p.second);
    previous = &p;
  }
  return *this;
}

TScene& TScene::Untouched(int row, int col) {
  board_->Visited[row][col] = 0;
  return *this;
}

void LiteralRun(TLevel level, TBoard& board, const std::atomic<bool>& terminated,
                TBlindFallback* fallback, TSearchStats* stats) {
  literal::LiteralSearch(level, board, terminated, fallback, stats);
}

std::string TScene::Move(TLevel level) {
  const TOutcome fast = Observe(RunSearch, level, *board_);
  const TOutcome plain = Observe(LiteralRun, level, *board_);
  const std::string diff = Differences(level, fast, plain);
  // The mismatch text becomes the move, so a test's expected digits fail and the differences show
  // in its message.
  if (!diff.empty()) return "search and literal search differ: " + diff;
  return fast.Move;
}

}  // namespace gridgoal::testing
