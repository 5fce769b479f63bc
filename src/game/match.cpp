/*
 * Runs a match on the shared board. It turns clicks into steps, ends turns, hands them to the
 * computer opponents, plays their paths back with animation and announces the winner, drawing into
 * the pixel image and leaving labels, actions, clock and dialogs to the view. Click handling, New
 * and result announcements run inside TBusy scopes; while busy_ is above zero, clicks and Undo are
 * ignored and New is deferred until those scopes have closed. After the waits in these paths,
 * closing_ is checked, so a window that is closing stops the handling.
 */
#include "game/match.h"

namespace gridgoal {

namespace {

constexpr const char* kYourTurn = "Your Turn";

bool IsGoalPoint(int row, int col) { return (row == 0 || row == 12) && IsGoalColumn(col); }

}  // namespace

// Side two is named Computer against the computer and side one by playerName; each side has its
// own colour, as $BBGGRR.
TMatchResult MatchResult(TWinner winner, bool computerOpponent, const std::string& playerName) {
  if (winner == TWinner::SideTwo)
    return {winner, computerOpponent ? "Computer Wins!" : "Player 2 Wins!", 0x0000FF};
  return {winner, computerOpponent ? playerName + " Wins!" : "Player 1 Wins!", 0xFF0000};
}

TMatch::TMatch(TBoard& board, TPixelBuffer& image, IMatchView& view)
    : board_(board), image_(image), view_(view) {}

void TMatch::NewGame() {
  board_.NewGame(view_.SelectedStyle());
  DrawPitch(image_);
  view_.StopClock();
}

void TMatch::EnableMatchLocked(bool enabled) {
  for (TAction a : {TAction::Opponent1, TAction::Delete1, TAction::Backup1, TAction::SelectPlayer1})
    view_.EnableAction(a, enabled);
}

// Called on the first step or on the first-move pass, as MatchNotStarted is cleared here; the
// start is recorded only against the computer and when there is a recorder.
void TMatch::StartMatch() {
  board_.MatchNotStarted = 0;
  EnableMatchLocked(false);
  if (ComputerMode() && recorder_) recorder_->RecordMatchStart(view_.SelectedOpponent());
  board_.MatchSeconds = 0;
  view_.StartClock();
}

void TMatch::DrawStepTo(int trow, int tcol) {
  DrawStep(image_, board_, trow, tcol);
  view_.ShowBoard();
}

void TMatch::RunDeferredNew() {
  if (busy_ > 0 || !newDeferred_ || closing_) return;
  newDeferred_ = false;
  New1Execute();
}

void TMatch::PaintBox1MouseDown(TMouseButton button, int x, int y) {
  // A click that arrives while another is still being handled (during its
  // waits) or while a result is announced is ignored, never replayed.
  if (busy_ > 0 || closing_) return;
  {
    TBusy busy(*this);
    HandleClick(button, x, y);
  }
  // The busy scope has closed before this point; otherwise the deferred New would still see busy_
  // above zero and would not run.
  RunDeferredNew();
}

void TMatch::HandleClick(TMouseButton button, int x, int y) {
  // Player one may always click; player two may click only when both sides are human.
  const bool sideMayClick = board_.PlayerOneToMove || (board_.PlayerTwoToMove && !ComputerMode());
  if (sideMayClick && !board_.GameOver && button == TMouseButton::Left && x >= 8 && x <= 224 &&
      y >= 11 && y <= 311) {
    const int row = RowFromY(y);
    const int col = ColFromX(x);
    for (int d = 0; d < 8; ++d) {
      // Directions[8] holds each candidate neighbour, column first, for comparison with the
      // clicked point.
      TPoint& candidate = board_.Directions[8];
      candidate = {board_.Ball.Col + board_.Directions[d].x,
                   board_.Ball.Row + board_.Directions[d].y};
      if (candidate.x != col || candidate.y != row) continue;
      if (!board_.LegalStep(board_.Ball.Row, board_.Ball.Col, d)) continue;

      if (board_.MatchNotStarted) StartMatch();
      // Drawn before HumanStep, so the drawing sees the ball still at the step's start.
      DrawStepTo(row, col);
      board_.HumanStep(row, col);
      view_.EnableAction(TAction::Undo1, true);

      if (IsGoalPoint(board_.Ball.Row, board_.Ball.Col)) {
        ScoreByClick();
        return;
      }
    }
    // Any other accepted click in the first turn passes the first move.
    if (board_.MatchNotStarted) {
      board_.TurnEnds = 1;
      board_.OpeningChoices = 8;
      StartMatch();
    }
  }
  // Also reached by rejected clicks; TurnEnds is set only by a step onto an untouched point or by
  // the first-move pass.
  if (board_.TurnEnds) EndHumanTurn();
}

void TMatch::ScoreByClick() {
  board_.GameOver = 1;
  const bool bottom = board_.Ball.Row == 12;
  view_.Sleep(200);
  if (closing_) return;
  RedrawPath(board_.CurrentPath, board_.TurnStart);
  view_.EnableAction(TAction::Undo1, false);
  if (bottom) {
    view_.SetLabel3("Yes!");
    view_.SetLabel6("");
  } else {
    view_.SetLabel6("Yes!");
    view_.SetLabel3("");
  }
  view_.ProcessMessages();
  if (closing_) return;
  ShowResult(MatchResult(bottom ? TWinner::SideTwo : TWinner::SideOne, ComputerMode(),
                         view_.Label5Text()));
}

void TMatch::EndHumanTurn() {
  view_.Sleep(200);
  if (closing_) return;
  // The turn's path is redrawn before EndTurn, which clears Count and moves TurnStart to the ball.
  RedrawPath(board_.CurrentPath, board_.TurnStart);
  board_.EndTurn();
  view_.EnableAction(TAction::Undo1, false);
  if (board_.PlayerOneToMove) {
    view_.SetLabel3("");
    view_.SetLabel6(kYourTurn);
  } else {
    view_.SetLabel6("");
  }
  if (ComputerMode()) {
    view_.SetLabel3("Thinking...");
    view_.Sleep(200);
    if (closing_) return;
    // After EndTurn in computer mode it is the computer's turn: opponents_ starts its search, and
    // Force becomes available.
    if (opponents_) opponents_->StartTurn(view_.SelectedOpponent());
    view_.EnableAction(TAction::Force1, true);
  } else if (board_.PlayerTwoToMove) {
    view_.SetLabel3(kYourTurn);
  }
}

void TMatch::New1Execute() {
  // Chosen while a click or a result is still being handled: asked as soon
  // as that is over, so the choice is neither lost nor mixed into it.
  if (busy_ > 0) {
    newDeferred_ = true;
    return;
  }
  if (closing_) return;
  TBusy busy(*this);  // a second New meanwhile is the same New
  newDeferred_ = false;
  view_.MessageBeep(TBeep::Question);
  if (view_.AskYesNo("Are you sure you want to start a new game?") != TAnswer::Yes) return;
  if (closing_) return;
  StartNewGame();
}

void TMatch::StartNewGame() {
  // The opponents stop first, and the playing time is recorded before NewGame zeroes MatchSeconds.
  if (opponents_) opponents_->StopAll();
  RecordPlayingTime();
  view_.SetLabel3("");
  view_.SetLabel6(kYourTurn);
  EnableMatchLocked(true);
  view_.EnableAction(TAction::Undo1, false);
  view_.EnableAction(TAction::Force1, false);
  NewGame();
  view_.ShowBoard();
  newDeferred_ = false;  // a New chosen during the wait above is this one
}

void TMatch::Undo1Execute() {
  if (busy_ > 0) return;  // the turn is being ended or the match announced
  TPath& path = board_.CurrentPath;
  if (path.Count <= 0) return;
  // The previous point is taken before UndoStep lowers Count: with Count 2, the segment from the
  // ball back to Steps[1] is erased; with Count 1, the one back to Head.
  const TPoint previous = path.Count == 1 ? path.Head : path.Steps[path.Count - 1];
  EraseStep(image_, board_.Ball, previous);
  board_.UndoStep();
  view_.ShowBoard();
  if (path.Count == 0) view_.EnableAction(TAction::Undo1, false);
}

void TMatch::Force1Execute() {
  if (opponents_)
    opponents_->ForceAll();
  else
    board_.ForceMove = 1;
}

void TMatch::Timer1Timer() { ++board_.MatchSeconds; }

void TMatch::RecordPlayingTime() {
  view_.StopClock();
  // The seconds are cleared only when there is no recorder or it reports success; otherwise they
  // stay for the next attempt.
  if (!recorder_ || recorder_->RecordPlayingTime(board_.MatchSeconds)) board_.MatchSeconds = 0;
}

void TMatch::FormCloseQuery() {
  closing_ = true;
  RecordPlayingTime();
}

void TMatch::ApplyComputerPath(const TPath& path) {
  view_.EnableAction(TAction::Force1, false);
  // With no move found the computer gives up and the match ends without a path being played.
  if (!board_.MoveFound) {
    view_.SetLabel3("I Give Up!");
    board_.GameOver = 1;
    return;
  }
  view_.EnableAction(TAction::New1, false);
  view_.SetLabel3("Look!");
  view_.ProcessMessages();
  board_.ApplyPath(path, [this](TPoint from, TPoint to) {
    DrawStep(image_, board_, from, to);
    view_.ShowBoard();
    for (int i = 0; i < 5; ++i) {
      view_.ProcessMessages();
      view_.Sleep(100);
    }
  });
  view_.SetLabel3("");
  // The label that is set depends on path.Head: row 12 in a goal column, row 0 in a goal column,
  // or neither.
  if (path.Head.y == 12 && IsGoalColumn(path.Head.x))
    view_.SetLabel3("Yes!");
  else if (path.Head.y == 0 && IsGoalColumn(path.Head.x))
    view_.SetLabel3(":(");
  else
    view_.SetLabel6(kYourTurn);
  view_.EnableAction(TAction::New1, true);
}

void TMatch::RedrawPath(const TPath& path, TPoint start) {
  gridgoal::RedrawPath(image_, board_, path, start);
  view_.ShowBoard();
}

void TMatch::AnnounceComputerResult(TWinner winner) {
  {
    TBusy busy(*this);
    view_.ProcessMessages();
    // Messages are processed inside the busy scope, so clicks that arrive now are dropped rather
    // than handled.
    if (!closing_) ShowResult(MatchResult(winner, /*computerOpponent=*/true, view_.Label5Text()));
  }
  RunDeferredNew();
}

void TMatch::ShowResult(const TMatchResult& result) {
  {
    TBusy busy(*this);
    view_.StopClock();
    view_.Sleep(200);
    // A window that is closing shows no result any more.
    if (!closing_) view_.ShowVictory(result);
    EnableMatchLocked(true);
    view_.EnableAction(TAction::Undo1, false);
    view_.EnableAction(TAction::Force1, false);
  }
  // When ShowResult runs inside an outer busy scope, as it does from a click, this does nothing,
  // and the outer caller runs the deferred New once its own scope has closed.
  RunDeferredNew();
}

}  // namespace gridgoal
