// Computer turns with the levels' real search: results announced, and Force,
// New and closing cutting a long search short, with the board left exactly
// as the search found it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "common/bench_file.h"
#include "opponents/opponent_thread.h"
#include "opponents/search/literal_search.h"

namespace gridgoal {
namespace {

using namespace std::chrono_literals;

class TRecordingHost final : public IMatchHost {
 public:
  explicit TRecordingHost(TBoard& board) : board_(board) {}
  std::vector<std::string> calls;
  std::vector<TWinner> announced;
  TPath played{};
  uint8_t moveFoundAtApply = 0;

  void ApplyComputerPath(const TPath& path) override {
    calls.push_back("Apply");
    moveFoundAtApply = board_.MoveFound;
    played = path;
    if (!board_.MoveFound) {
      board_.GameOver = 1;
      return;
    }
    board_.ApplyPath(path);
  }
  void RedrawPath(const TPath&, TPoint) override { calls.push_back("Redraw"); }
  void AnnounceResult(TWinner winner) override {
    calls.push_back("Announce");
    announced.push_back(winner);
  }

 private:
  TBoard& board_;
};

// Replays a record (one digit per step, 0 = up and then clockwise, commas
// between turns, "-" first for side 1's pass) from a new game.
void Replay(TBoard& b, const std::string& record) {
  static const int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  static const int dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  b.NewGame(TStyle::XP);
  b.MatchNotStarted = 0;
  b.OpeningPhase = 0;  // a mid-game position: the opening choice is over
  size_t i = 0;
  if (record.rfind("-", 0) == 0) {
    b.OpeningChoices = 8;
    b.EndTurn();
    i = 1;
  }
  bool inTurn = false;
  for (; i < record.size(); ++i) {
    const char c = record[i];
    if (c == ',') {
      if (inTurn) b.EndTurn();
      inTurn = false;
      continue;
    }
    ASSERT_TRUE(c >= '0' && c <= '7') << record;
    const int trow = b.Ball.Row + dy[c - '0'], tcol = b.Ball.Col + dx[c - '0'];
    ASSERT_TRUE(b.LegalStepTo(b.Ball.Row, b.Ball.Col, trow, tcol)) << record << " at " << i;
    b.HumanStep(trow, tcol);
    inTurn = true;
  }
  if (inTurn) b.EndTurn();
}

// The first bench record that is heavy for `level` (a long search).
std::string HeavyRecord(const std::string& level) {
  std::ifstream in(BenchFilePath(BuiltInBenchDir()));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    const size_t tab2 = line.find('\t', tab + 1);
    if (line.substr(tab + 1, tab2 - tab - 1) == level && line.find(">60s") != std::string::npos)
      return line.substr(0, tab);
  }
  return {};
}

struct RealSearchTest : ::testing::Test {
  TBoard board;
  TRecordingHost host{board};
  // Set when a search ran to its end before anyone asked it to stop.
  std::atomic<bool> endedUnstopped{false};
  // The plain search of the test tree: on the heavy positions it runs for
  // minutes, so a stop always lands in the middle of it.
  bool literal = false;

  TSearchFunction Watched() {
    return [this](TLevel level, TBoard& b, const std::atomic<bool>& terminated,
                  TBlindFallback* fallback, TSearchStats* stats) {
      if (literal)
        literal::LiteralSearch(level, b, terminated, fallback, stats);
      else
        RunSearch(level, b, terminated, fallback, stats);
      if (!terminated.load()) endedUnstopped = true;
    };
  }

  TOpponents opponents{board, host, Watched()};

  void SetUp() override {
    board.Randomize(11);
    board.NewGame(TStyle::XP);
  }

