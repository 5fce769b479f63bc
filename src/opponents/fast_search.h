// The fast search of the Beginner and Medium levels, shared by search.cpp,
// which runs it, and medium_proof.cpp, which holds Medium's proof that a
// branch is hopeless.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

#include "opponents/bits.h"
#include "opponents/search.h"

namespace gridgoal {

// The fast search of the Beginner and Medium levels. It walks the step
// sequences in the rules' depth-first order and makes the same choices, but
// skips every branch that provably cannot change them.
//
// The key fact: below a point of the search, the end points (untouched
// points) and goal points that the search can still reach are exactly
// those a flood of the board reaches from there through touched points,
// along undrawn lines, never entering a point already on the path: any
// point the flood reaches is reached by a path without repeated points,
// hence without repeated lines, and the search tries every such path. The
// flood costs a few 128-bit operations per wave, so each point can ask
// "can anything below here still matter?":
//  * nothing reachable: skipped, even while the opening choice counts
//    candidates (there is nothing to count);
//  * a goal reachable from the ball: the first goal path in the search
//    order is the move, whatever comes before it, so once the opening
//    choice has stopped counting the search only follows branches that
//    reach the goal and judges no candidate on the way;
//  * Beginner: no reachable end point better than the best so far;
//  * Medium: every reachable end point E keeps the human a reply that is
//    no better for the computer than the best score so far, whatever path
//    the computer takes to E (see Refuted).
// Medium scores a candidate with a flood too: the human's best reply
// without a goal is the reachable untouched point nearest row 0, then
// nearest column 4; when the human can reach the row-0 goal, the score is
// the last goal point the reply search meets, which is the first one met
// when the reply search is walked in reverse order. A short guided walk
// settles which of two mirrored equal points the rules' order meets first,
// so the score slot holds exactly the point the rules would write.
//
// What a Force gets: the best path the search holds when it stops is always
// one that the rules' search also holds at some moment, and a later stop
// never holds an earlier one. Without a reachable goal, nothing that could
// replace the best path is skipped, so the successive best paths are the
// rules' own; with one, the best path goes from none straight to the goal
// path. A Medium candidate whose scoring is interrupted by the Force is not
// judged: its score would be a guess.
class TFastSearch {
 public:
  TFastSearch(TLevel level, TBoard& board, const std::atomic<bool>& terminated, TSearchStats* stats)
      : level_(level),
        b_(board),
        terminated_(terminated),
        stats_(stats),
        stopAfter_(stats ? stats->StopAfter : 0),
        secondLookAfter_(stats ? stats->SecondLookAfter : TSearchStats{}.SecondLookAfter),
        deepSplitAfter_(stats ? stats->DeepSplitAfter : TSearchStats{}.DeepSplitAfter) {}

  // The fast search relies on the standard Directions table (it decides
  // the order; the floods use the eight neighbours).
  static bool Applies(const TBoard& board) {
    for (int d = 0; d < 8; ++d)
      if (!(board.Directions[d] == kStandardDirections[d])) return false;
    return true;
  }

  void Run() {
    ResetPaths(level_, b_);
    b_.MoveFound = 0;
    best_ = level_ == TLevel::Medium ? Key(4, 0) : kNoBest;

    LoadBoard();
    const int ball = b_.Ball.Row * Cols + b_.Ball.Col;
    marks_ |= TBits::Point(ball);
    // When the goal is reachable at all, the first goal path in the search
    // order is the move, whatever comes before it: go straight there (once
    // the opening choice has stopped counting). The best path stays one
    // the rules' search also holds at some moment (none yet, then the goal
    // path), so a Force still plays such a path.
    rush_ = expand_.Has(ball) && !(Flood(ball, marks_) & Masks().goal12).Empty();
    if (level_ == TLevel::Medium)
      Search<TLevel::Medium>(ball, 0);
    else
      Search<TLevel::Beginner>(ball, 0);
    if (stats_) stats_->Nodes += nodes_;
  }

 private:
  static constexpr int kDelta[8] = {-10, -9, -8, -1, 1, 8, 9, 10};
  static constexpr int kNoBest = -1;     // the sentinel head: worse than any point
  static constexpr int kStuckKey = 100;  // (8, 12): the human has no reply

  // The score order on a point: larger row, then farther from column 4.
  static constexpr int Key(int col, int row) { return row * 8 + (col > 4 ? col - 4 : 4 - col); }
  static constexpr int KeyOf(int p) { return Key(p % Cols, p / Cols); }

