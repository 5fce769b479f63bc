// gridgoal-engine's command line:
//
//   gridgoal-engine --level blind|beginner|medium [--opening PICK] [--stats] RECORD
//   gridgoal-engine bench [--level L] [--positions FILE]
//
// The first form replays RECORD (move digits, see common/notation.h)
// from a new game, runs the level's search once for side 2 and prints
// "bestmove DIGITS" or "bestmove none". The second runs the bench positions
// (by default <shared>/bench/positions.tsv, the shared folder being
// $GRIDGOAL_SHARED_DIR or the one beside the source tree).
//
// Exit status: 0 done; 1 bench found a move that differs from the literal
// search's recorded move; 2 bad arguments or a bad record (one line on the
// error stream, nothing on the output stream).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace gridgoal {

int RunEngine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const std::string& builtInSharedDir);

}  // namespace gridgoal
