/*
 * Reads a tab-separated bench file into positions, failing on the first line it cannot use. Every
 * physical line is counted, skipped ones included, so each position's Line and every error message
 * point at the real line in the file.
 */
#include "common/bench_file.h"

#include <fstream>
#include <sstream>

namespace gridgoal {

std::optional<std::vector<TBenchPosition>> LoadBenchPositions(const std::string& path,
                                                              std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  std::vector<TBenchPosition> positions;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Drops a trailing carriage return so that files saved with CRLF line endings parse like LF
    // files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    const auto level = fields.size() >= 2 ? ParseLevel(fields[1]) : std::nullopt;
    if (fields.size() < 2 || !level) {
      error = path + ":" + std::to_string(number) +
              ": expected a record, a tab and a level (blind, beginner or medium)";
      return std::nullopt;
    }
    TBenchPosition p;
    p.Line = number;
    p.Record = fields[0];
    p.Level = *level;
    p.LiteralNodes = fields.size() > 2 ? fields[2] : "-";
    p.LiteralSeconds = fields.size() > 3 ? fields[3] : "-";
    p.LiteralMove = fields.size() > 4 ? fields[4] : "-";
    // Notes starts at the third column, so it repeats the literal columns above as written; a line
    // with only a record and a level gets empty Notes and "-" for all three literals.
    p.Notes.assign(fields.begin() + 2, fields.end());
    positions.push_back(std::move(p));
  }
  return positions;
}

}  // namespace gridgoal
