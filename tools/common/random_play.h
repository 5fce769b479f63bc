// Positions from seeded random play, for the search tests and benchmarks:
// random legal turns from a new game until side 2 is to move.
#pragma once

#include <cstdint>
#include <string>

#include "game/board.h"

namespace gridgoal {

// Plays `turns` random turns (more when side 1 would be next) from a new
// game on `board` and returns their record. Each turn is a random walk over
// legal steps that never enters a goal and stops on the first untouched
// point; one time in eight the game opens with side 1's pass. A turn that
// gets stuck ends the game there when side 2 is to move; otherwise the game
// is played again with fewer turns. The board is left as a search of side 2
// would find it, opening choice off. The same seed gives the same game on
// every machine.
std::string RandomPlay(uint64_t seed, int turns, TBoard& board);

struct TRandomPosition {
  std::string Record;
  int Turns = 0;  // the turns asked for: odd, from 1 to the maximum
};

// The bench's sequence: its index-th position plays an odd number of turns
// from 1 to maxTurns, both drawn from the seed and the index.
TRandomPosition RandomPosition(uint64_t seed, uint64_t index, TBoard& board, int maxTurns = 120);

}  // namespace gridgoal
