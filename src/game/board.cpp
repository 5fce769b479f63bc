/*
 * Holds the whole game state in fixed arrays and changes it in place. NewGame resets every field,
 * lays the pitch's frame through ResetBoard as drawn segments and touched points, and centres the
 * ball. Human turns then advance through HumanStep, go back through UndoStep and close with
 * EndTurn, while ApplyPath plays a computer path at once. SetLine always writes both directions of
 * a segment, so a lookup in either order agrees.
 */
#include "game/board.h"

#include <cstring>

namespace gridgoal {

// Four colours per style, in the order of the TSideColors fields, as $BBGGRR; XP and any value
// outside the enum share the last set.
TSideColors StyleColors(TStyle style) {
  switch (style) {
    case TStyle::Standard:
      return {0x800000, 0xFF0000, 0x000080, 0x0000FF};
    case TStyle::Desert:
      return {0x6D8B8B, 0xBAC9C9, 0x937A79, 0xD6C9C7};
    case TStyle::XP:
    default:
      return {0xA68D37, 0xC7BC58, 0xB57744, 0xE9BD87};
  }
}

TBoard::TBoard() {
  // Everything starts zeroed, as the process-wide variables do.
  std::memset(Visited, 0, sizeof Visited);
  std::memset(Lines, 0, sizeof Lines);
  Ball = {0, 0};
  std::memset(Directions, 0, sizeof Directions);
  std::memset(&CurrentPath, 0, sizeof CurrentPath);
  std::memset(&ComputerPath, 0, sizeof ComputerPath);
  TurnStart = {0, 0};
  GameOver = TurnEnds = MoveFound = PlayerOneToMove = PlayerTwoToMove = 0;
  MatchNotStarted = ForceMove = 0;
  MatchSteps = MatchSeconds = 0;
  OpeningChoices = 0;
  OpeningPick = OpeningCounter = OpeningPhase = 0;
  std::memset(PathMarksTemplate, 0, sizeof PathMarksTemplate);
  PlayerOneLineColor = PlayerOneStepColor = 0;
  PlayerTwoLineColor = PlayerTwoStepColor = 0;
}

// Folds the high 32 bits into the low ones, since the generator takes its seed modulo 2^32: a seed
// of 2^32 + 5 gives 5 ^ 1 = 4, not the 5 that plain truncation would give.
void TBoard::Randomize(uint64_t seed) { Rng.seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32))); }

void TBoard::ResetBoard() {
  std::memset(Visited, 0, sizeof Visited);
  std::memset(Lines, 0, sizeof Lines);
  std::memset(PathMarksTemplate, 0, sizeof PathMarksTemplate);

  // Side lines; every side point of the field is touched.
  for (int r = 1; r <= 10; ++r) {
    SetLine(r, 0, r + 1, 0, 1);
    SetLine(r, 8, r + 1, 8, 1);
  }
  // Columns 0 and 8 count as touched on rows 1 to 11, so a step along or onto a side does not end
  // the turn.
  for (int r = 1; r <= 11; ++r) Visited[r][0] = Visited[r][8] = 1;

  // Goal lines outside the mouths; the mouth centres stay untouched.
  for (int c : {0, 1, 2, 5, 6, 7}) {
    SetLine(1, c, 1, c + 1, 1);
    SetLine(11, c, 11, c + 1, 1);
  }
  // On rows 1 and 11 the posts at columns 3 and 5 are touched too; only the centre, column 4,
  // stays free, so a step into the middle of the mouth ends the turn.
  for (int c = 0; c < Cols; ++c) {
    if (c == 4) continue;
    Visited[1][c] = Visited[11][c] = 1;
  }

  // The goals: touched points, back and sides closed.
  for (int c = 3; c <= 5; ++c) Visited[0][c] = Visited[12][c] = 1;
  SetLine(0, 3, 0, 4, 1);
  SetLine(0, 4, 0, 5, 1);
  SetLine(12, 3, 12, 4, 1);
  SetLine(12, 4, 12, 5, 1);
  SetLine(0, 3, 1, 3, 1);
  SetLine(0, 5, 1, 5, 1);
  SetLine(12, 3, 11, 3, 1);
  SetLine(12, 5, 11, 5, 1);

  // Diagonals that would enter a goal corner from outside the mouth.
  SetLine(1, 2, 0, 3, 1);
  SetLine(1, 6, 0, 5, 1);
  SetLine(11, 2, 12, 3, 1);
  SetLine(11, 6, 12, 5, 1);
}