  struct TMasks {
    TBits onBoard, goal0, goal12;
    TBits keyAbove[102];   // [k + 1]: field points whose key is larger than k
    TBits keyAtMost[102];  // [k + 1]: field points whose key is k or less
    TBits row[Rows];       // the points of each row
    TBits pair[5];         // [k]: the points k columns from column 4
    // Per direction 4 to 7: the points whose step that way stays on the
    // board, ascending (those below 64 first), so that every segment is
    // met once.
    struct TFrom {
      uint8_t points[Rows * Cols];
      int count = 0, lowCount = 0;
    };
    TFrom from[4];
    uint8_t points[Rows * Cols];  // the board points
    int pointCount = 0;
    TMasks() {
      for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c) {
          if (!OnBoard(r, c)) continue;
          points[pointCount++] = static_cast<uint8_t>(r * Cols + c);
          for (int d = 4; d < 8; ++d) {
            const int nr = r + kStandardDirections[d].y, nc = c + kStandardDirections[d].x;
            if (!OnBoard(nr, nc)) continue;
            const int p = r * Cols + c;
            TFrom& f = from[d - 4];
            f.points[f.count++] = static_cast<uint8_t>(p);
            if (p < 64) f.lowCount = f.count;
          }
        }
      for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c) {
          if (!OnBoard(r, c)) continue;
          const TBits bit = TBits::Point(r * Cols + c);
          onBoard |= bit;
          if (r == 0) goal0 |= bit;
          if (r == 12) goal12 |= bit;
          row[r] |= bit;
          pair[c > 4 ? c - 4 : 4 - c] |= bit;
        }
      for (int k = -1; k <= 100; ++k)
        for (int r = 1; r <= 11; ++r)
          for (int c = 0; c < Cols; ++c) {
            const TBits bit = TBits::Point(r * Cols + c);
            if (Key(c, r) > k)
              keyAbove[k + 1] |= bit;
            else
              keyAtMost[k + 1] |= bit;
          }
    }
  };
  static const TMasks& Masks() {
    static const TMasks masks;
    return masks;
  }

  void LoadBoard() {
    const TMasks& m = Masks();
    for (int d = 0; d < 8; ++d) open_[d] = {};
    touched_ = {};
    const uint8_t* visited = &b_.Visited[0][0];
    const uint8_t* template_ = &b_.PathMarksTemplate[0][0];
    for (int i = 0; i < m.pointCount; ++i) {
      const int p = m.points[i];
      if (visited[p]) touched_ |= TBits::Point(p);
      if (template_[p]) marks_ |= TBits::Point(p);
    }
    // The line from p in direction d sits at Lines[p * 118 + delta(d)].
    const uint8_t* lines = b_.Lines;
    for (int d = 4; d < 8; ++d) {
      uint64_t low = 0, high = 0;
      const TMasks::TFrom& from = m.from[d - 4];
      for (int i = 0; i < from.lowCount; ++i) {
        const int p = from.points[i];
        low |= static_cast<uint64_t>(lines[p * 118 + kDelta[d]] == 0) << p;
      }
      for (int i = from.lowCount; i < from.count; ++i) {
        const int p = from.points[i];
        high |= static_cast<uint64_t>(lines[p * 118 + kDelta[d]] == 0) << (p - 64);
      }
      open_[d] = TBits::Words(low, high);
      open_[7 - d] = open_[d].Shift(kDelta[d]);
    }
    expand_ = touched_ & ~m.goal0 & ~m.goal12;
  }

  bool Stopped() const {
    return terminated_.load(std::memory_order_relaxed) || (stopAfter_ && nodes_ >= stopAfter_);
  }

  // Lines are kept as one set of points per direction, each line given
  // both ways: at its point in direction d and at the far point in 7 - d.
  static void AddLines(TBits* lines, TBits at, int d) {
    lines[d] |= at;
    lines[7 - d] |= at.Shift(kDelta[d]);
  }
  static void RemoveLines(TBits* lines, TBits at, int d) {
    lines[d] &= ~at;
    lines[7 - d] &= ~at.Shift(kDelta[d]);
  }
  void Draw(int p, int d) { RemoveLines(open_, TBits::Point(p), d); }
  void Erase(int p, int d) { AddLines(open_, TBits::Point(p), d); }

  // Every point one undrawn line away from a point of `from`.
  TBits Spread(TBits from) const {
    TBits n = (from & open_[0]).Shift(kDelta[0]);
    for (int d = 1; d < 8; ++d) n |= (from & open_[d]).Shift(kDelta[d]);
    return n;
  }
  // Points with an undrawn line to a point of `to`.
  TBits Neighbours(TBits to) const {
    TBits n = open_[0] & to.Shift(-kDelta[0]);
    for (int d = 1; d < 8; ++d) n |= open_[d] & to.Shift(-kDelta[d]);
    return n;
  }
  // The points a path from `start` can step onto, passing only through
  // touched field points and never entering `blocked`.
  TBits Flood(int start, TBits blocked) const {
    TBits reach, frontier = TBits::Point(start);
    blocked |= frontier;
    while (!frontier.Empty()) {
      const TBits next = Spread(frontier) & ~blocked & ~reach;
      reach |= next;
      frontier = next & expand_;
    }
    return reach;
  }

  void CopyPath(TPath& to, int count, int head, TPoint slot0) {
    to.Head = {head % Cols, head / Cols};
    to.Count = count;
    to.Steps[0] = slot0;
    std::memcpy(&to.Steps[1], &steps_[1], sizeof(TPoint) * static_cast<size_t>(count));
  }

  // What Medium has shown to be no better than the best so far, for every
  // path on from the point where it was shown (see Refuted).
  struct TSettled {
    TBits ends;      // end points, whatever the path's last step
    TBits steps[8];  // [d]: end points e, for the last step from e + kDelta[d]
  };

  // May anything below the touched point p still change the outcome?
  template <TLevel L>
  bool Matters(int p, TSettled& settled) const {
    const TMasks& m = Masks();
    if (b_.OpeningPhase) {
      // Only a dead end can be skipped here; a step to an end point or a
      // goal shows at once that this is none.
      for (int d = 0; d < 8; ++d)
        if (open_[d].Has(p)) {
          const int q = p + kDelta[d];
          if (!touched_.Has(q) || m.goal12.Has(q)) return true;
        }
    }
    const TBits reach = Flood(p, marks_);
    const TBits ends = reach & ~touched_;
    if (!(reach & m.goal12).Empty()) return true;
    if (ends.Empty()) return false;
    if (b_.OpeningPhase) return true;  // every candidate counts
    if (rush_) return false;           // only the way to the goal matters
    if constexpr (L == TLevel::Beginner) {
      return !(ends & m.keyAbove[best_ + 1]).Empty();
    } else {
      return !Refuted(p, reach, ends, settled);
    }
  }

  struct TBlocks {
    TBits points[Rows * Cols];
    uint8_t head[Rows * Cols];
    uint8_t blockOf[Rows * Cols];
    uint8_t order[Rows * Cols], low[Rows * Cols];
    uint8_t stack[Rows * Cols];
    int count = 0, time = 0, top = 0;
  };

  // The Medium proof (medium_proof.cpp).
  bool Refuted(int p, TBits reach, TBits ends, TSettled& settled) const;
  void FindBlocks(int p, TBits region, TBlocks& b) const;
  static void Visit(int u, const TBits* lines, TBlocks& b);
  void RouteTo(TBits e, int p, TBits region, const TBlocks& b, TBits& route, TBits* lasting) const;
  TBits Holds(TBits refuting, const TBits* lasting) const;
  TBits TouchedWayTo(TBits targets) const;
  bool CentreLast(TBits ends, TBits toSides, TBits region, const TBits* lasting) const;
  TBits Uncovered(TBits ends, TBits refuting, TBits region, const TBits* lasting, int p,
                  TSettled& settled) const;
  bool SecondLook(int p, TBits region, TBits refuting, TBits reachable, TBits left, TBits* lasting,
                  TSettled& settled) const;
  // The short ways out of an end point for one choice of the path's last
  // step (see ShortWaysCover).
  struct TWays {
    TBits drawable[8];   // lines the path may draw
    TBits surviving[8];  // lines it cannot
    TBits taken[8];      // lines it was found to take
    TBits sure, frontier;
    TBits ends;  // p and the path's last point before the end point
    // The drawable lines in the blocks on the way from p to a, while
    // `routed` (see RouteLines): only losing one of them can change them.
    TBits route[8];
    bool routed = false;
    // The line at each point of `at` in direction d survives.
    void Keep(TBits at, int d) {
      RemoveLines(drawable, at, d);
      AddLines(surviving, at, d);
      if (!(route[d] & at).Empty()) routed = false;
    }
    // Every line it may draw but those of `kept` survives; false when
    // there was none.
    bool KeepAllBut(const TBits* kept) {
      bool any = false;
      for (int d = 0; d < 8; ++d) {
        const TBits rest = drawable[d] & ~kept[d];
        if (rest.Empty()) continue;
        any = true;
        Keep(rest, d);
      }
      return any;
    }
    // The path takes the line at each point of `at` in direction d.
    void Take(TBits at, int d) { AddLines(taken, at, d); }
  };
  // How often Escapes may split into cases, one within another. Each case
  // settles one more line the path may draw, so the splits end anyway; the
  // bound only keeps one proof from running away (and a Force stops it at
  // once). Five or eight levels, as before the parity count, left proofs
  // unfinished that a few more levels settle, so the search went on for
  // millions of points.
  static constexpr int kSplitDepth = 40;
  bool Escapes(TWays& w, TBits holds, TBits allHolds, int depth) const;
  static int PathShape(const TBits* lines, TBits ends);
  static bool RouteLines(const TBits* lines, TBits ends, TBits* route);
  uint64_t WaysKey(int e, int a, int p, TBits holds, TBits allHolds, const TWays& w) const;
  // The exact search of the pocket around an end point (see PocketCovered).
  struct TPocket {
    int e = 0, a = 0, p = -1;
    TBits inside, border, usable, doors, allHolds;
    int steps = 0;
  };
  static constexpr int kPocketPoints = 24;
  static constexpr int kPocketSteps = 50000;
  static constexpr uint64_t kPocketSlots = 1 << 12;
  // A pocket and what its search found, kept whole in PocketCovered's table.
  struct TPocketState {
    TBits bits[12];  // inside, usable, doors, holding neighbours, lines
    uint8_t e = 0, a = 0, p = 0;
    bool known = false, covered = false;
    bool Same(const TPocketState& o) const {
      if (e != o.e || a != o.a || p != o.p) return false;
      for (int i = 0; i < 12; ++i)
        if (!(bits[i] == o.bits[i])) return false;
      return true;
    }
  };
  bool PocketCovered(int e, int a, int p, TBits region, TBits allHolds) const;
  bool PocketEnd(const TPocket& k, const TBits* drawn) const;
  bool PocketOut(const TPocket& k, TBits* lines) const;
  bool PocketWalk(TPocket& k, TBits* drawn, TBits used, int at, int after) const;
  TBits Passable(TBits region, TBits keep, const TBits* usable, TBits* linked) const;
  bool ShortWaysCover(int e, TBits allHolds, TBits refuting, TBits region, const TBits* lasting,
                      int p, TSettled& settled) const;
  bool StepCovered(int e, int a, TBits allHolds, TBits refuting, TBits region, const TBits* lasting,
                   int p) const;

  template <TLevel L>
  void Search(int p, int count) {
    ++nodes_;
    if (Stopped()) return;
    const TBits bit = TBits::Point(p);
    const TMasks& m = Masks();
    if (!(bit & m.goal12).Empty()) {
      TakeGoal<L>(count, p);
      return;
    }
    if (!(bit & m.goal0).Empty()) return;
    if ((bit & touched_).Empty()) {
      Candidate<L>(count, p);
      return;
    }
    TSettled settled = settled_;
    if (b_.GameOver || !Matters<L>(p, settled)) return;
    const TSettled outer = settled_;
    settled_ = settled;
    for (int d = 0; d < 8; ++d) {
      if (!open_[d].Has(p)) continue;
      const int q = p + kDelta[d];
      if (marks_.Has(q)) continue;
      if (b_.GameOver) break;
      steps_[count + 1] = {q % Cols, q / Cols};
      Draw(p, d);
      marks_ |= TBits::Point(q);
      Search<L>(q, count + 1);
      marks_ &= ~TBits::Point(q);
      Erase(p, d);
    }
    settled_ = outer;
  }

  template <TLevel L>
  void TakeGoal(int count, int p) {
    const TPoint slot0 = L == TLevel::Medium ? lastScore_ : b_.CurrentPath.Steps[0];
    CopyPath(b_.ComputerPath, count, p, slot0);
    b_.MoveFound = 1;
    b_.GameOver = 1;
  }

  template <TLevel L>
  void Candidate(int count, int p) {
    if (b_.OpeningPhase) {
      ++b_.OpeningCounter;
      if (b_.OpeningCounter == b_.OpeningPick) {
        const TPoint slot0 = L == TLevel::Medium ? lastScore_ : b_.CurrentPath.Steps[0];
        CopyPath(b_.ComputerPath, count, p, slot0);
        b_.MoveFound = 1;
        best_ = L == TLevel::Medium ? Key(slot0.x, slot0.y) : KeyOf(p);
      }
      if (b_.OpeningCounter == b_.OpeningChoices) b_.OpeningPhase = 0;
      return;
    }
    if (rush_) return;
    if (settled_.ends.Has(p)) return;  // shown no better than the best above
    if constexpr (L == TLevel::Beginner) {
      if (KeyOf(p) > best_) {
        CopyPath(b_.ComputerPath, count, p, b_.CurrentPath.Steps[0]);
        b_.MoveFound = 1;
        best_ = KeyOf(p);
      }
    } else {
      TPoint score;
      const TBits bit = TBits::Point(p);
      touched_ |= bit;
      expand_ |= bit;
      const bool better = ScoreReply(p, score);
      touched_ &= ~bit;
      expand_ &= ~bit;
      if (better) {
        lastScore_ = score;
        CopyPath(b_.ComputerPath, count, p, score);
        b_.MoveFound = 1;
        best_ = Key(score.x, score.y);
      }
    }
  }

  // The human's best reply from the candidate's end point e, as the score
  // slot would hold it after the reply search. Returns true, with the
  // score, only when it beats the best score so far (and the scoring was
  // not interrupted).
  bool ScoreReply(int e, TPoint& score) {
    const TMasks& m = Masks();
    ++nodes_;
    const TBits start = TBits::Point(e);
    const TBits reach = Flood(e, start);
    const TBits goals = reach & m.goal0;
    if (!goals.Empty()) {
      // The human scores: the slot ends on row 0, which beats only the
      // starting (4, 0), and only at column 3 or 5.
      if (best_ >= Key(3, 0)) return false;
      int g = goals.Lowest();
      if (goals.Count() > 1) {
        g = FirstReached<true>(e, start, m.goal0);
        if (g < 0) return false;
      }
      score = {g % Cols, 0};
      return Key(score.x, 0) > best_;
    }
    const TBits ends = reach & ~touched_;
    if (ends.Empty()) {
      score = {8, 12};
      return kStuckKey > best_;
    }
    // The lowest key among the reachable end points.
    int row = 1;
    TBits onRow;
    for (; row <= 11; ++row) {
      onRow = ends & m.row[row];
      if (!onRow.Empty()) break;
    }
    int dist = 0;
    while ((onRow & m.pair[dist]).Empty()) ++dist;
    if (row * 8 + dist <= best_) return false;
    const TBits tied = onRow & m.pair[dist];
    int t = tied.Lowest();
    if (tied.Count() > 1) {
      t = FirstReached<false>(e, start, tied);
      if (t < 0) return false;
    }
    score = {t % Cols, t / Cols};
    return true;
  }

  // The first point of `targets` that the reply search from p meets, in
  // Directions order or (Reverse) in the opposite order, walking only into
  // branches from which a target is reachable. -1 when interrupted.
  template <bool Reverse>
  int FirstReached(int p, TBits marks, TBits targets) {
    ++nodes_;
    if (Stopped()) return -1;
    for (int i = 0; i < 8; ++i) {
      const int d = Reverse ? 7 - i : i;
      if (!open_[d].Has(p)) continue;
      const int q = p + kDelta[d];
      if (marks.Has(q)) continue;
      if (targets.Has(q)) return q;
      if (!expand_.Has(q)) continue;
      const TBits inner = marks | TBits::Point(q);
      Draw(p, d);
      int found = -2;
      if (!(Flood(q, inner) & targets).Empty()) found = FirstReached<Reverse>(q, inner, targets);
      Erase(p, d);
      if (found != -2) return found;
    }
    return -2;  // not reachable from here (never the case at the top)
  }

  const TLevel level_;
  TBoard& b_;
  const std::atomic<bool>& terminated_;
  TSearchStats* const stats_;
  const uint64_t stopAfter_;
  const uint64_t secondLookAfter_;  // see Refuted
  const uint64_t deepSplitAfter_;   // see ShortWaysCover

  TBits open_[8];  // [d]: points whose line in direction d is undrawn and on the board
  TBits touched_;  // Visited
  TBits expand_;   // touched field points: the ball bounces there
  TBits marks_;    // PathMarks
  // How Medium's second look has fared in this search (see Refuted).
  mutable struct { uint64_t Tries = 0, Proved = 0, Skipped = 0; } looks_;
  // Ways out that Escapes could not prove, by WaysKey (see ShortWaysCover).
  static constexpr uint64_t kFailedSlots = 1 << 14;
  mutable std::unique_ptr<uint64_t[]> failed_;
  mutable std::unique_ptr<TPocketState[]> pockets_;
  TSettled settled_;
  int best_ = kNoBest;       // key of the best end point or score so far
  bool rush_ = false;        // a goal is reachable: the first goal path is the move
  TPoint lastScore_{8, 12};  // the score slot as the rules would hold it
  uint64_t nodes_ = 0;
  TPoint steps_[MaxPathSteps + 1];
};

}  // namespace gridgoal
