#include "engine.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "game/board.h"
#include "common/bench_file.h"
#include "common/notation.h"
#include "opponents/search.h"

namespace gridgoal {

namespace {

constexpr char kUsage[] =
    "usage: gridgoal-engine --level blind|beginner|medium [--opening PICK] [--stats] RECORD\n"
    "       gridgoal-engine bench [--level L] [--positions FILE]\n";

struct TUsageError {
  std::string Text;
};

struct TRun {
  uint64_t Nodes = 0;
  double Seconds = 0;
  std::string Move;  // digits, or "none"
};

// One search of side 2 on a board already set up.
TRun Search(TLevel level, TBoard& board) {
  const std::atomic<bool> never{false};
  TBlindFallback fallback;
  TSearchStats stats;
  const auto start = std::chrono::steady_clock::now();
  RunSearch(level, board, never, &fallback, &stats);
  const auto end = std::chrono::steady_clock::now();
  TRun run;
  run.Nodes = stats.Nodes;
  run.Seconds = std::chrono::duration<double>(end - start).count();
  const TPath* path = PlayedPath(level, board, &fallback);
  run.Move = path ? PathDigits(*path, {board.Ball.Col, board.Ball.Row}) : "none";
  return run;
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Rate(uint64_t nodes, double seconds) {
  return seconds > 0 ? Format("%.3g", static_cast<double>(nodes) / seconds) : "-";
}

std::optional<int> ParsePick(const std::string& text) {
  if (text.size() != 1 || text[0] < '1' || text[0] > '7') return std::nullopt;
  return text[0] - '0';
}

int Analyse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<TLevel> level;
  int pick = 0;
  bool stats = false;
  std::optional<std::string> record;
  bool optionsDone = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A record may start with "-" (the pass); only "--" words are options.
    if (!optionsDone && a.rfind("--", 0) == 0) {
      if (a == "--") {
        optionsDone = true;
      } else if (a == "--level") {
        if (i + 1 >= args.size()) throw TUsageError{"--level needs blind, beginner or medium"};
        level = ParseLevel(args[++i]);
        if (!level)
          throw TUsageError{"unknown level '" + args[i] + "' (blind, beginner or medium)"};
      } else if (a == "--opening") {
        if (i + 1 >= args.size()) throw TUsageError{"--opening needs a pick from 1 to 7"};
        const auto p = ParsePick(args[++i]);
        if (!p) throw TUsageError{"--opening takes a pick from 1 to 7, not '" + args[i] + "'"};
        pick = *p;
      } else if (a == "--stats") {
        stats = true;
      } else {
        throw TUsageError{"unknown option " + a};
      }
      continue;
    }
    if (record) throw TUsageError{"one record only (quote a record that holds spaces)"};
    record = a;
  }
  if (!level) throw TUsageError{"--level is required"};
  if (!record) throw TUsageError{"a record is required"};

