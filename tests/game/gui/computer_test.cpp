// Matches against the computer levels in the real main window.
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "game/render.h"
#include "support/gui_fixture.h"

namespace gridgoal::test {
namespace {

// Plays whole matches against the real computer levels, with side 1's turns made through clicks on
// the board.
class AgainstComputer : public MainFormTest {
 protected:
  // Plays one human turn by clicks: the first legal step onto a fresh
  // point, else the first legal bounce. Returns false when stuck.
  bool PlayHumanTurn() {
    // A bounce keeps the turn, so one turn can take several clicks. The cap of 40 stops a turn
    // that never ends, and reaching it returns false.
    for (int clicks = 0; clicks < 40; ++clicks) {
      // The turn has passed once side 1 is no longer to move, or once the match has ended.
      if (!board_->PlayerOneToMove || board_->GameOver) return true;
      const TBall b = board_->Ball;
      int bounce = -1, fresh = -1;
      for (int d = 0; d < 8; ++d) {
        if (!board_->LegalStep(b.Row, b.Col, d)) continue;
        const int r = b.Row + board_->Directions[d].y, c = b.Col + board_->Directions[d].x;
        if (r == 12) continue;  // not into our own goal
        // A fresh point is kept ahead of a visited one, because stepping onto a fresh point ends
        // the turn while a bounce does not.
        if (!board_->Visited[r][c] && fresh < 0) fresh = d;
        if (board_->Visited[r][c] && bounce < 0) bounce = d;
      }
      const int d = fresh >= 0 ? fresh : bounce;
      if (d < 0) return false;
      ClickPoint(b.Row + board_->Directions[d].y, b.Col + board_->Directions[d].x);
    }
    return false;
  }
};

// For each level, a new game is started (the queued Yes answers the confirmation box) and the
// level is chosen before side 1 makes its first step.
TEST_F(AgainstComputer, EachLevelAnswersItsTurnsThroughTheWindow) {
  struct Case { QAction* action; TLevel level; };
  for (const Case& c : {Case{form_->Blind1, TLevel::Blind}, Case{form_->Beginner1, TLevel::Beginner},
                        Case{form_->Medium1, TLevel::Medium}}) {
    ui_->Answers.push_back(TAnswer::Yes);
    Trigger(form_->New1);
    Trigger(c.action);
    std::vector<bool> newEnabledWhileLooking;
    // This hook runs at every sleep. While the computer's move is shown as "Look!", it records
    // whether New is enabled, so the test can require that New stays disabled during the
    // animation.
    ui_->OnSleep = [&] {
      if (form_->Label3->text() == "Look!") newEnabledWhileLooking.push_back(form_->New1->isEnabled());
    };
    for (int turn = 0; turn < 6 && !board_->GameOver; ++turn) {
      // MatchSteps is read before the turn so the test can require that the computer's answer
      // added steps.
      const int before = board_->MatchSteps;
      ASSERT_TRUE(PlayHumanTurn());
      if (board_->GameOver) break;
      EXPECT_EQ(form_->Label3->text(), "Thinking...");
      EXPECT_TRUE(form_->Force1->isEnabled());
      EXPECT_TRUE(board_->PlayerTwoToMove);
      WaitForComputer(c.level);
      EXPECT_FALSE(form_->Force1->isEnabled());
      EXPECT_TRUE(form_->New1->isEnabled());
      EXPECT_GT(board_->MatchSteps, before);
      if (board_->GameOver) break;
      EXPECT_EQ(form_->Label6->text(), "Your Turn");
      EXPECT_EQ(form_->Label3->text(), "");
      EXPECT_TRUE(board_->PlayerOneToMove);
      EXPECT_EQ(board_->CurrentPath.Count, 0);
      // TurnStart is a TPoint of {column, row}, while TBall lists row first, so the ball's fields
      // are swapped here.
      EXPECT_EQ(board_->TurnStart, (TPoint{board_->Ball.Col, board_->Ball.Row}));
      // The computer's move is drawn in side 2's line colour up to the ball.
      const TPath& path = board_->ComputerPath;
      // Path points run from Steps[1] to Steps[Count], so Steps[Count] is where the computer's
      // move ends. A one-step path has no earlier point, and the pixel check is skipped for it.
      const TPoint end = path.Steps[path.Count];
      const TPoint prev = path.Count > 1 ? path.Steps[path.Count - 1] : TPoint{-1, -1};
      if (prev.x >= 0) {
        // Ten pixels along the last step, on its thin line.
        const int x = PointX(prev.x) + 10 * (end.x - prev.x), y = PointY(prev.y) + 10 * (end.y - prev.y);
        EXPECT_EQ(form_->Image1().Pixel(x, y), board_->PlayerTwoLineColor);
      }
    }
    // This requires the hook to have seen at least one "Look!" sleep, so the check below cannot
    // pass on an empty list.
    EXPECT_FALSE(newEnabledWhileLooking.empty());
    for (bool enabled : newEnabledWhileLooking) EXPECT_FALSE(enabled);
    // The hook captures this iteration's vector, so it is cleared before the next level is tried.
    ui_->OnSleep = nullptr;
  }
}

// The ball is put on (10, 4) and marked as visited. TurnStart is given as {column, row}. Side 1's
// step onto the fresh point (11, 4) ends its turn next to the bottom goal.
TEST_F(AgainstComputer, ComputerScoresAndWins) {
  // Side 1 leaves the ball on the bottom goal's mouth; Blind scores at once.
  board_->Ball = {10, 4};
  board_->Visited[10][4] = 1;
  board_->TurnStart = {4, 10};
  ClickPoint(11, 4);
  WaitForComputer(TLevel::Blind);
  ASSERT_EQ(ui_->Victories.size(), 1u);
  EXPECT_EQ(ui_->Victories[0].Text, "Computer Wins!");
  // A computer win is reported in red. A human win, as in the next test, is reported in blue.
  EXPECT_EQ(ui_->Victories[0].Color, QColor(255, 0, 0));
  EXPECT_EQ(form_->Label3->text(), "Yes!");
  // Row 12 is the bottom goal. The computer's move ends in it.
  EXPECT_EQ(board_->Ball.Row, 12);
  EXPECT_EQ(board_->GameOver, 1);
  // Delete, like the other commands locked during a match, is enabled again once the match is
  // over.
  EXPECT_TRUE(form_->Delete1->isEnabled());
}

// Label5 holds side 1's name, and the result text is built from it. With the match already
// started, the step from (1, 4) to (0, 4) goes into the top goal.
TEST_F(AgainstComputer, PlayerScoringIsAnnouncedByName) {
  form_->Label5->setText("Ada");
  board_->Ball = {1, 4};
  board_->MatchNotStarted = 0;
  ClickPoint(0, 4);
  ASSERT_EQ(ui_->Victories.size(), 1u);
  EXPECT_EQ(ui_->Victories[0].Text, "Ada Wins!");
  EXPECT_EQ(ui_->Victories[0].Color, QColor(0, 0, 255));
  EXPECT_EQ(form_->Label6->text(), "Yes!");
}

// A search the test steers: it finds what it is told, then waits until it is
// asked to stop, as a long search would.
enum class TScript { GiveUpAtOnce, NothingUntilStopped, StepLeftUntilStopped };
// The test's thread writes this value and ScriptedSearch reads it while it runs alongside the
// test, so it is atomic.
std::atomic<TScript> gScript{TScript::GiveUpAtOnce};

// Takes the place of the real search for every level. It first leaves the board as after a search
// that found nothing: MoveFound 0, CurrentPath empty, and ComputerPath with Count 32700 and Head
// {-1, -1}. It then follows gScript.
void ScriptedSearch(TLevel, TBoard& board, const std::atomic<bool>& terminated, TBlindFallback* fallback,
                    TSearchStats*) {
  board.ComputerPath.Count = 32700;
  board.ComputerPath.Head = {-1, -1};
  board.CurrentPath.Count = 0;
  board.MoveFound = 0;
  if (fallback) fallback->FirstPathFound = 0;
  const TScript script = gScript.load();
  // The search returns at once with MoveFound 0, and the controller then gives up.
  if (script == TScript::GiveUpAtOnce) return;
  // The script offers a one-step path to the point just left of the ball, in the same row, and
  // marks that a move was found.
  if (script == TScript::StepLeftUntilStopped) {
    TPath& p = board.ComputerPath;
    p.Count = 1;
    p.Steps[1] = {board.Ball.Col - 1, board.Ball.Row};
    p.Head = p.Steps[1];
    board.MoveFound = 1;
  }
  while (!terminated.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class AgainstScriptedComputer : public MainFormTest {
 protected:
  TSearchFunction Search() override { return ScriptedSearch; }
  // The script must be set before the click, because the click that ends side 1's turn starts the
  // search.
  void FirstStep(TScript script) {
    gScript = script;
    ClickPoint(5, 4);  // side 1's first step ends its turn: the computer thinks
    ASSERT_EQ(form_->Label3->text(), "Thinking...");
    ASSERT_TRUE(form_->Force1->isEnabled());
  }
};

TEST_F(AgainstScriptedComputer, GivingUpAnnouncesThePlayer) {
  FirstStep(TScript::GiveUpAtOnce);
  WaitForComputer(TLevel::Blind);
  EXPECT_EQ(form_->Label3->text(), "I Give Up!");
  ASSERT_EQ(ui_->Victories.size(), 1u);
  EXPECT_EQ(ui_->Victories[0].Text, "Player Wins!");
  EXPECT_EQ(ui_->Victories[0].Color, QColor(0, 0, 255));
  EXPECT_EQ(board_->GameOver, 1);
}

// Force sets ForceMove and stops the search. The one-step path found so far is then played, moving
// the ball one column to the left, and no result window opens.
TEST_F(AgainstScriptedComputer, ForcePlaysTheBestPathFoundSoFar) {
  FirstStep(TScript::StepLeftUntilStopped);
  const TBall ball = board_->Ball;
  Trigger(form_->Force1);
  EXPECT_EQ(board_->ForceMove, 1);
  WaitForComputer(TLevel::Blind);
  EXPECT_EQ(board_->Ball, (TBall{ball.Row, ball.Col - 1}));
  EXPECT_EQ(form_->Label6->text(), "Your Turn");
  EXPECT_TRUE(board_->PlayerOneToMove);
  EXPECT_TRUE(ui_->Victories.empty());
}

// When the search is stopped before any path is found, the computer gives up and the match ends.
// Unlike a search that gives up on its own, no result window opens.
TEST_F(AgainstScriptedComputer, ForceBeforeAnyPathGivesUpWithoutAResultWindow) {
  FirstStep(TScript::NothingUntilStopped);
  Trigger(form_->Force1);
  WaitForComputer(TLevel::Blind);
  EXPECT_EQ(form_->Label3->text(), "I Give Up!");
  EXPECT_EQ(board_->GameOver, 1);
  EXPECT_TRUE(ui_->Victories.empty());
}

TEST_F(AgainstScriptedComputer, NewWhileThinkingWaitsThenResets) {
  FirstStep(TScript::StepLeftUntilStopped);
  ui_->Answers.push_back(TAnswer::Yes);
  Trigger(form_->New1);  // returns only once the search has stopped
  // New waits for the search to stop, so the search object has finished by the time the board is
  // reset to the empty pitch.
  EXPECT_TRUE(form_->Opponents().Object(TLevel::Blind).Finished());
  EXPECT_EQ(board_->Ball, (TBall{6, 4}));
  EXPECT_EQ(board_->MatchNotStarted, 1);
  EXPECT_EQ(board_->PlayerOneToMove, 1);
  EXPECT_EQ(form_->Label3->text(), "");
  EXPECT_EQ(form_->Label6->text(), "Your Turn");
  EXPECT_FALSE(form_->Force1->isEnabled());
  TPixelBuffer pitch;
  DrawPitch(pitch);
  EXPECT_TRUE(form_->Image1() == pitch);
}

// Closing the window stops the clock. Destroying the form afterwards must stop the waiting search
// without opening a result window.
TEST_F(AgainstScriptedComputer, ClosingWhileThinkingStopsTheSearch) {
  FirstStep(TScript::NothingUntilStopped);
  form_->close();
  EXPECT_FALSE(form_->Timer1->isActive());
  form_.reset();  // frees the opponents: asks the search to stop and waits
  EXPECT_TRUE(ui_->Victories.empty());
}

}  // namespace
}  // namespace gridgoal::test

namespace gridgoal::test {
namespace {

// Records each call it receives. RecordPlayingTime always reports success.
class TCountingRecorder : public IResultRecorder {
 public:
  void RecordMatchStart(TOpponentKind level) override { Starts.push_back(level); }
  bool RecordPlayingTime(int32_t seconds) override {
    Times.push_back(seconds);
    return true;
  }
  std::vector<TOpponentKind> Starts;
  std::vector<int32_t> Times;
};

class ScriptedComputerMore : public MainFormTest {
 protected:
  TSearchFunction Search() override { return ScriptedSearch; }
  // The recorder is attached only after the base SetUp has created form_.
  void SetUp() override {
    MainFormTest::SetUp();
    form_->SetResultRecorder(&recorder_);
  }
  TCountingRecorder recorder_;
};

TEST_F(ScriptedComputerMore, PassingTheFirstMoveStartsTheComputer) {
  gScript = TScript::NothingUntilStopped;
  // (116, 161) is the centre point, where the ball starts. A click there before the first step
  // passes the first move, so the computer starts searching and one match start is recorded for
  // Blind.
  Click(116, 161);
  EXPECT_EQ(form_->Label3->text(), "Thinking...");
  EXPECT_EQ(board_->OpeningChoices, 8);
  EXPECT_TRUE(form_->Force1->isEnabled());
  EXPECT_EQ(recorder_.Starts, std::vector<TOpponentKind>{TOpponentKind::Blind});
  // New is answered Yes, so the waiting search is stopped before the test ends.
  ui_->Answers.push_back(TAnswer::Yes);
  Trigger(form_->New1);
}

// A match between two persons records a playing time but no start. The first New records 0
// seconds. After the switch to Medium, two clock ticks make the second New record 2 seconds.
// Closing the window records a third time.
TEST_F(ScriptedComputerMore, MatchStartAndPlayingTimeAreRecorded) {
  Trigger(form_->Human1);
  ClickPoint(5, 4);
  EXPECT_TRUE(recorder_.Starts.empty());  // a match between two persons
  ui_->Answers.push_back(TAnswer::Yes);
  Trigger(form_->New1);

  Trigger(form_->Medium1);
  gScript = TScript::NothingUntilStopped;
  ClickPoint(5, 4);
  EXPECT_EQ(recorder_.Starts, std::vector<TOpponentKind>{TOpponentKind::Medium});
  // Each call to Timer1Timer adds one second to the match clock.
  form_->Timer1Timer();
  form_->Timer1Timer();
  ui_->Answers.push_back(TAnswer::Yes);
  Trigger(form_->New1);
  EXPECT_EQ(recorder_.Times, (std::vector<int32_t>{0, 2}));
  form_->close();
  EXPECT_EQ(recorder_.Times.size(), 3u);
}

TEST_F(ScriptedComputerMore, EachComputerStepIsAnimatedForHalfASecond) {
  gScript = TScript::StepLeftUntilStopped;
  ClickPoint(5, 4);
  EXPECT_EQ(ui_->SleptMs, 400);  // before the redraw, before the computer starts
  Trigger(form_->Force1);
  WaitForComputer(TLevel::Blind);
  // The one-step move is animated with five sleeps of 100 ms each, on top of the 400 ms slept
  // before the search began.
  EXPECT_EQ(ui_->SleptMs, 400 + 5 * 100);
}

// The first step goes to (5, 4), and the stopped search's step to the left ends on (5, 3). This
// holds even though the move is played while the form is being destroyed.
TEST_F(ScriptedComputerMore, ClosingAfterAForceStillPlaysTheMoveSafely) {
  gScript = TScript::StepLeftUntilStopped;
  ClickPoint(5, 4);
  board_->ForceMove = 1;  // a Force earlier in the match
  form_->close();
  form_.reset();  // the stopped search's move is played inside the wait
  EXPECT_EQ(board_->Ball, (TBall{5, 3}));
}

}  // namespace
}  // namespace gridgoal::test
