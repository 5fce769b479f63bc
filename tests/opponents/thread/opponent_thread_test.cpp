// A computer turn on its own thread, with a scripted search standing in for
// the levels' searches, so that each test decides when the search ends and
// what it found. The test's thread plays the user-interface thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "opponents/opponent_thread.h"

namespace gridgoal {
namespace {

using namespace std::chrono_literals;

// The main window as FinishMove sees it. It plays the path on the board the
// way the match controller does and notes every call.
class TFakeHost final : public IMatchHost {
 public:
  explicit TFakeHost(TBoard& board) : board_(board) {}

  std::thread::id ui = std::this_thread::get_id();
  bool allOnUiThread = true;
  std::vector<std::string> calls;
  std::vector<TWinner> announced;
  // The board as ApplyComputerPath found it.
  TPoint turnStartAtApply{-9, -9};
  uint8_t twoToMoveAtApply = 0;
  uint8_t moveFoundAtApply = 0;
  TPath pathAtApply{};
  std::function<void()> onAnnounce, onApply;

  void ApplyComputerPath(const TPath& path) override {
    Note("Apply");
    turnStartAtApply = board_.TurnStart;
    twoToMoveAtApply = board_.PlayerTwoToMove;
    moveFoundAtApply = board_.MoveFound;
    pathAtApply = path;
    if (!board_.MoveFound) {
      board_.GameOver = 1;  // "I Give Up!"
    } else {
      board_.ApplyPath(path);
    }
    if (onApply) onApply();
  }
  void RedrawPath(const TPath&, TPoint) override { Note("Redraw"); }
  void AnnounceResult(TWinner winner) override {
    Note("Announce");
    announced.push_back(winner);
    if (onAnnounce) onAnnounce();
  }

 private:
  void Note(const std::string& call) {
    if (std::this_thread::get_id() != ui) allOnUiThread = false;
    calls.push_back(call);
  }
  TBoard& board_;
};

// What every search does first: no path yet.
void ResetChoice(TBoard& b) {
  b.ComputerPath.Count = 32700;
  b.ComputerPath.Head = {-1, -1};
  b.CurrentPath.Count = 0;
  b.CurrentPath.Head = {-1, -1};
  b.MoveFound = 0;
}

TPath MakePath(std::initializer_list<TPoint> steps) {
  TPath path{};
  path.Count = 0;
  for (TPoint s : steps) path.Steps[++path.Count] = s;
  path.Head = path.Steps[path.Count];
  return path;
}

// Takes a path as a level would: a goal path on row 12 also ends the match.
void Choose(TBoard& b, const TPath& path) {
  b.ComputerPath = path;
  b.MoveFound = 1;
  if (path.Head.y == 12) b.GameOver = 1;
}

const TPath kOneStep = MakePath({{4, 8}});
const TPath kGoalPath = MakePath({{4, 8}, {4, 9}, {4, 10}, {4, 11}, {4, 12}});

class TLatch {
 public:
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    cv_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

using TBehaviour = std::function<void(TBoard&, const std::atomic<bool>&, TBlindFallback*)>;

struct OpponentThreadTest : ::testing::Test {
  TBoard board;
  TFakeHost host{board};
  std::atomic<int> searches{0};
  std::atomic<TLevel> searchedLevel{TLevel::Blind};
  std::atomic<bool> fallbackGiven{false};
  TLatch searching;
  TBehaviour behaviour = [](TBoard& b, const std::atomic<bool>&, TBlindFallback*) {
    Choose(b, kOneStep);
  };

  TSearchFunction Search() {
    return [this](TLevel level, TBoard& b, const std::atomic<bool>& terminated,
                  TBlindFallback* fallback, TSearchStats*) {
      ++searches;
      searchedLevel = level;
      fallbackGiven = fallback != nullptr;
      ResetChoice(b);
      behaviour(b, terminated, fallback);
    };
  }

  // A search that keeps going until it is asked to stop, after it has taken
  // `found` (if any) as its best path so far.
  void SearchUntilStopped(const TPath* found) {
    behaviour = [this, found](TBoard& b, const std::atomic<bool>& terminated, TBlindFallback*) {
      if (found) Choose(b, *found);
      searching.Open();
      while (!terminated.load()) std::this_thread::sleep_for(1ms);
    };
  }