  auto board = std::make_unique<TBoard>();
  if (auto error = SetUpSearchPosition(*record, *board, pick)) {
    err << "gridgoal-engine: " << error->Text() << "\n";
    return 2;
  }
  const TRun run = Search(*level, *board);
  out << "bestmove " << run.Move << "\n";
  if (stats)
    err << "nodes " << run.Nodes << " seconds " << Format("%.6f", run.Seconds) << " nodes/s "
        << Rate(run.Nodes, run.Seconds) << "\n";
  return 0;
}

int Bench(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
          const std::string& builtInSharedDir) {
  std::vector<TLevel> levels = {TLevel::Blind, TLevel::Beginner, TLevel::Medium};
  std::string file = BenchFilePath(SharedDir(builtInSharedDir));
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--level" && i + 1 < args.size()) {
      const auto level = ParseLevel(args[++i]);
      if (!level) throw TUsageError{"unknown level '" + args[i] + "' (blind, beginner or medium)"};
      levels = {*level};
    } else if (args[i] == "--positions" && i + 1 < args.size()) {
      file = args[++i];
    } else {
      throw TUsageError{"bench takes only --level L and --positions FILE"};
    }
  }
  std::string error;
  const auto positions = LoadBenchPositions(file, error);
  if (!positions) {
    err << "gridgoal-engine: " << error << "\n";
    return 2;
  }

  struct TSummary {
    uint64_t Nodes = 0;
    double Seconds = 0, Slowest = 0, HeavySeconds = 0;
    int SlowestLine = 0, Heavy = 0, Checked = 0, Differ = 0;
  };
  auto board = std::make_unique<TBoard>();
  std::vector<TSummary> summaries(levels.size());
  uint64_t totalNodes = 0;
  double totalSeconds = 0;
  char line[512];
  std::snprintf(line, sizeof line, "%-8s %5s %6s %12s %11s %10s  %s\n", "level", "line", "heavy",
                "nodes", "seconds", "nodes/s", "move");
  out << line;
  for (size_t l = 0; l < levels.size(); ++l) {
    TSummary& s = summaries[l];
    for (const TBenchPosition& p : *positions) {
      if (auto bad = SetUpSearchPosition(p.Record, *board)) {
        err << "gridgoal-engine: " << file << ":" << p.Line << ": " << bad->Text() << "\n";
        return 2;
      }
      const TRun run = Search(levels[l], *board);
      const bool heavy = p.Level == levels[l];
      std::string check;
      if (heavy && p.LiteralMove != "-" && !p.LiteralMove.empty()) {
        ++s.Checked;
        const bool same = run.Move == p.LiteralMove;
        if (!same) ++s.Differ;
        check = same ? "  (literal: same)" : "  (literal: " + p.LiteralMove + ", DIFFERS)";
      }
      std::snprintf(line, sizeof line, "%-8s %5d %6s %12llu %11.6f %10s  ", LevelName(levels[l]),
                    p.Line, heavy ? "yes" : "", static_cast<unsigned long long>(run.Nodes),
                    run.Seconds, Rate(run.Nodes, run.Seconds).c_str());
      out << line << run.Move << check << "\n";
      out.flush();
      s.Nodes += run.Nodes;
      s.Seconds += run.Seconds;
      if (heavy) {
        ++s.Heavy;
        s.HeavySeconds += run.Seconds;
      }
      if (run.Seconds >= s.Slowest) {
        s.Slowest = run.Seconds;
        s.SlowestLine = p.Line;
      }
    }
    totalNodes += s.Nodes;
    totalSeconds += s.Seconds;
  }
  std::snprintf(line, sizeof line, "%-8s %5s %6s %12llu %11.6f %10s\n", "total", "", "",
                static_cast<unsigned long long>(totalNodes), totalSeconds,
                Rate(totalNodes, totalSeconds).c_str());
  out << line;
  int differ = 0;
  for (size_t l = 0; l < levels.size(); ++l) {
    const TSummary& s = summaries[l];
    std::snprintf(line, sizeof line,
                  "summary %s: %zu positions, nodes %llu, seconds %.6f, nodes/s %s, slowest "
                  "%.6f s (line %d); heavy for it: %d positions, %.6f s; literal moves: %d "
                  "checked, %d differ\n",
                  LevelName(levels[l]), positions->size(), static_cast<unsigned long long>(s.Nodes),
                  s.Seconds, Rate(s.Nodes, s.Seconds).c_str(), s.Slowest, s.SlowestLine, s.Heavy,
                  s.HeavySeconds, s.Checked, s.Differ);
    out << line;
    differ += s.Differ;
  }
  return differ ? 1 : 0;
}

}  // namespace

int RunEngine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const std::string& builtInSharedDir) {
  try {
    if (!args.empty() && args[0] == "bench")
      return Bench({args.begin() + 1, args.end()}, out, err, builtInSharedDir);
    return Analyse(args, out, err);
  } catch (const TUsageError& e) {
    err << "gridgoal-engine: " << e.Text << "\n" << kUsage;
    return 2;
  }
}

}  // namespace gridgoal
