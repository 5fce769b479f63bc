// The levels' searches exactly as the rules walk them, for the Blind level
// and for boards whose Directions are not the standard table.
#pragma once

#include <atomic>

#include "opponents/search.h"

namespace gridgoal {

void RunPlainSearch(TLevel level, TBoard& board, const std::atomic<bool>& terminated,
                    TBlindFallback* fallback, TSearchStats* stats);

}  // namespace gridgoal
