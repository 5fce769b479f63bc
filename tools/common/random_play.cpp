#include "common/random_play.h"

#include <random>

#include "common/notation.h"

namespace gridgoal {

namespace {

// One attempt. A turn that gets stuck on a touched point is taken back and
// the game stops there: fine when side 2 is to move, else false.
bool TryRandomPlay(std::mt19937_64& rng, int turns, TBoard& board, std::string& record) {
  board.NewGame(TStyle::XP);
  record.clear();
  int done = 0;
  if (rng() % 8 == 0) {
    board.OpeningChoices = 8;
    board.MatchNotStarted = 0;
    board.EndTurn();
    record.push_back('-');
    done = 1;
  }
  while (done < turns || !board.PlayerTwoToMove) {
    const size_t turnStart = record.size();
    if (!record.empty()) record += ',';
    for (;;) {
      int legal[8], n = 0;
      for (int d = 0; d < 8; ++d) {
        const TPoint step = DigitStep(d);
        const int r = board.Ball.Row + step.y, c = board.Ball.Col + step.x;
        if (r <= 0 || r >= 12) continue;  // no goals: the match stays undecided
        if (board.LegalStepTo(board.Ball.Row, board.Ball.Col, r, c)) legal[n++] = d;
      }
      if (n == 0) {
        while (board.CurrentPath.Count > 0) board.UndoStep();
        record.resize(turnStart);
        return board.PlayerTwoToMove == 1;
      }
      const int d = legal[rng() % n];
      const TPoint step = DigitStep(d);
      board.MatchNotStarted = 0;
      board.HumanStep(board.Ball.Row + step.y, board.Ball.Col + step.x);
      record += static_cast<char>('0' + d);
      if (board.TurnEnds) break;
    }
    board.EndTurn();
    ++done;
  }
  return true;
}

}  // namespace

std::string RandomPlay(uint64_t seed, int turns, TBoard& board) {
  std::mt19937_64 rng(seed);
  std::string record;
  while (!TryRandomPlay(rng, turns, board, record)) turns = turns > 1 ? turns - 1 : 1;
  board.OpeningPhase = 0;
  return record;
}

TRandomPosition RandomPosition(uint64_t seed, uint64_t index, TBoard& board, int maxTurns) {
  // Mixed so that neighbouring seeds and indexes give unrelated games.
  std::mt19937_64 mix(seed * 0x9E3779B97F4A7C15ull ^ (index + 0x632BE59BD9B4E019ull));
  mix.discard(4);
  const uint64_t odd = static_cast<uint64_t>(maxTurns < 1 ? 1 : (maxTurns + 1) / 2);
  TRandomPosition position;
  position.Turns = static_cast<int>(2 * (mix() % odd) + 1);
  position.Record = RandomPlay(mix(), position.Turns, board);
  return position;
}

}  // namespace gridgoal