void TBoard::SetSideColors(TStyle style) {
  const TSideColors c = StyleColors(style);
  PlayerOneLineColor = c.PlayerOneLine;
  PlayerOneStepColor = c.PlayerOneStep;
  PlayerTwoLineColor = c.PlayerTwoLine;
  PlayerTwoStepColor = c.PlayerTwoStep;
}

void TBoard::NewGame(TStyle style) {
  OpeningChoices = 7;
  OpeningPick = static_cast<uint8_t>(
      std::uniform_int_distribution<int>(0, OpeningChoices - 1)(Rng) + 1);
  ResetBoard();
  // Ball is row first, {6, 4}, while TurnStart below is the same point written column first, {4,
  // 6}.
  Ball = {6, 4};
  Visited[6][4] = 1;
  for (int d = 0; d < 8; ++d) Directions[d] = kStandardDirections[d];
  GameOver = 0;
  OpeningPhase = 1;
  TurnEnds = 0;
  PlayerOneToMove = 1;
  PlayerTwoToMove = 0;
  MatchNotStarted = 1;
  ForceMove = 0;
  OpeningCounter = 0;
  CurrentPath.Count = 0;
  MoveFound = 1;
  TurnStart = {4, 6};
  MatchSteps = 0;
  MatchSeconds = 0;
  SetSideColors(style);
}

// Checks only that the target is on the board and that the segment is not drawn yet; adjacency is
// the caller's part.
bool TBoard::LegalStepTo(int row, int col, int trow, int tcol) const {
  return OnBoard(trow, tcol) && !Line(row, col, trow, tcol);
}

bool TBoard::LegalStep(int row, int col, int d) const {
  return LegalStepTo(row, col, row + Directions[d].y, col + Directions[d].x);
}

void TBoard::HumanStep(int trow, int tcol) {
  // On a turn's first step the start point goes to Head, column first; Steps fills from index 1
  // because Count is raised before the store.
  if (CurrentPath.Count == 0) CurrentPath.Head = {Ball.Col, Ball.Row};
  ++MatchSteps;
  ++CurrentPath.Count;
  CurrentPath.Steps[CurrentPath.Count] = {tcol, trow};
  SetLine(Ball.Row, Ball.Col, trow, tcol, 1);
  // Reaching an untouched point ends the turn; a point reached earlier or on the frame lets the
  // same side go on.
  if (Visited[trow][tcol] == 0) TurnEnds = 1;
  Visited[trow][tcol] = 1;
  Ball = {trow, tcol};
  if (trow == 0 || trow == 12) GameOver = 1;
}

void TBoard::UndoStep() {
  if (CurrentPath.Count <= 0) return;
  --CurrentPath.Count;
  // With one step left the ball returns to Head, else to the step before the last; only the
  // segment and the ball go back, while Visited and MatchSteps keep their values.
  const TPoint q = CurrentPath.Count == 0 ? CurrentPath.Head
                                          : CurrentPath.Steps[CurrentPath.Count];
  SetLine(q.y, q.x, Ball.Row, Ball.Col, 0);
  Ball = {q.y, q.x};
}

void TBoard::EndTurn() {
  CurrentPath.Count = 0;
  MoveFound = 1;
  TurnStart = {Ball.Col, Ball.Row};
  TurnEnds = 0;
  PlayerOneToMove = !PlayerOneToMove;
  PlayerTwoToMove = !PlayerTwoToMove;
}

void TBoard::ApplyPath(const TPath& path, const std::function<void(TPoint, TPoint)>& afterStep) {
  // A Count above MaxPathSteps is capped, so Steps is never read past its last entry.
  const int count = path.Count < MaxPathSteps ? path.Count : MaxPathSteps;
  MatchSteps += count;
  for (int k = 1; k <= count; ++k) {
    const TPoint from{Ball.Col, Ball.Row};
    const TPoint to = path.Steps[k];
    SetLine(Ball.Row, Ball.Col, to.y, to.x, 1);
    Ball = {to.y, to.x};
    if (afterStep) afterStep(from, to);
  }
  Visited[Ball.Row][Ball.Col] = 1;
}

}  // namespace gridgoal