  void SetUp() override {
    board.Randomize(7);
    board.NewGame(TStyle::XP);
    // Side 1 steps from the centre to (7, 4) and the turn passes.
    board.HumanStep(7, 4);
    board.EndTurn();
  }
};

struct OpponentsTest : OpponentThreadTest {
  TOpponents opponents{board, host, Search()};
};

using Calls = std::vector<std::string>;

TEST_F(OpponentsTest, PlaceholdersNeverRun) {
  for (TLevel level : {TLevel::Blind, TLevel::Beginner, TLevel::Medium}) {
    EXPECT_TRUE(opponents.Object(level).Suspended());
    EXPECT_EQ(opponents.Object(level).Level(), level);
  }
  opponents.ForceAll();
  opponents.StopAll();
  EXPECT_EQ(board.ForceMove, 1);
  {
    TOpponents more(board, host, Search());
  }
  EXPECT_EQ(searches, 0);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(board.PlayerTwoToMove, 1);  // nothing handed the turn back
}


class LevelTurn : public OpponentsTest, public ::testing::WithParamInterface<TLevel> {};

TEST_P(LevelTurn, RunsTheTurnInOrder) {
  const TLevel level = GetParam();
  opponents.StartTurn(level);
  TOpponentThread& object = opponents.Object(level);
  EXPECT_FALSE(object.Suspended());
  EXPECT_TRUE(object.WaitFor());

  EXPECT_EQ(searches, 1);
  EXPECT_EQ(searchedLevel, level);
  EXPECT_EQ(fallbackGiven, level == TLevel::Blind);

  // The finish ran on the UI thread, after TurnStart was set to the ball
  // and before the side flags were flipped.
  EXPECT_TRUE(host.allOnUiThread);
  EXPECT_EQ(host.calls, (Calls{"Apply", "Redraw"}));
  EXPECT_EQ(host.turnStartAtApply, (TPoint{4, 7}));
  EXPECT_EQ(host.twoToMoveAtApply, 1);
  EXPECT_EQ(host.moveFoundAtApply, 1);
  EXPECT_EQ(host.pathAtApply.Count, 1);
  EXPECT_EQ(host.pathAtApply.Steps[1], (TPoint{4, 8}));

  // Then the turn was handed back.
  EXPECT_EQ(board.Ball, (TBall{8, 4}));
  EXPECT_EQ(board.PlayerOneToMove, 1);
  EXPECT_EQ(board.PlayerTwoToMove, 0);
  EXPECT_EQ(board.CurrentPath.Count, 0);
  EXPECT_EQ(board.MoveFound, 1);
  EXPECT_EQ(board.TurnStart, (TPoint{4, 8}));
  EXPECT_EQ(board.GameOver, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTurn,
                         ::testing::Values(TLevel::Blind, TLevel::Beginner, TLevel::Medium),
                         [](const auto& info) { return std::string(LevelName(info.param)); });

TEST_F(OpponentsTest, WakeUpLetsTheEventLoopServeTheHandOff) {
  std::atomic<int> wakeUps{0};
  opponents.HandOff().SetWakeUp([&] { ++wakeUps; });
  opponents.StartTurn(TLevel::Medium);
  // The event loop: serve whenever woken, until the worker has ended.
  while (!opponents.Object(TLevel::Medium).Finished()) {
    if (wakeUps > 0) opponents.HandOff().ServePending();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(wakeUps, 1);
  EXPECT_EQ(host.calls, (Calls{"Apply", "Redraw"}));
  EXPECT_EQ(board.PlayerOneToMove, 1);
}

struct ResultCase {
  const char* name;
  bool goal;
  TWinner winner;
};

void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

class Result : public OpponentsTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(Result, IsAnnouncedAfterTheMove) {
  const ResultCase& c = GetParam();
  behaviour = [goal = c.goal](TBoard& b, const std::atomic<bool>&, TBlindFallback*) {
    if (goal) Choose(b, kGoalPath);  // else: nothing found, the computer gives up
  };
  opponents.StartTurn(TLevel::Beginner);
  EXPECT_TRUE(opponents.Object(TLevel::Beginner).WaitFor());
  EXPECT_EQ(host.calls, (Calls{"Apply", "Redraw", "Announce"}));
  EXPECT_EQ(host.announced, std::vector<TWinner>{c.winner});
  EXPECT_EQ(board.GameOver, 1);
  EXPECT_EQ(board.PlayerOneToMove, 1);  // handed back all the same
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Result,
    ::testing::Values(
        ResultCase{"ComputerScores", true, TWinner::SideTwo},
        ResultCase{"ComputerGivesUp", false, TWinner::SideOne}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpponentsTest, BlindPlaysItsFirstPathWhenNothingShortWasChosen) {
  const TPath first = MakePath({{3, 8}, {2, 9}, {2, 10}});
  behaviour = [&first](TBoard&, const std::atomic<bool>&, TBlindFallback* fallback) {
    fallback->FirstPath = first;
    fallback->FirstPathFound = 1;
  };
  opponents.StartTurn(TLevel::Blind);
  EXPECT_TRUE(opponents.Object(TLevel::Blind).WaitFor());
  EXPECT_EQ(host.moveFoundAtApply, 1);
  EXPECT_EQ(host.pathAtApply.Count, 3);
  EXPECT_EQ(host.pathAtApply.Head, (TPoint{2, 10}));
  EXPECT_EQ(board.Ball, (TBall{10, 2}));
}

TEST_F(OpponentsTest, BlindKeepsItsChoiceOverTheFirstPath) {
  behaviour = [](TBoard& b, const std::atomic<bool>&, TBlindFallback* fallback) {
    fallback->FirstPath = MakePath({{3, 8}, {2, 9}, {2, 10}});
    fallback->FirstPathFound = 1;
    Choose(b, kOneStep);
  };
  opponents.StartTurn(TLevel::Blind);
  EXPECT_TRUE(opponents.Object(TLevel::Blind).WaitFor());
  EXPECT_EQ(host.pathAtApply.Count, 1);
  EXPECT_EQ(board.Ball, (TBall{8, 4}));
}

struct ForceCase {
  const char* name;
  const TPath* found;
  uint8_t moveFoundAtApply;
  uint8_t gameOver;
};

void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class Force : public OpponentsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(Force, PlaysTheBestSoFarWithoutAResultWindow) {
  const ForceCase& c = GetParam();
  SearchUntilStopped(c.found);
  opponents.StartTurn(TLevel::Medium);
  searching.Wait();
  opponents.ForceAll();
  // Force does not wait: the worker cannot end before this thread serves
  // its hand-off.
  EXPECT_FALSE(opponents.Object(TLevel::Medium).Finished());
  EXPECT_EQ(board.ForceMove, 1);
  EXPECT_TRUE(opponents.Object(TLevel::Medium).WaitFor());

  EXPECT_EQ(host.calls, (Calls{"Apply", "Redraw"}));  // no result announced
  EXPECT_EQ(host.moveFoundAtApply, c.moveFoundAtApply);
  EXPECT_EQ(board.GameOver, c.gameOver);
  EXPECT_EQ(board.PlayerOneToMove, 1);
  EXPECT_EQ(board.MoveFound, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Force,
                         ::testing::Values(ForceCase{"BestPathSoFar", &kOneStep, 1, 0},
                                           ForceCase{"GoalPathTaken", &kGoalPath, 1, 1},
                                           ForceCase{"NothingFoundGivesUp", nullptr, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpponentsTest, StopAllWaitsAndDiscardsTheMove) {
  SearchUntilStopped(&kOneStep);
  opponents.StartTurn(TLevel::Beginner);
  searching.Wait();
  opponents.StopAll();
  EXPECT_TRUE(opponents.Object(TLevel::Beginner).Finished());
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(board.Ball, (TBall{7, 4}));  // not played
  // The turn itself still went back before the thread ended.
  EXPECT_EQ(board.PlayerOneToMove, 1);
  EXPECT_EQ(board.MoveFound, 1);
  EXPECT_EQ(board.TurnStart, (TPoint{4, 7}));
}

TEST_F(OpponentsTest, StopAllAfterAForceInTheMatchPlaysTheMove) {
  board.ForceMove = 1;  // an earlier Force in this match
  SearchUntilStopped(&kGoalPath);
  opponents.StartTurn(TLevel::Medium);
  searching.Wait();
  opponents.StopAll();
  EXPECT_EQ(host.calls, (Calls{"Apply", "Redraw"}));  // played, not announced
  EXPECT_EQ(board.Ball, (TBall{12, 4}));
}

TEST_F(OpponentsTest, WaitingWhileTheWorkerIsBlockedInItsHandOff) {
  behaviour = [](TBoard& b, const std::atomic<bool>&, TBlindFallback*) { Choose(b, kGoalPath); };
  opponents.StartTurn(TLevel::Blind);
  while (!opponents.HandOff().Pending()) std::this_thread::sleep_for(1ms);
  // New arrives after the search ended: the finish runs inside the wait,
  // and, termination being requested by then, announces nothing.
  opponents.StopAll();
  EXPECT_TRUE(opponents.Object(TLevel::Blind).Finished());
  EXPECT_EQ(host.calls, (Calls{"Apply", "Redraw"}));
  EXPECT_EQ(board.PlayerOneToMove, 1);
}

TEST_F(OpponentsTest, NewTurnFreesThePreviousObjectOfTheLevel) {
  // The first search runs until it is stopped, the second ends at once.
  behaviour = [this](TBoard& b, const std::atomic<bool>& terminated, TBlindFallback*) {
    Choose(b, kOneStep);
    if (searches > 1) return;
    searching.Open();
    while (!terminated.load()) std::this_thread::sleep_for(1ms);
  };
  opponents.StartTurn(TLevel::Beginner);
  searching.Wait();
  // The previous object is still searching: it is stopped and waited for
  // (its move discarded) before the new one starts.
  opponents.StartTurn(TLevel::Beginner);
  EXPECT_TRUE(opponents.Object(TLevel::Beginner).WaitFor());
  EXPECT_EQ(searches, 2);
  EXPECT_EQ(host.calls, (Calls{"Apply", "Redraw"}));
}

TEST_F(OpponentThreadTest, DestructionWhileSearchingStopsAndWaits) {
  SearchUntilStopped(&kOneStep);
  {
    TOpponents opponents(board, host, Search());
    opponents.StartTurn(TLevel::Medium);
    searching.Wait();
  }
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(board.Ball, (TBall{7, 4}));
}

TEST_F(OpponentsTest, FailingFinishStillHandsTheTurnBack) {
  host.onApply = [] { throw std::runtime_error("window gone"); };
  opponents.StartTurn(TLevel::Beginner);
  TOpponentThread& object = opponents.Object(TLevel::Beginner);
  EXPECT_TRUE(object.WaitFor());
  EXPECT_NE(object.FatalException(), nullptr);
  EXPECT_EQ(board.PlayerOneToMove, 1);
  EXPECT_EQ(board.MoveFound, 1);
}

// New chosen from a nested event loop inside FinishMove: the worker whose
// finish is running cannot be waited for; it must not announce a result on
// the new game nor hand a turn back into it.
struct NestedNewCase {
  const char* name;
  bool fromResult;  // else from the animation of the move
  std::vector<std::string> calls;
};

void PrintTo(const NestedNewCase& c, std::ostream* os) { *os << c.name; }

class NestedNew : public OpponentsTest, public ::testing::WithParamInterface<NestedNewCase> {};

TEST_P(NestedNew, LeavesTheNewGameAlone) {
  const NestedNewCase& c = GetParam();
  behaviour = [](TBoard& b, const std::atomic<bool>&, TBlindFallback*) { Choose(b, kGoalPath); };
  bool done = false;
  (c.fromResult ? host.onAnnounce : host.onApply) = [&] {
    if (std::exchange(done, true)) return;  // once
    opponents.StopAll();
    board.NewGame(TStyle::XP);
  };

  opponents.StartTurn(TLevel::Medium);
  TOpponentThread& object = opponents.Object(TLevel::Medium);
  EXPECT_TRUE(object.WaitFor());
  EXPECT_TRUE(object.Abandoned());
  EXPECT_EQ(host.calls, c.calls);

  // The board is exactly the new game.
  EXPECT_EQ(board.PlayerOneToMove, 1);
  EXPECT_EQ(board.PlayerTwoToMove, 0);
  EXPECT_EQ(board.TurnStart, (TPoint{4, 6}));
  EXPECT_EQ(board.GameOver, 0);

  // And the next computer turn runs normally.
  board.HumanStep(7, 4);
  board.EndTurn();
  behaviour = [](TBoard& b, const std::atomic<bool>&, TBlindFallback*) { Choose(b, kOneStep); };
  opponents.StartTurn(TLevel::Medium);
  EXPECT_TRUE(opponents.Object(TLevel::Medium).WaitFor());
  EXPECT_EQ(board.Ball, (TBall{8, 4}));
  EXPECT_EQ(board.PlayerOneToMove, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NestedNew,
    ::testing::Values(NestedNewCase{"FromTheAnimation", false, {"Apply"}},
                      NestedNewCase{"FromTheResult", true, {"Apply", "Redraw", "Announce"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpponentsTest, TurnStartedInsideAFinishAfterANestedNew) {
  // Inside the finish: New, side 1 moves on the new board, and its turn end
  // starts the computer again while the old worker is still in its hand-off.
  behaviour = [](TBoard& b, const std::atomic<bool>&, TBlindFallback*) { Choose(b, kGoalPath); };
  bool done = false;
  host.onAnnounce = [&] {
    if (std::exchange(done, true)) return;  // once
    opponents.StopAll();
    board.NewGame(TStyle::XP);
    board.HumanStep(5, 4);
    board.EndTurn();
    behaviour = [](TBoard& b, const std::atomic<bool>&, TBlindFallback*) {
      Choose(b, MakePath({{4, 4}}));
    };
    opponents.StartTurn(TLevel::Medium);
  };
  opponents.StartTurn(TLevel::Medium);
  TOpponentThread& first = opponents.Object(TLevel::Medium);
  EXPECT_TRUE(first.WaitFor());  // the old object is kept until it has ended
  TOpponentThread& second = opponents.Object(TLevel::Medium);
  ASSERT_NE(&first, &second);
  EXPECT_TRUE(second.WaitFor());

  EXPECT_EQ(searches, 2);
  EXPECT_EQ(board.Ball, (TBall{4, 4}));
  EXPECT_EQ(board.PlayerOneToMove, 1);  // flipped once, by the second turn only
  EXPECT_EQ(board.TurnStart, (TPoint{4, 4}));
}

}  // namespace
}  // namespace gridgoal
