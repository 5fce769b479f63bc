// Medium's proof that a branch cannot beat the best score so far: the
// human keeps a refuting reply from every end point, whatever path the
// computer takes there.
#include <cstring>

#include "opponents/fast_search.h"

namespace gridgoal {
namespace {

// Mixes a set of points into a running hash (for the tables of proofs).
void Mix(uint64_t& h, TBits b) {
  uint64_t words[2];
  std::memcpy(words, &b, sizeof words);
  for (const uint64_t x : words) h ^= x + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
}

}  // namespace

// Medium: does every end point below p leave the human a reply that is
// no better for the computer than the best score so far, whatever path
// the computer takes there?
//
// The rest of the computer's path runs from p through `region` (the
// touched points the flood reached) and then into its end point E. It can
// draw only lines between two points of region + p, and one line into E.
// Every other undrawn line survives it: lines at an untouched point, at a
// point of the path so far, at a touched point it cannot reach. Through
// such lines the human reaches a refuting end point (one at most as good
// for the computer as the best, or the computer's goal when the best is
// off row 0) from `holds`; E is covered when it has a surviving line to
// a refuting point or to `holds` outside the region, or lines to two
// points of `holds` inside the region (the path's last line can take
// only one of them).
//
// An end point shown covered here stays covered below: a deeper path is
// one of the paths from here, and the best score only grows. So when the
// answer is no, `settled` gets the end points that were shown covered,
// and the search below does not look at them again.
bool TFastSearch::Refuted(int p, TBits reach, TBits ends, TSettled& settled) const {
  const TMasks& m = Masks();
  if (best_ >= kStuckKey) return true;
  const TBits reachable = ends;
  ends &= ~settled_.ends;
  if (ends.Empty()) return true;
  TBits refuting = ~touched_ & m.keyAtMost[best_ + 1];
  if (best_ >= Key(3, 0)) refuting |= m.goal0;
  // The end points from which the human can reach the goal's side points
  // (only while the best is still (4, 0), see below), and the touched
  // points with a way there.
  TBits sideEnds, toSides;
  if (refuting.Empty()) {
    // The best is still the worst score, (4, 0): only a reply that scores
    // and meets the goal's centre last is no better. That is sure when the
    // human cannot reach the goal's other two points at all (the path only
    // takes lines away) and keeps a way to its centre whatever the path
    // does. Where he can reach them, CentreLast looks at the order of his
    // reply search.
    const TBits sides = m.goal0 & ~TBits::Point(4);
    toSides = TouchedWayTo(sides);
    sideEnds = ends & Neighbours(sides | toSides);
    ends &= ~sideEnds;
    refuting = TBits::Point(4);
  }
  // Most end points have a refuting neighbour: one step settles them.
  ends &= ~Neighbours(refuting);
  if (ends.Empty() && sideEnds.Empty()) return true;
  // The rest of the path passes only points with two lines it can use,
  // apart from p and its last point, which is next to an end point. Like
  // the second look below, taking that into account pays only in a search
  // that has grown large.
  const bool large = nodes_ >= secondLookAfter_;
  const TBits reached = (reach & expand_) | TBits::Point(p);
  const TBits keep = TBits::Point(p) | (Neighbours(ends | sideEnds) & reached);
  const TBits region = large ? Passable(reached, keep, nullptr, nullptr) : reached;
  TBits lasting[8];
  for (int d = 0; d < 8; ++d) lasting[d] = open_[d] & ~(region & region.Shift(-kDelta[d]));
  if (!sideEnds.Empty() && !CentreLast(sideEnds, toSides, region, lasting)) return false;
  if (ends.Empty()) return true;
  // An end point that is itself refuting must be covered by the others:
  // the human cannot come back to it.
  //
  // The second look below costs a walk over the region; most searches
  // end long before it would pay, so only a search that has grown large
  // takes it, and until then the first end point left decides. On some
  // boards it never proves anything (no pockets on the way): while it
  // proves less than one branch in 32, it is tried only one time in 32,
  // which keeps the count honest if the board below begins to pay.
  const bool secondLook = large && (looks_.Tries < 256 || looks_.Proved * 32 >= looks_.Tries ||
                                    ++looks_.Skipped % 32 == 0);
  TBits left = Uncovered(ends & ~refuting, refuting, region, lasting, p, settled);
  TBits own = ends & refuting;
  while (!own.Empty() && (secondLook || left.Empty())) {
    const TBits e = TBits::Point(own.Lowest());
    own &= ~e;
    left |= Uncovered(e, refuting & ~e, region, lasting, p, settled);
  }
  if (left.Empty()) return true;
  if (secondLook) return SecondLook(p, region, refuting, reachable, left, lasting, settled);
  // The end points covered so far need no proof below.
  settled.ends = settled_.ends | (reachable & ~(left | own));
  return false;
}

// A second look at the end points left, each with only the lines that a
// path to it can draw. A path that never repeats a point, from p to a
// point next to E, stays inside the blocks (the parts that no single point
// cuts apart) on the way from p to that point: it can enter a pocket
// hanging off one point, but never come back out of it. So every line
// outside those blocks survives too. Kept apart from Refuted so that the
// blocks' tables weigh only on the points that take this look.
bool TFastSearch::SecondLook(int p, TBits region, TBits refuting, TBits reachable, TBits left,
                             TBits* lasting, TSettled& settled) const {
  ++looks_.Tries;
  TBlocks blocks;
  FindBlocks(p, region, blocks);
  for (; !left.Empty();) {
    const int e = left.Lowest();
    const TBits bit = TBits::Point(e);
    left &= ~bit;
    TBits route = TBits::Point(p);
    RouteTo(bit, p, region, blocks, route, lasting);
    if (!Uncovered(bit, refuting.Has(e) ? refuting & ~bit : refuting, route, lasting, p, settled)
             .Empty()) {
      // Every end point but e and those not yet looked at again is covered.
      settled.ends = settled_.ends | (reachable & ~(left | bit));
      return false;
    }
  }
  ++looks_.Proved;
  return true;
}

// The biconnected blocks of the graph of `region`'s points and the
// undrawn lines between them, found from p (Tarjan's depth-first
// search). Every point but p knows the block holding the step that first
// reached it, and every block the point it hangs from (its head).
void TFastSearch::FindBlocks(int p, TBits region, TBlocks& b) const {
  std::memset(b.order, 0, sizeof b.order);
  TBits lines[8];
  for (int d = 0; d < 8; ++d) lines[d] = open_[d] & region & region.Shift(-kDelta[d]);
  Visit(p, lines, b);
}
// The points of the blocks on the way from p to every point next to the
// end point `e` (into `route`), and the lines inside those blocks taken
// out of `lasting`, which starts as every undrawn line.
void TFastSearch::RouteTo(TBits e, int p, TBits region, const TBlocks& b, TBits& route,
                          TBits* lasting) const {
  TBits inside[8];
  uint8_t taken[Rows * Cols] = {};
  for (TBits from = Neighbours(e) & region; !from.Empty();) {
    const int a = from.Lowest();
    from &= ~TBits::Point(a);
    for (int q = a; q != p;) {
      const int id = b.blockOf[q];
      if (taken[id]) break;
      taken[id] = 1;
      const TBits points = b.points[id];
      route |= points;
      for (int d = 0; d < 8; ++d) inside[d] |= points & points.Shift(-kDelta[d]);
      q = b.head[id];
    }
  }
  for (int d = 0; d < 8; ++d) lasting[d] = open_[d] & ~inside[d];
}

// `holds`: the refuting points, then every touched point from which the
// human keeps a way to one of them, added in rounds: a point joins when it
// has a surviving line to a point already in, that is, a line the rest of
// the path cannot draw (`lasting`), or three lines inside the region (the
// path passes a point at most once and so draws at most two of its lines).
// Following the rounds backwards gives the human a way that never repeats
// a point.
//
// The surviving lines are followed from the points that joined last only;
// the three-line count, which needs every point in, is taken when they
// bring in no more.
TBits TFastSearch::Holds(TBits refuting, const TBits* lasting) const {
  TBits holds = refuting, joining = refuting;
  for (;;) {
    while (!joining.Empty()) {
      TBits next;
      for (int d = 0; d < 8; ++d) next |= lasting[d] & joining.Shift(-kDelta[d]);
      joining = next & expand_ & ~holds;
      holds |= joining;
    }
    TBits once, twice, thrice;
    for (int d = 0; d < 8; ++d) {
      const TBits inner = open_[d] & ~lasting[d] & holds.Shift(-kDelta[d]);
      thrice |= twice & inner;
      twice |= once & inner;
      once |= inner;
    }
    joining = thrice & expand_ & ~holds;
    if (joining.Empty()) return holds;
    holds |= joining;
  }
}

// The touched points from which the human has a way to a point of
// `targets` (one flood backwards from them).
TBits TFastSearch::TouchedWayTo(TBits targets) const {
  TBits way, frontier = Neighbours(targets) & expand_;
  while (!frontier.Empty()) {
    way |= frontier;
    frontier = Neighbours(frontier) & expand_ & ~way;
  }
  return way;
}

// While the best is still (4, 0): does the human's reply from each end
// point of `ends` meet the goal's centre last, whatever path the computer
// takes there? The reply search's last goal point is the first one met
// when it is walked in reverse order, and that walk follows the first
// direction (in reverse order) that leads to a goal at all, and within it
// again the first. The directions before it lead to no goal now, and the
// path only takes lines away. When it leads to the centre itself, or to a
// touched point from which the side points cannot be reached at all but
// the centre surely can (it holds, with the centre as the only refuting
// point), the centre is met first. Only the path's last line, into the
// end point, can take that line away, and only when the point it leads to
// is one the path can come from: then the next such direction must lead
// to the centre as well.
bool TFastSearch::CentreLast(TBits ends, TBits toSides, TBits region, const TBits* lasting) const {
  const TMasks& m = Masks();
  const TBits centre = TBits::Point(4);
  const TBits toGoals = m.goal0 | TouchedWayTo(m.goal0);
  const TBits holds = Holds(centre, lasting);
  for (; !ends.Empty();) {
    const int e = ends.Lowest();
    ends &= ~TBits::Point(e);
    bool sure = false;
    int found = 0;
    for (int d = 7; d >= 0 && !sure; --d) {
      if (!open_[d].Has(e)) continue;
      const int q = e + kDelta[d];
      if (!toGoals.Has(q)) continue;
      if (q != 4 && (toSides.Has(q) || !holds.Has(q))) return false;
      sure = !region.Has(q) || ++found == 2;
    }
    if (!sure) return false;
  }
  return true;
}

// The end points of `ends` that `refuting` does not cover (see Refuted).
TBits TFastSearch::Uncovered(TBits ends, TBits refuting, TBits region, const TBits* lasting, int p,
                             TSettled& settled) const {
  if (ends.Empty()) return ends;
  const TBits holds = Holds(refuting, lasting);
  // An end point needs a line to a refuting point or to a holding point
  // outside the region, or lines to two holding points inside it (the
  // path's last line takes one of them).
  const TBits safe = refuting | (holds & expand_ & ~region);
  const TBits inside = holds & expand_ & region;
  TBits covered, once, twice;
  for (int d = 0; d < 8; ++d) {
    covered |= open_[d] & safe.Shift(-kDelta[d]);
    const TBits via = open_[d] & inside.Shift(-kDelta[d]);
    twice |= once & via;
    once |= via;
  }
  covered |= twice;
  TBits left = ends & ~covered;
  // Like the second look, the short ways pay only in a search that has
  // grown large.
  if (nodes_ < secondLookAfter_) return left;
  for (TBits rest = left; !rest.Empty();) {
    const int e = rest.Lowest();
    rest &= ~TBits::Point(e);
    if (ShortWaysCover(e, holds, refuting, region, lasting, p, settled)) left &= ~TBits::Point(e);
  }
  return left;
}

// Is the end point e covered by the human's ways out near it, whichever
// point a the path's last step comes from? With a chosen, the path draws
// only a's line at e, so e's other lines survive, and so does every line
// the path cannot draw (outside the region, or at a point it cannot pass
// on its way from p to a). Through those the human surely reaches a set of
// touched points; a holding point among them is a way out. Else every
// line from them into `holds` must be drawn, and the path draws at most
// two lines at any point, one at a besides its line to e and one at p (it
// leaves p once): when more are needed at some point, one survives (the
// rest of that reasoning is in Escapes). When a is p the path draws nothing
// else, and the human's own flood decides.
bool TFastSearch::ShortWaysCover(int e, TBits allHolds, TBits refuting, TBits region,
                                 const TBits* lasting, int p, TSettled& settled) const {
  const TBits bit = TBits::Point(e);
  for (TBits from = Neighbours(bit) & region; !from.Empty();) {
    const int a = from.Lowest();
    from &= ~TBits::Point(a);
    int d = 0;
    while (e + kDelta[d] != a) ++d;
    // A last step shown covered above stays covered (see Refuted), and so
    // do those shown here, in the branches below.
    if (settled.steps[d].Has(e)) continue;
    if (!StepCovered(e, a, allHolds, refuting, region, lasting, p)) return false;
    settled.steps[d] |= bit;
  }
  return true;
}

// ShortWaysCover for the path's last step from a.
bool TFastSearch::StepCovered(int e, int a, TBits allHolds, TBits refuting, TBits region,
                              const TBits* lasting, int p) const {
  const TBits bit = TBits::Point(e);
  const TBits holds = allHolds & expand_;
  const TBits others = Neighbours(bit) & ~TBits::Point(a);
  if (!(others & holds).Empty()) return true;  // straight to a holding point
  if (a == p) {
    // The path steps from p straight to e and draws nothing else: the
    // human's own flood from e says whether a refuting point is left.
    int d = 0;
    while (!(open_[d].Has(p) && p + kDelta[d] == e)) ++d;
    // Drawn for the flood and erased again: the board is as it was.
    TFastSearch& self = const_cast<TFastSearch&>(*this);
    self.Draw(p, d);
    const bool out = !(Flood(e, bit) & refuting).Empty();
    self.Erase(p, d);
    return out;
  }
  const TBits ends = TBits::Point(p) | TBits::Point(a);
  TBits linked;
  TBits inner[8];
  for (int d = 0; d < 8; ++d) inner[d] = open_[d] & ~lasting[d];
  const TBits passable = Passable(region, ends, inner, &linked);
  if ((linked & ends) != ends) return true;  // no path from p ends with this step
  // The lines this path may draw: inside the region, between two points
  // it can pass. The human walks every other line for sure, so from e's
  // touched neighbours (a apart) he reaches `sure` whatever the path does.
  TWays ways;
  ways.ends = ends;
  for (int d = 0; d < 8; ++d) {
    ways.drawable[d] = open_[d] & ~lasting[d] & passable & passable.Shift(-kDelta[d]);
    ways.surviving[d] = open_[d] & ~ways.drawable[d];
  }
  ways.sure = ways.frontier = others & expand_;
  // The same ways out fail again and again while the search tries one
  // path after another far away: a proof that failed for the same
  // points, lines and holding points around e is not tried again.
  // Skipping a proof only means searching on, so a clash in the table
  // costs time, never a move.
  const uint64_t key = WaysKey(e, a, p, holds, allHolds, ways);
  if (!failed_) failed_ = std::make_unique<uint64_t[]>(kFailedSlots);
  uint64_t& slot = failed_[key % kFailedSlots];
  if (slot == key) return false;
  if (Escapes(ways, holds, allHolds, kSplitDepth)) return true;
  if (nodes_ >= deepSplitAfter_ && PocketCovered(e, a, p, region, allHolds)) return true;
  slot = key;
  return false;  // this last step may cut e off
}

// The pocket around e: the touched points that do not hold, which the
// human could walk from e, and the holding points next to them. A path
// from p to e passes the pocket in pieces, each coming in from a holding
// point and going back out to one, but the last, which ends with the step
// from a to e. Is there a set of such pieces that leaves the human no way
// from e out of the pocket? The search of every such set is exact for the
// pocket and knows nothing of the rest of the board, so its answer holds
// for every path far away that leaves the pocket as it is, and it is kept
// by the pocket's state. Too large a pocket or search is not tried.
bool TFastSearch::PocketCovered(int e, int a, int p, TBits region, TBits allHolds) const {
  TPocket k;
  k.e = e;
  k.a = a;
  k.allHolds = allHolds;
  // The human's points: a flood from e through touched points that do not
  // hold (a line into a holding point is a way out, not a way on).
  TBits inside, frontier = TBits::Point(e);
  while (!frontier.Empty()) {
    const TBits next = Spread(frontier) & expand_ & ~allHolds & ~inside;
    inside |= next;
    frontier = next;
  }
  if (inside.Count() > kPocketPoints) return false;
  k.inside = inside;
  k.border = Neighbours(inside | TBits::Point(e)) & allHolds & expand_;
  // Where the path may go: points of the region not yet on it (p is).
  const TBits free = (region & ~marks_) | TBits::Point(p);
  k.usable = inside & free;
  k.doors = k.border & free;
  k.p = (inside | k.border).Has(p) ? p : -1;
  if (!k.usable.Has(a) && !k.doors.Has(a)) return true;  // no path ends with this step
  // The answer depends on nothing else: the table keeps whole states, so a
  // state is never mistaken for another.
  TPocketState state;
  state.e = static_cast<uint8_t>(e);
  state.a = static_cast<uint8_t>(a);
  state.p = static_cast<uint8_t>(k.p >= 0 ? k.p : Rows * Cols);
  state.bits[0] = inside;
  state.bits[1] = k.usable;
  state.bits[2] = k.doors;
  state.bits[3] = allHolds & Neighbours(inside | TBits::Point(e));
  const TBits edge = inside | TBits::Point(e);
  for (int d = 0; d < 8; ++d) state.bits[4 + d] = open_[d] & edge;
  uint64_t h = 0x51ED270B27A4B9E5ull ^ (uint64_t{state.e} << 16 | uint64_t{state.a} << 8 | state.p);
  for (const TBits& b : state.bits) Mix(h, b);
  if (!pockets_) pockets_ = std::make_unique<TPocketState[]>(kPocketSlots);
  TPocketState& slot = pockets_[h % kPocketSlots];
  if (slot.known && slot.Same(state)) return slot.covered;
  k.steps = kPocketSteps;
  TBits drawn[8];
  bool trapped;
  if (k.p >= 0 && inside.Has(k.p)) {
    trapped = k.p == a ? PocketEnd(k, drawn) : PocketWalk(k, drawn, TBits::Point(k.p), k.p, -1);
  } else {
    trapped = PocketWalk(k, drawn, TBits{}, -1, -1);
  }
  state.known = true;
  state.covered = !trapped;
  slot = state;
  return state.covered;
}

// The path ends with the step from a to e: is the human shut in?
bool TFastSearch::PocketEnd(const TPocket& k, const TBits* drawn) const {
  TBits lines[8];
  for (int d = 0; d < 8; ++d) lines[d] = open_[d] & ~drawn[d];
  return !PocketOut(k, lines);
}

// Does the human get from e out of the pocket along `lines` (but a's line
// to e)?
bool TFastSearch::PocketOut(const TPocket& k, TBits* lines) const {
  for (int d = 0; d < 8; ++d)
    if (k.e + kDelta[d] == k.a) RemoveLines(lines, TBits::Point(k.e), d);
  TBits seen = TBits::Point(k.e), frontier = seen;
  while (!frontier.Empty()) {
    TBits next;
    for (int d = 0; d < 8; ++d) next |= (frontier & lines[d]).Shift(kDelta[d]);
    if (!(next & k.allHolds).Empty()) return true;
    frontier = next & k.inside & ~seen;
    seen |= frontier;
  }
  return false;
}

// Pieces of the path inside the pocket: `at` is where the current piece
// stands (-1 between pieces), `used` the pocket points passed, `drawn` the
// lines drawn. Does some way of going on shut the human in? Pieces after
// the first that end on a holding point are taken in the order of the
// line they come in by (`after`), so each set of pieces is met once.
bool TFastSearch::PocketWalk(TPocket& k, TBits* drawn, TBits used, int at, int after) const {
  if (--k.steps < 0 || Stopped()) return true;  // too large, or stopped: assume the worst
  // Lines no piece can draw any more: e's (but a's), and those at a point
  // passed and left or at a point the path cannot use. If they already
  // lead the human out, no set of pieces from here shuts him in.
  const TBits done = (used & ~(at >= 0 ? TBits::Point(at) : TBits{})) | (k.inside & ~k.usable);
  TBits fixed[8];
  for (int d = 0; d < 8; ++d)
    fixed[d] = open_[d] & ~drawn[d] & (done | done.Shift(-kDelta[d]) | TBits::Point(k.e));
  if (PocketOut(k, fixed)) return false;
  if (at == k.a) return PocketEnd(k, drawn);
  // Does going on with the line at x in direction d drawn shut him in?
  const auto with = [drawn](int x, int d, const auto& goOn) {
    AddLines(drawn, TBits::Point(x), d);
    const bool trap = goOn();
    RemoveLines(drawn, TBits::Point(x), d);
    return trap;
  };
  if (at < 0) {
    // Between pieces: the last piece may come straight from outside to a
    // (a holding point itself), or a piece comes in by a door line.
    if (k.doors.Has(k.a) && !k.inside.Has(k.a) && PocketEnd(k, drawn)) return true;
    for (int x = 0; x < Rows * Cols; ++x) {
      if (!k.usable.Has(x) || used.Has(x)) continue;
      for (int d = 0; d < 8; ++d) {
        if (!open_[d].Has(x) || drawn[d].Has(x)) continue;
        const int b = x + kDelta[d];
        if (!k.doors.Has(b)) continue;
        // The piece that ends at a may come at any time; the others in order.
        const int order = x * 8 + d;
        const int next = order <= after ? -2 - order : order;
        if (with(x, d, [&] { return PocketWalk(k, drawn, used | TBits::Point(x), x, next); }))
          return true;
      }
    }
    return false;
  }
  // Inside at `at`: on to a pocket point, or out through a door. A piece
  // that came in out of order (after < -1) must end at a.
  const bool mustEnd = after < -1;
  for (int d = 0; d < 8; ++d) {
    if (!open_[d].Has(at) || drawn[d].Has(at)) continue;
    const int y = at + kDelta[d];
    if (y == k.e) continue;
    if (k.usable.Has(y) && !used.Has(y)) {
      if (with(at, d, [&] { return PocketWalk(k, drawn, used | TBits::Point(y), y, after); }))
        return true;
    } else if (y == k.a && k.doors.Has(y)) {
      // Out to a, a holding point, and on to e: the path ends.
      if (with(at, d, [&] { return PocketEnd(k, drawn); })) return true;
    } else if (!mustEnd && k.doors.Has(y)) {
      if (with(at, d, [&] { return PocketWalk(k, drawn, used, -1, after); })) return true;
    }
  }
  return false;
}

// What the ways out of e for the last step from a depend on near e: the
// lines at the touched points that do not hold and at their neighbours,
// which of those hold, and p when it is among them. Never 0.
uint64_t TFastSearch::WaysKey(int e, int a, int p, TBits holds, TBits allHolds,
                              const TWays& w) const {
  const TBits window = (expand_ & ~holds) | TBits::Point(e);
  const TBits edge = Neighbours(window) | window;
  uint64_t h = 0x9E3779B97F4A7C15ull;
  Mix(h, TBits::Point(e));
  Mix(h, TBits::Point(a));
  Mix(h, edge.Has(p) ? TBits::Point(p) : TBits{});
  Mix(h, allHolds & edge);
  Mix(h, w.sure);
  for (int d = 0; d < 8; ++d) {
    Mix(h, w.drawable[d] & edge);
    Mix(h, w.surviving[d] & edge);
  }
  return h | 1;
}

// Does the human surely get from `ways.sure` into `holds` (or `allHolds`
// by a line the path cannot draw), whatever path from p makes its last
// step from a? See ShortWaysCover. `depth` bounds how often the path's
// choice at a point is split into its cases.
bool TFastSearch::Escapes(TWays& w, TBits holds, TBits allHolds, int depth) const {
  // A Force or New must not wait for a deep split: proving nothing only
  // lets the search go on to its next point, where it stops.
  if (Stopped()) return false;
  for (;;) {
    while (!w.frontier.Empty()) {
      TBits next;
      for (int d = 0; d < 8; ++d) next |= (w.frontier & w.surviving[d]).Shift(kDelta[d]);
      if (!(next & allHolds).Empty()) return true;
      w.frontier = next & expand_ & ~w.sure;
      w.sure |= w.frontier;
    }
    // Every line from `sure` into `holds` must be drawn, like the lines
    // the path was found to take; the path draws at most two lines at a
    // point, one besides its line to e at a, one at p: when more are
    // needed at some point, one survives.
    TBits forced[8], once, twice, thrice;
    for (int d = 0; d < 8; ++d) {
      forced[d] = w.drawable[d] & ((w.sure & holds.Shift(-kDelta[d])) |
                                   (holds & w.sure.Shift(-kDelta[d])) | w.taken[d]);
      thrice |= twice & forced[d];
      twice |= once & forced[d];
      once |= forced[d];
    }
    if (!thrice.Empty() || !(twice & w.ends).Empty()) return true;
    // Those lines lie on one path: they close no cycle, and once they join
    // p to a they are the whole path, so every other line survives.
    // (A cycle needs three points with two such lines; the whole path, a
    // line at p and one at a.)
    const int shape =
        (twice.Count() < 3 && (once & w.ends) != w.ends) ? 0 : PathShape(forced, w.ends);
    if (shape < 0) return true;
    if (shape > 0 && w.KeepAllBut(forced)) {
      w.frontier = w.sure;
      continue;
    }
    // A point with a line that must be drawn is on the path: apart from p
    // and a, it needs a second line to come in or go out by.
    TBits some, two, three;
    for (int d = 0; d < 8; ++d) {
      three |= two & w.drawable[d];
      two |= some & w.drawable[d];
      some |= w.drawable[d];
    }
    if (!(once & ~w.ends & ~two).Empty()) return true;
    // When it has just one other line it may draw, it takes that one too;
    // so do p and a (the path leaves p once and comes into a once) when
    // they have only one line they may draw.
    const TBits chained = (once & ~twice & ~w.ends & two & ~three) | (w.ends & ~once & some & ~two);
    bool added = false;
    for (int d = 0; d < 8 && !chained.Empty(); ++d) {
      const TBits add = w.drawable[d] & chained & ~forced[d];
      if (add.Empty()) continue;
      added = true;
      w.Take(add, d);
    }
    if (added) {
      w.frontier = w.sure;
      continue;
    }
    // Where those lines use up a point's count, its other lines survive
    // too, and may carry the human further.
    const TBits full = (twice & ~w.ends) | (once & w.ends);
    bool more = false;
    for (int d = 0; d < 8; ++d) {
      const TBits freed = w.drawable[d] & full & ~forced[d];
      if (freed.Empty()) continue;
      more = true;
      w.Keep(freed, d);
    }
    if (more) {
      // With fewer lines to draw, fewer points can be passed; when p or a
      // is cut off from the rest, no such path is left at all.
      TBits alive = TBits{}, joined;
      for (int d = 0; d < 8; ++d) alive |= w.drawable[d];
      alive = Passable(alive | w.ends, w.ends, w.drawable, &joined);
      if ((joined & w.ends) != w.ends) return true;
      for (int d = 0; d < 8; ++d) {
        const TBits gone = w.drawable[d] & ~(alive & alive.Shift(-kDelta[d]));
        if (!gone.Empty()) w.Keep(gone, d);
      }
      w.frontier = w.sure;
      continue;
    }
    // The path runs from p to a, so it crosses the edge of `sure` an odd
    // number of times when just one of p and a lies inside, an even number
    // otherwise. When the lines across that must be drawn leave the count
    // wrong, one more line across is drawn: with none left that the path
    // may draw, the human gets out; with just one, the path takes it.
    bool odd = (w.sure & w.ends).Odd();
    TBits across;
    int acrossAt = -1;
    bool severalAcross = false;
    for (int d = 0; d < 8; ++d) {
      const TBits edge = w.sure & ~w.sure.Shift(-kDelta[d]);
      odd ^= (forced[d] & edge).Odd();
      const TBits open = w.drawable[d] & ~forced[d] & edge;
      if (open.Empty()) continue;
      severalAcross |= acrossAt >= 0 || open.Many();
      acrossAt = d;
      across = open;
    }
    if (odd) {
      if (acrossAt < 0) return true;
      if (!severalAcross) {
        w.Take(across, acrossAt);
        w.frontier = w.sure;
        continue;
      }
    }
    // Every point with a line that must be drawn is on the one path from p
    // to a, so it stays inside the blocks (the parts no single point cuts
    // apart) on the way from p to a of the graph of lines the path may
    // draw. A line that must be drawn outside them leaves no such path
    // (nor does a graph that does not join p and a); the lines it may draw
    // outside them survive. Losing lines outside those blocks leaves the
    // blocks as they are.
    if (!w.routed) {
      if (!RouteLines(w.drawable, w.ends, w.route)) return true;
      w.routed = true;
    }
    for (int d = 0; d < 8; ++d)
      if (!(forced[d] & ~w.route[d]).Empty()) return true;
    if (w.KeepAllBut(w.route)) {
      w.frontier = w.sure;
      continue;
    }
    // Stuck: split into cases, each of which the human must get out of,
    // or this proves nothing.
    if (depth == 0) return false;
    // A point the path must pass (it has one line that must be drawn),
    // with two or more lines left for its second: whichever it takes, the
    // others survive. Only points the human reaches for sure, or can step
    // to from there, are worth it: elsewhere the lines freed do not carry
    // him. His own points first. When the count across the edge of `sure`
    // is wrong, though, a line across is still to be drawn, and splitting
    // on those lines (below) settles the count soonest: on the slowest
    // proofs, a quarter to a half of the splits.
    TBits near;
    for (int d = 0; d < 8; ++d) near |= (w.sure & w.drawable[d]).Shift(kDelta[d]);
    const TBits candidates = odd ? TBits{} : once & ~twice & ~w.ends;
    for (const TBits group : {candidates & w.sure, candidates & near & ~w.sure}) {
      for (TBits at = group; !at.Empty();) {
        const int x = at.Lowest();
        at &= ~TBits::Point(x);
        int choices[8], count = 0;
        for (int d = 0; d < 8; ++d)
          if (w.drawable[d].Has(x) && !forced[d].Has(x)) choices[count++] = d;
        if (count < 2) continue;
        const TBits bit = TBits::Point(x);
        for (int i = 0; i < count; ++i) {
          TWays branch = w;
          for (int j = 0; j < count; ++j) {
            if (j == i)
              branch.Take(bit, choices[j]);
            else
              branch.Keep(bit, choices[j]);
          }
          branch.frontier = branch.sure;
          if (!Escapes(branch, holds, allHolds, depth - 1)) return false;
        }
        return true;
      }
    }
    // Else a line out of `sure` that the path may draw: drawn, it counts
    // at both its points; not drawn, the human walks it. A line to a point
    // with a line into `holds` first.
    TBits nearHolds;
    for (int d = 0; d < 8; ++d) nearHolds |= w.drawable[d] & holds.Shift(-kDelta[d]);
    for (const TBits toward : {nearHolds & ~w.sure, ~w.sure}) {
      for (int d = 0; d < 8; ++d) {
        const TBits out = w.sure & w.drawable[d] & ~forced[d] & toward.Shift(-kDelta[d]);
        if (out.Empty()) continue;
        const TBits bit = TBits::Point(out.Lowest());
        TWays drawn = w;
        drawn.Take(bit, d);
        drawn.frontier = drawn.sure;
        if (!Escapes(drawn, holds, allHolds, depth - 1)) return false;
        w.Keep(bit, d);
        w.frontier = w.sure;
        return Escapes(w, holds, allHolds, depth - 1);
      }
    }
    return false;
  }
}

// The lines of `lines` (each given both ways) that lie in the blocks on
// the way between the two points of `ends`, into `route`; false when no
// path joins them. One depth-first walk (Tarjan's) from one of them.
bool TFastSearch::RouteLines(const TBits* lines, TBits ends, TBits* route) {
  TBlocks b;
  std::memset(b.order, 0, sizeof b.order);
  const int from = ends.Lowest(), to = (ends & ~TBits::Point(from)).Lowest();
  Visit(from, lines, b);
  if (b.order[to] == 0) return false;
  TBits points = TBits::Point(from);
  for (int q = to; q != from;) {
    const int id = b.blockOf[q];
    points |= b.points[id];
    q = b.head[id];
  }
  for (int d = 0; d < 8; ++d) route[d] = lines[d] & points & points.Shift(-kDelta[d]);
  return true;
}
// One step of the walk of FindBlocks and RouteLines, over `lines`: the
// blocks found below u.
void TFastSearch::Visit(int u, const TBits* lines, TBlocks& b) {
  b.order[u] = b.low[u] = static_cast<uint8_t>(++b.time);
  b.stack[b.top++] = static_cast<uint8_t>(u);
  for (int d = 0; d < 8; ++d) {
    if (!lines[d].Has(u)) continue;
    const int v = u + kDelta[d];
    if (b.order[v] == 0) {
      Visit(v, lines, b);
      if (b.low[v] < b.low[u]) b.low[u] = b.low[v];
      if (b.low[v] >= b.order[u]) {
        // u cuts off everything found below v: those points and u form
        // a block.
        const int id = b.count++;
        TBits points = TBits::Point(u);
        int w;
        do {
          w = b.stack[--b.top];
          b.blockOf[w] = static_cast<uint8_t>(id);
          points |= TBits::Point(w);
        } while (w != v);
        b.points[id] = points;
        b.head[id] = static_cast<uint8_t>(u);
      }
    } else if (b.order[v] < b.low[u]) {
      b.low[u] = b.order[v];
    }
  }
}

// Can the lines of `lines` (each given both ways) all lie on one path
// from one point of `ends` to the other? They
// must close no cycle, and when they already join the two, no line may be
// left over. -1: they cannot; 1: they can, and they are the whole path;
// 0: they can.
int TFastSearch::PathShape(const TBits* lines, TBits ends) {
  uint8_t parent[Rows * Cols];
  TBits seen;
  const auto find = [&](int q) {
    while (parent[q] != q) q = parent[q] = parent[parent[q]];
    return q;
  };
  const auto add = [&](int q) {
    if (seen.Has(q)) return;
    seen |= TBits::Point(q);
    parent[q] = static_cast<uint8_t>(q);
  };
  int count = 0;
  for (int d = 4; d < 8; ++d) {
    for (TBits at = lines[d]; !at.Empty();) {
      const int x = at.Lowest();
      at &= ~TBits::Point(x);
      const int y = x + kDelta[d];
      add(x);
      add(y);
      const int rx = find(x), ry = find(y);
      if (rx == ry) return -1;  // a cycle
      parent[rx] = static_cast<uint8_t>(ry);
      ++count;
    }
  }
  const int p = ends.Lowest(), a = (ends & ~TBits::Point(p)).Lowest();
  if (!seen.Has(p) || !seen.Has(a) || find(p) != find(a)) return 0;
  // Every line must be on the way from p to a: the path is all there.
  const int root = find(p);
  int joined = 0;
  for (int d = 4; d < 8; ++d)
    for (TBits at = lines[d]; !at.Empty();) {
      const int x = at.Lowest();
      at &= ~TBits::Point(x);
      joined += find(x) == root;
    }
  return joined == count ? 1 : -1;
}

// The points of `region` that a path through it can pass: the points of
// `keep` (where it may start or make its last step), and every point with
// two lines among them (one in, one out) that the path may draw (`usable`,
// or every undrawn line when null), found by peeling off the rest in
// rounds. `linked` gets the points with at least one such line among them.
TBits TFastSearch::Passable(TBits region, TBits keep, const TBits* usable, TBits* linked) const {
  TBits alive = region;
  for (;;) {
    TBits once, twice;
    for (int d = 0; d < 8; ++d) {
      const TBits via = (usable ? usable[d] : open_[d]) & alive.Shift(-kDelta[d]);
      twice |= once & via;
      once |= via;
    }
    const TBits gone = alive & ~twice & ~keep;
    if (gone.Empty()) {
      if (linked) *linked = once;
      return alive;
    }
    alive &= ~gone;
  }
}

}  // namespace gridgoal
