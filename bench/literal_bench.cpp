// gridgoal-literal-bench: how much faster the production search is than
// the literal reference search on the bench positions.
//
//   gridgoal-literal-bench [--level L] [--all-levels] [--cap SECONDS]
//                          [--positions FILE] [--markdown]
//
// Each position runs at the level it is heavy for (--all-levels: at every
// level; --level: only that level). The production search runs first,
// repeated until it has taken at least 20 ms so that quick answers are
// timed fairly; then the literal search, stopped after --cap seconds
// (default 60). A stopped literal run counts as the cap, so its ratio and
// every sum that includes it are lower bounds (marked ">=").

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/board.h"
#include "common/bench_file.h"
#include "common/notation.h"
#include "opponents/search.h"
#include "opponents/search/literal_search.h"

using namespace gridgoal;

namespace {

using Clock = std::chrono::steady_clock;

// One measurement: Seconds is the mean time per run, Nodes and Move come from the last run, and
// Capped tells that the watchdog stopped the literal search, whose Seconds then equals the cap.
struct TTimed {
  double Seconds = 0;
  uint64_t Nodes = 0;
  std::string Move;
  bool Capped = false;
};

// When PlayedPath gives no path the text is "none", so two searches that both find nothing still
// compare equal in main.
std::string MoveOf(TLevel level, const TBoard& board, const TBlindFallback& fallback) {
  const TPath* path = PlayedPath(level, board, &fallback);
  return path ? PathDigits(*path, {board.Ball.Col, board.Ball.Row}) : "none";
}

// The do-while runs at least once, so runs is never zero in the division; e.g. a 4 ms search runs
// 5 times, 20+ ms over 5 gives about 4 ms.
TTimed Production(TLevel level, const TBoard& position) {
  auto board = std::make_unique<TBoard>();
  // Never set, so every production run searches to its end.
  const std::atomic<bool> never{false};
  TTimed t;
  int runs = 0;
  *board = position;
  const auto start = Clock::now();
  do {
    // A search leaves the board as it found it but for its result and
    // GameOver (set by a goal path), which would stop the next run.
    board->GameOver = position.GameOver;
    TBlindFallback fallback;
    TSearchStats stats;
    RunSearch(level, *board, never, &fallback, &stats);
    t.Nodes = stats.Nodes;
    t.Move = MoveOf(level, *board, fallback);
    ++runs;
  } while (Clock::now() - start < std::chrono::milliseconds(20));
  t.Seconds = std::chrono::duration<double>(Clock::now() - start).count() / runs;
  return t;
}

// Repeats the search as Production does, but shares stop with a watchdog thread that sets it once
// cap seconds pass.
TTimed Literal(TLevel level, const TBoard& position, double cap) {
  auto board = std::make_unique<TBoard>();
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  // The watchdog is the Force of this benchmark.
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate form returns false only when cap elapsed before finished was set; a wake
    // without finished set waits on.
    if (!done.wait_for(lock, std::chrono::duration<double>(cap), [&] { return finished; }))
      stop.store(true);
  });
  TTimed t;
  int runs = 0;
  *board = position;
  const auto start = Clock::now();
  do {
    board->GameOver = position.GameOver;
    TBlindFallback fallback;
    TSearchStats stats;
    literal::LiteralSearch(level, *board, stop, &fallback, &stats);
    t.Nodes = stats.Nodes;
    t.Move = MoveOf(level, *board, fallback);
    ++runs;
  } while (!stop.load() && Clock::now() - start < std::chrono::milliseconds(20));
  t.Seconds = std::chrono::duration<double>(Clock::now() - start).count() / runs;
  // Read before finished is set; a watchdog firing after this read leaves the flag alone.
  t.Capped = stop.load();
  {
    // Set under the mutex and notified so the watchdog wakes at once instead of sleeping out the
    // cap; join comes before returning because the thread refers to these locals.
    std::lock_guard<std::mutex> lock(mutex);
    finished = true;
  }
  done.notify_one();
  watchdog.join();
  if (t.Capped) t.Seconds = cap;
  return t;
}

std::string Seconds(double s, bool capped) {
  char text[32];
  std::snprintf(text, sizeof text, capped ? ">=%.3f" : "%.3g", s);
  return text;
}

// Below 10 two decimals, e.g. 3.456 gives "3.46x"; from 10 a whole number, e.g. 123.4 gives
// "123x".
std::string Ratio(double literal, double production, bool lowerBound) {
  char text[32];
  const double ratio = literal / production;
  std::snprintf(text, sizeof text, ratio < 10 ? "%s%.2fx" : "%s%.0fx", lowerBound ? ">=" : "",
                ratio);
  return text;
}

