// The bench files: one record a line with the level it is heavy for, then
// what an earlier search made of it. positions.tsv holds heavy mid-game
// positions with the literal search's nodes, seconds and move;
// medium-tail.tsv holds Medium's slow tail with the seconds measured before
// the tail was worked on. Read by `gridgoal-engine bench`, the literal-search
// benchmark and the tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "opponents/search.h"

namespace gridgoal {

struct TBenchPosition {
  int Line = 0;             // line number in the file
  std::string Record;
  TLevel Level = TLevel::Medium;
  std::string LiteralNodes;    // as written: a number or "-"
  std::string LiteralSeconds;  // a number, "-" or ">60s"
  std::string LiteralMove;     // the move a faithful search must choose, or "-"
  // Every column after the level, as written (the tail file has only one:
  // the seconds measured before).
  std::vector<std::string> Notes;
};

// Lines starting with '#' and blank lines are skipped. On a bad line or an
// unreadable file: nullopt and a message naming the file and line.
std::optional<std::vector<TBenchPosition>> LoadBenchPositions(const std::string& path,
                                                              std::string& error);

// The repository's bench folder, as the build knew it.
inline std::string BuiltInBenchDir() { return GRIDGOAL_BENCH_DIR; }

// The bench positions, and Medium's slow tail, inside a bench folder.
inline std::string BenchFilePath(const std::string& benchDir) {
  return benchDir + "/positions.tsv";
}
inline std::string TailFilePath(const std::string& benchDir) {
  return benchDir + "/medium-tail.tsv";
}

}  // namespace gridgoal
