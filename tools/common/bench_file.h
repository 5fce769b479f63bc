// The bench positions: heavy mid-game positions, one record a line with the
// level it is heavy for and what a literal search made of it. Read by
// `gridgoal-engine bench` and by the literal-search benchmark.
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
};

// Lines starting with '#' and blank lines are skipped. On a bad line or an
// unreadable file: nullopt and a message naming the file and line.
std::optional<std::vector<TBenchPosition>> LoadBenchPositions(const std::string& path,
                                                              std::string& error);

// Where the shared folder is: $GRIDGOAL_SHARED_DIR when set, else
// `builtIn` (the folder beside the source tree the program was built from).
std::string SharedDir(const std::string& builtIn);

// The bench file inside the shared folder.
inline std::string BenchFilePath(const std::string& sharedDir) {
  return sharedDir + "/bench/positions.tsv";
}

}  // namespace gridgoal