int Usage(const char* why) {
  std::fprintf(stderr,
               "gridgoal-literal-bench: %s\nusage: gridgoal-literal-bench [--level L] "
               "[--all-levels] [--cap SECONDS] [--positions FILE] [--markdown]\n",
               why);
  // Main returns this as the exit status for any bad argument.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<TLevel> only;
  bool allLevels = false, markdown = false;
  double cap = 60;
  std::string file = BenchFilePath(BuiltInBenchDir());
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // A value flag given last, with nothing after it, falls to the unknown-argument branch.
    if (a == "--level" && i + 1 < argc) {
      const auto level = ParseLevel(argv[++i]);
      if (!level) return Usage("unknown level");
      // Holds at most one level; a later --level replaces an earlier one.
      only = {*level};
    } else if (a == "--all-levels") {
      allLevels = true;
    } else if (a == "--cap" && i + 1 < argc) {
      cap = std::atof(argv[++i]);
      // The negated test also rejects NaN; atof gives 0 for text that is no number, which is
      // rejected too.
      if (!(cap > 0)) return Usage("--cap takes a number of seconds");
    } else if (a == "--positions" && i + 1 < argc) {
      file = argv[++i];
    } else if (a == "--markdown") {
      markdown = true;
    } else {
      return Usage(("unknown argument " + a).c_str());
    }
  }
  std::string error;
  const auto positions = LoadBenchPositions(file, error);
  if (!positions) {
    std::fprintf(stderr, "gridgoal-literal-bench: %s\n", error.c_str());
    return 2;
  }

  // One per level, indexed by the level's value as an int.
  struct TSum {
    int Positions = 0, Capped = 0, Differ = 0;
    double Production = 0, Literal = 0, WorstProduction = 0;
  };
  TSum sums[3];
  const char* sep = markdown ? " | " : "  ";
  if (markdown)
    std::printf("| level | line | production s | literal s | ratio | literal nodes | move |\n"
                "|---|---:|---:|---:|---:|---:|---|\n");
  auto board = std::make_unique<TBoard>();
  for (TLevel level : {TLevel::Blind, TLevel::Beginner, TLevel::Medium}) {
    if (!only.empty() && only[0] != level) continue;
    for (const TBenchPosition& p : *positions) {
      // With --level every position runs at that level, with --all-levels at each level; otherwise
      // only at its own level.
      if (only.empty() && !allLevels && p.Level != level) continue;
      // A position that cannot be set up ends the run with status 2, naming its file and line.
      if (auto bad = SetUpSearchPosition(p.Record, *board)) {
        std::fprintf(stderr, "gridgoal-literal-bench: %s:%d: %s\n", file.c_str(), p.Line,
                     bad->Text().c_str());
        return 2;
      }
      const TTimed fast = Production(level, *board);
      const TTimed plain = Literal(level, *board, cap);
      TSum& s = sums[static_cast<int>(level)];
      ++s.Positions;
      s.Production += fast.Seconds;
      s.Literal += plain.Seconds;
      if (fast.Seconds > s.WorstProduction) s.WorstProduction = fast.Seconds;
      std::string note;
      // A stopped literal move is not compared, so it never counts as differing.
      if (plain.Capped) {
        ++s.Capped;
        note = " (literal stopped)";
      } else if (plain.Move != fast.Move) {
        ++s.Differ;
        note = " DIFFERS from the literal " + plain.Move;
      }
      std::printf("%s%s%s%d%s%s%s%s%s%s%s%llu%s%s%s\n", markdown ? "| " : "", LevelName(level), sep,
                  p.Line, sep, Seconds(fast.Seconds, false).c_str(), sep,
                  Seconds(plain.Seconds, plain.Capped).c_str(), sep,
                  Ratio(plain.Seconds, fast.Seconds, plain.Capped).c_str(), sep,
                  static_cast<unsigned long long>(plain.Nodes), sep, (fast.Move + note).c_str(),
                  markdown ? " |" : "");
      // Flushed per row so results show while later literal runs, up to the cap each, are still
      // going.
      std::fflush(stdout);
    }
  }
  std::printf("\n");
  int differ = 0;
  for (TLevel level : {TLevel::Blind, TLevel::Beginner, TLevel::Medium}) {
    const TSum& s = sums[static_cast<int>(level)];
    // Levels that ran no position print no summary.
    if (s.Positions == 0) continue;
    std::printf("%s%s: %d positions, production %.6f s (slowest %.6f s), literal %s%.6g s "
                "(%d stopped at %.0f s), ratio %s%s\n",
                markdown ? "- " : "", LevelName(level), s.Positions, s.Production,
                s.WorstProduction, s.Capped ? ">=" : "", s.Literal, s.Capped, cap,
                Ratio(s.Literal, s.Production, s.Capped > 0).c_str(),
                s.Differ ? ", MOVES DIFFER" : "");
    differ += s.Differ;
  }
  // Exit status 1 when any finished literal search chose another move than production, else 0.
  return differ ? 1 : 0;
}