  // Side 2 to move with the ball on (row, col), a point it has touched.
  void PutBall(int row, int col) {
    board.MatchNotStarted = 0;
    board.OpeningPhase = 0;
    board.Ball = {row, col};
    board.Visited[row][col] = 1;
    board.PlayerOneToMove = 0;
    board.PlayerTwoToMove = 1;
    board.TurnStart = {col, row};
  }
};

struct EndCase {
  const char* name;
  TLevel level;
  bool stuck;  // else a goal is one step away
  TWinner winner;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class MatchEnd : public RealSearchTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MatchEnd, IsAnnounced) {
  const EndCase& c = GetParam();
  if (c.stuck) {
    // From (2, 1) to the corner (1, 0): no step is left from there.
    board.SetLine(2, 1, 1, 0, 1);
    PutBall(1, 0);
  } else {
    PutBall(11, 4);
  }
  opponents.StartTurn(c.level);
  ASSERT_TRUE(opponents.Object(c.level).WaitFor());
  EXPECT_EQ(host.calls, (std::vector<std::string>{"Apply", "Redraw", "Announce"}));
  EXPECT_EQ(host.announced, std::vector<TWinner>{c.winner});
  EXPECT_EQ(board.GameOver, 1);
  if (!c.stuck) {
    EXPECT_EQ(board.Ball.Row, 12);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchEnd,
    ::testing::Values(EndCase{"BlindScores", TLevel::Blind, false, TWinner::SideTwo},
                      EndCase{"BeginnerScores", TLevel::Beginner, false, TWinner::SideTwo},
                      EndCase{"MediumScores", TLevel::Medium, false, TWinner::SideTwo},
                      EndCase{"BlindGivesUp", TLevel::Blind, true, TWinner::SideOne},
                      EndCase{"BeginnerGivesUp", TLevel::Beginner, true, TWinner::SideOne},
                      EndCase{"MediumGivesUp", TLevel::Medium, true, TWinner::SideOne}),
    [](const auto& info) { return std::string(info.param.name); });

// A position where the level's search runs for a long time.
struct HeavyTest : RealSearchTest {
  HeavyTest() { literal = true; }
  uint8_t linesBefore[LinesSize];
  uint8_t visitedBefore[Rows][Cols];
  TBall ballBefore;
  TLevel level = TLevel::Medium;

  void Prepare(TLevel heavyFor) {
    level = heavyFor;
    const std::string record = HeavyRecord(heavyFor == TLevel::Medium ? "medium" : "beginner");
    ASSERT_FALSE(record.empty()) << "no heavy bench position found";
    Replay(board, record);
    ASSERT_EQ(board.PlayerTwoToMove, 1);
    std::memcpy(linesBefore, board.Lines, sizeof linesBefore);
    std::memcpy(visitedBefore, board.Visited, sizeof visitedBefore);
    ballBefore = board.Ball;
  }

  void StartSearching(TOpponents& owner) {
    owner.StartTurn(level);
    std::this_thread::sleep_for(50ms);  // well into the search
  }

  bool BoardUntouched() const {
    return std::memcmp(linesBefore, board.Lines, sizeof linesBefore) == 0 &&
           std::memcmp(visitedBefore, board.Visited, sizeof visitedBefore) == 0 &&
           board.Ball == ballBefore;
  }
};

TEST_F(HeavyTest, ForcePlaysTheBestPathSoFar) {
  // Beginner has a path as soon as it meets its first complete move.
  ASSERT_NO_FATAL_FAILURE(Prepare(TLevel::Beginner));
  StartSearching(opponents);
  opponents.ForceAll();
  ASSERT_TRUE(opponents.Object(level).WaitFor());
  EXPECT_EQ(host.calls, (std::vector<std::string>{"Apply", "Redraw"}));
  ASSERT_EQ(host.moveFoundAtApply, 1);
  // The path played is the one on the board now: start, steps, end touched.
  ASSERT_GE(host.played.Count, 1);
  TBall at = ballBefore;
  for (int k = 1; k <= host.played.Count; ++k) {
    const TPoint s = host.played.Steps[k];
    EXPECT_FALSE(linesBefore[LineIndex(at.Row, at.Col, s.y, s.x)]) << "step " << k << " was drawn";
    EXPECT_TRUE(board.Line(at.Row, at.Col, s.y, s.x));
    at = {s.y, s.x};
  }
  EXPECT_EQ(board.Ball, at);
  EXPECT_EQ(board.Visited[at.Row][at.Col], 1);
  EXPECT_EQ(board.PlayerOneToMove, 1);
  EXPECT_EQ(board.TurnStart, (TPoint{at.Col, at.Row}));
}

TEST_F(HeavyTest, NewDiscardsTheSearchAndLeavesTheBoardAsItWas) {
  ASSERT_NO_FATAL_FAILURE(Prepare(TLevel::Medium));
  StartSearching(opponents);
  opponents.StopAll();
  ASSERT_FALSE(endedUnstopped) << "the search ended before it could be stopped";
  EXPECT_TRUE(opponents.Object(level).Finished());
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(BoardUntouched());
  EXPECT_EQ(board.CurrentPath.Count, 0);
  EXPECT_EQ(board.MoveFound, 1);
}

TEST_F(HeavyTest, ClosingWhileSearchingStopsTheThread) {
  ASSERT_NO_FATAL_FAILURE(Prepare(TLevel::Beginner));
  {
    TOpponents closing(board, host, Watched());
    StartSearching(closing);
  }
  ASSERT_FALSE(endedUnstopped) << "the search ended before it could be stopped";
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(BoardUntouched());
}

}  // namespace
}  // namespace gridgoal
