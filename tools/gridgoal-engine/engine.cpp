/*
 * Runs the command-line engine. RunEngine sends "bench" to the benchmark and anything else to a
 * single analysis that prints "bestmove". Every search goes through Search, which times RunSearch,
 * starts a watchdog thread that raises the shared stop flag after the cap, and turns the played
 * path into record digits. Argument problems are thrown as TUsageError and caught only in
 * RunEngine, which prints the usage and returns 2. Bad records and unreadable files also return 2.
 * A file bench returns 1 when any heavy position's move differs from its literal move.
 */
#include "engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "common/bench_file.h"
#include "common/notation.h"
#include "common/random_play.h"
#include "game/board.h"
#include "opponents/search.h"

namespace gridgoal {

namespace {

constexpr char kUsage[] =
    "usage: gridgoal-engine --level blind|beginner|medium [--opening PICK] [--stats] RECORD\n"
    "       gridgoal-engine bench [--level L] [--positions FILE | --tail] [--cap SECONDS]\n"
    "       gridgoal-engine bench --random N [--seed S] [--level L] [--cap SECONDS]\n";

struct TUsageError {
  std::string Text;
};

struct TRun {
  uint64_t Nodes = 0;
  double Seconds = 0;
  std::string Move;  // digits, "none", or "capped" when the cap stopped it
  bool Capped = false;
};

// Stops a search after `cap` seconds, as a Force would, so that one bad
// position cannot hang a benchmark; no cap when `cap` is 0.
class TWatchdog {
 public:
  // With no cap no thread is started, so the destructor's joinable check returns at once.
  TWatchdog(double cap, std::atomic<bool>& stop) {
    if (cap <= 0) return;
    thread_ = std::thread([this, cap, &stop] {
      std::unique_lock lock(mutex_);
      // wait_for with a predicate returns false only when the cap ran out with finished_ still
      // false, so the flag is raised only then and never for a search that ended in time.
      if (!done_.wait_for(lock, std::chrono::duration<double>(cap), [this] { return finished_; }))
        stop = true;
    });
  }
  ~TWatchdog() {
    if (!thread_.joinable()) return;
    {
      // finished_ is set under the mutex before the notify, so the watchdog cannot check the
      // predicate, miss the change and then sleep through the whole cap.
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

// One search of side 2 on a board already set up.
TRun Search(TLevel level, TBoard& board, double cap = 0) {
  std::atomic<bool> stop{false};
  TBlindFallback fallback;
  TSearchStats stats;
  const auto start = std::chrono::steady_clock::now();
  {
    TWatchdog watchdog(cap, stop);
    RunSearch(level, board, stop, &fallback, &stats);
  }
  const auto end = std::chrono::steady_clock::now();
  TRun run;
  run.Nodes = stats.Nodes;
  run.Seconds = std::chrono::duration<double>(end - start).count();
  run.Capped = stop;
  const TPath* path = PlayedPath(level, board, &fallback);
  // A capped run reports "capped" rather than a path. Otherwise the path's digits are counted from
  // the ball's point, given as {column, row} for TPoint's x and y.
  run.Move = run.Capped ? "capped"
             : path     ? PathDigits(*path, {board.Ball.Col, board.Ball.Row})
                        : "none";
  return run;
}

double ParseSeconds(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // This refuses empty text, trailing characters such as "5s", and negative values; written as
  // !(value >= 0), the test also refuses NaN.
  if (text.empty() || *end != '\0' || !(value >= 0))
    throw TUsageError{"--cap takes a number of seconds (0 for none), not '" + text + "'"};
  return value;
}

uint64_t ParseCount(const std::string& option, const std::string& text) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  // strtoull would accept "-1" and turn it into a huge count, so a leading minus is refused before
  // that.
  if (text.empty() || text[0] == '-' || *end != '\0')
    throw TUsageError{option + " takes a whole number, not '" + text + "'"};
  return value;
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Rate(uint64_t nodes, double seconds) {
  // With zero seconds the rate is printed as "-" instead of dividing by zero.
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
    // A record holding spaces arrives as several words, so a second positional word is an error.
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

struct TBenchOptions {
  std::vector<TLevel> Levels = {TLevel::Blind, TLevel::Beginner, TLevel::Medium};
  bool LevelGiven = false;
  std::string File;
  double Cap = 60;
  std::optional<uint64_t> Random;  // how many random positions
  uint64_t Seed = 1;
};

// Medium on seeded random-play positions: the distribution of its times.
int RandomBench(const TBenchOptions& o, std::ostream& out) {
  // Random bench runs a single level: the first one given, or Medium when none was, even though
  // Levels lists three by default.
  const TLevel level = o.LevelGiven ? o.Levels[0] : TLevel::Medium;
  auto board = std::make_unique<TBoard>();
  std::vector<double> seconds;
  seconds.reserve(*o.Random);
  uint64_t nodes = 0, slowest = 0;
  int over01 = 0, over1 = 0, capped = 0;
  char line[512];
  std::snprintf(line, sizeof line, "%-8s %7s %5s %12s %11s  %s\n", "level", "index", "turns",
                "nodes", "seconds", "record (positions over 0.1 s)");
  out << line;
  for (uint64_t i = 0; i < *o.Random; ++i) {
    const TRandomPosition position = RandomPosition(o.Seed, i, *board);
    const TRun run = Search(level, *board, o.Cap);
    seconds.push_back(run.Seconds);
    nodes += run.Nodes;
    // slowest starts at 0 and is compared against the times already pushed, so at i = 0 the run is
    // compared with itself and stays at index 0.
    if (run.Seconds > seconds[slowest]) slowest = i;
    over01 += run.Seconds > 0.1;
    over1 += run.Seconds > 1;
    capped += run.Capped;
    if (run.Seconds > 0.1 || run.Capped) {
      std::snprintf(line, sizeof line, "%-8s %7llu %5d %12llu %11.6f  ", LevelName(level),
                    static_cast<unsigned long long>(i), position.Turns,
                    static_cast<unsigned long long>(run.Nodes), run.Seconds);
      out << line << position.Record << (run.Capped ? "  (capped)" : "") << "\n";
      out.flush();
    }
  }
  std::vector<double> sorted = seconds;
  std::sort(sorted.begin(), sorted.end());
  // Percentiles are taken from the nearest rank, rounding q·(n−1). For n = 5 the median is index
  // 2; for n = 101 the 99th percentile is 0.99·100 + 0.5 = 99.5, truncated to index 99.
  const auto at = [&](double q) {
    return sorted.empty()
               ? 0.0
               : sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5)];
  };
  std::snprintf(line, sizeof line,
                "summary %s: %zu random positions (seed %llu), nodes %llu, median %.6f s, "
                "99th percentile %.6f s, max %.6f s (index %llu), over 0.1 s: %d, over 1 s: %d, "
                "capped: %d\n",
                LevelName(level), seconds.size(), static_cast<unsigned long long>(o.Seed),
                static_cast<unsigned long long>(nodes), at(0.5), at(0.99),
                sorted.empty() ? 0.0 : sorted.back(), static_cast<unsigned long long>(slowest),
                over01, over1, capped);
  out << line;
  return 0;
}

int Bench(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
          const std::string& benchDir) {
  TBenchOptions o;
  o.File = BenchFilePath(benchDir);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    // Options that take a value only match when another word follows; otherwise they fall through
    // to the catch-all error. A later option overrides an earlier one, so --tail after --positions
    // wins.
    if (a == "--level" && hasValue) {
      const auto level = ParseLevel(args[++i]);
      if (!level) throw TUsageError{"unknown level '" + args[i] + "' (blind, beginner or medium)"};
      o.Levels = {*level};
      o.LevelGiven = true;
    } else if ((a == "--positions" || a == "--file") && hasValue) {
      o.File = args[++i];
    } else if (a == "--tail") {
      o.File = TailFilePath(benchDir);
    } else if (a == "--cap" && hasValue) {
      o.Cap = ParseSeconds(args[++i]);
    } else if (a == "--random" && hasValue) {
      o.Random = ParseCount(a, args[++i]);
    } else if (a == "--seed" && hasValue) {
      o.Seed = ParseCount(a, args[++i]);
    } else {
      throw TUsageError{
          "bench takes --level L, --positions FILE, --tail, --cap SECONDS, "
          "--random N and --seed S"};
    }
  }
  // With --random, the file options are ignored and no file is read.
  if (o.Random) return RandomBench(o, out);
  const std::vector<TLevel>& levels = o.Levels;
  const std::string& file = o.File;
  std::string error;
  const auto positions = LoadBenchPositions(file, error);
  if (!positions) {
    err << "gridgoal-engine: " << error << "\n";
    return 2;
  }

  struct TSummary {
    uint64_t Nodes = 0;
    double Seconds = 0, Slowest = 0, HeavySeconds = 0;
    int SlowestLine = 0, Heavy = 0, Checked = 0, Differ = 0, Capped = 0;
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
      // The board is reused, and each position is set up again for every level with the opening
      // choice off. A bad record stops the whole bench with status 2.
      if (auto bad = SetUpSearchPosition(p.Record, *board)) {
        err << "gridgoal-engine: " << file << ":" << p.Line << ": " << bad->Text() << "\n";
        return 2;
      }
      const TRun run = Search(levels[l], *board, o.Cap);
      // A position is heavy for the level being run when the file names that same level.
      const bool heavy = p.Level == levels[l];
      std::string check;
      s.Capped += run.Capped;
      // The literal move is only compared on heavy positions that were not capped and that give a
      // move, so "-" and empty entries are never counted.
      if (heavy && !run.Capped && p.LiteralMove != "-" && !p.LiteralMove.empty()) {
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
      // Using >= means the later of two equally slow lines is reported, and a run of 0 seconds
      // still records a line.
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
                  "checked, %d differ; capped: %d\n",
                  LevelName(levels[l]), positions->size(), static_cast<unsigned long long>(s.Nodes),
                  s.Seconds, Rate(s.Nodes, s.Seconds).c_str(), s.Slowest, s.SlowestLine, s.Heavy,
                  s.HeavySeconds, s.Checked, s.Differ, s.Capped);
    out << line;
    differ += s.Differ;
  }
  // Exit status 1 reports that at least one checked literal move differed, across all levels.
  return differ ? 1 : 0;
}

}  // namespace

int RunEngine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const std::string& benchDir) {
  try {
    // "bench" is only a subcommand as the very first word; the words after it are passed on
    // without it.
    if (!args.empty() && args[0] == "bench")
      return Bench({args.begin() + 1, args.end()}, out, err, benchDir);
    return Analyse(args, out, err);
  } catch (const TUsageError& e) {
    err << "gridgoal-engine: " << e.Text << "\n" << kUsage;
    return 2;
  }
}

}  // namespace gridgoal
