// Input that arrives while the match controller is in the middle of a
// handler: its waits process the window's events, so a click, a key or a
// close request made then is handled at once, and must act by the state of
// the match, never be replayed later.
#include <QTest>
#include <utility>

#include "support/gui_fixture.h"

namespace gridgoal::test {
namespace {

class InputMidHandler : public MainFormTest {
 protected:
  // Side 1's next step, to (10, 4), ends its turn two steps from the bottom
  // goal: Blind scores by the bounce on the post (11, 3).
  void LeaveBallNearTheBottomGoal() {
    board_->Ball = {9, 4};
    board_->Visited[9][4] = 1;
    board_->TurnStart = {4, 9};
    board_->MatchNotStarted = 0;
  }
};

TEST_F(InputMidHandler, AClickDuringTheComputersMoveIsIgnoredNotReplayed) {
  // The computer answers the first step at once. In the very last wait of
  // its move, when nothing of the animation is left to process events, a
  // click lands next to where the move ends.
  int sleepsShown = 0;
  bool queued = false;
  ui_->OnSleep = [&] {
    if (form_->Label3->text() != "Look!") return;
    const TPath& path = board_->ComputerPath;
    if (++sleepsShown < 5 * path.Count) return;
    // A step side 1 could make from there once its turn has come.
    for (int d = 0; d < 8 && !queued; ++d) {
      const TBall b = board_->Ball;
      const int row = b.Row + board_->Directions[d].y, col = b.Col + board_->Directions[d].x;
      if (row == 12 || !board_->LegalStep(b.Row, b.Col, d)) continue;
      QueueClick(row, col);
      queued = true;
    }
  };
  ClickPoint(5, 4);
  WaitForComputer(TLevel::Blind);
  ASSERT_TRUE(queued);
  QTest::qWait(1);  // whatever is still queued now reaches the window
  const TPath& path = board_->ComputerPath;
  const TPoint end = path.Steps[path.Count];
  EXPECT_EQ(board_->Ball, (TBall{end.y, end.x}));  // no step of side 1 after it
  EXPECT_EQ(board_->PlayerOneToMove, 1);
  EXPECT_EQ(board_->CurrentPath.Count, 0);
  EXPECT_EQ(board_->MatchSteps, 1 + path.Count);
  EXPECT_EQ(form_->Label6->text(), "Your Turn");
}

TEST_F(InputMidHandler, NewDuringTheWaitBeforeTheComputerStartsIsAsked) {
  ui_->OnSleep = [&] {
    if (form_->Label3->text() == "Thinking...") {
      ui_->OnSleep = nullptr;
      QueueKey(Qt::Key_F2);
    }
  };
  ui_->Answers.push_back(TAnswer::Yes);
  ClickPoint(5, 4);
  // Blind answers at once: let its move wait for the window before anything
  // queued is handled, as it does when the computer is quick.
  for (int i = 0; i < 5000 && !board_->MatchNotStarted && !form_->Opponents().HandOff().Pending();
       ++i)
    QTest::qSleep(1);
  QTest::qWait(1);
  ASSERT_EQ(ui_->Boxes.size(), 1u);
  EXPECT_EQ(ui_->Boxes[0].Text, "Are you sure you want to start a new game?");
  EXPECT_EQ(board_->MatchNotStarted, 1);
  EXPECT_EQ(board_->Ball, (TBall{6, 4}));
  EXPECT_EQ(board_->PlayerOneToMove, 1);
  EXPECT_EQ(form_->Label3->text(), "");
  EXPECT_EQ(form_->Label6->text(), "Your Turn");
  EXPECT_FALSE(form_->Force1->isEnabled());
}

TEST_F(InputMidHandler, ClosingDuringAWinningMoveOpensNoVictoryWindow) {
  LeaveBallNearTheBottomGoal();
  ui_->OnSleep = [&] {
    if (form_->Label3->text() == "Look!") {
      ui_->OnSleep = nullptr;
      QueueClose();
    }
  };
  ClickPoint(10, 4);  // onto a fresh point: the turn ends, Blind scores
  WaitForComputer(TLevel::Blind);
  QTest::qWait(1);
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(board_->Ball.Row, 12);
  EXPECT_TRUE(ui_->Victories.empty());
}

// Clicks and Undo while side 1's turn is being ended: the turn is over, and
// neither may step on or take a step back into it.
TEST_F(InputMidHandler, InputWhileATurnEndsIsIgnored) {
  Trigger(form_->Human1);
  for (const bool undo : {false, true}) {
    ui_->Answers.push_back(TAnswer::Yes);
    Trigger(form_->New1);
    board_->Visited[5][4] = 1;  // a bounce first, so that Undo is enabled
    ClickPoint(5, 4);
    ASSERT_TRUE(form_->Undo1->isEnabled());
    bool queued = false;
    ui_->OnSleep = [&] {
      if (std::exchange(queued, true)) return;
      if (undo)
        QueueKey(Qt::Key_Z, Qt::ControlModifier);
      else
        QueueClick(3, 4);
    };
    ClickPoint(4, 4);  // onto a fresh point: the turn ends
    ui_->OnSleep = nullptr;
    QTest::qWait(1);
    EXPECT_EQ(board_->Ball, (TBall{4, 4})) << (undo ? "Undo" : "click");
    EXPECT_TRUE(board_->Line(5, 4, 4, 4));
    EXPECT_EQ(board_->PlayerTwoToMove, 1);
    EXPECT_EQ(board_->MatchSteps, 2);
    EXPECT_EQ(form_->Label3->text(), "Your Turn");
  }
}

}  // namespace
}  // namespace gridgoal::test
