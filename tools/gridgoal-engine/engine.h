// gridgoal-engine's command line:
//
//   gridgoal-engine --level blind|beginner|medium [--opening PICK] [--stats] RECORD
//   gridgoal-engine bench [--level L] [--positions FILE | --tail] [--cap SECONDS]
//   gridgoal-engine bench --random N [--seed S] [--level L] [--cap SECONDS]
//
// The first form replays RECORD (move digits, see common/notation.h)
// from a new game, runs the level's search once for side 2 and prints
// "bestmove DIGITS" or "bestmove none". The second runs a bench file (by
// default the repository's bench/positions.tsv; --tail is bench/
// medium-tail.tsv) and prints each search's points and time. The third
// times the level (Medium unless given) on N positions of seeded random
// play and prints the distribution. Every search is stopped after the cap
// (60 s unless given; 0 for none) and counted as capped.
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
              const std::string& benchDir);

}  // namespace gridgoal
