// The match controller: turns board clicks into steps, ends turns, shows the
// sides' status texts, starts the computer's turn, plays the path it hands
// back and announces the result. It drives the window only through
// IMatchView, so it runs the same under the real window and in tests.
//
// Waits and events. The waits (200 ms before a turn is redrawn or the
// computer starts, 5 x 100 ms per computer step) process the window's
// events, as do the message processing steps. So a click, a key or a menu
// command can arrive while a handler of the controller is still running,
// and each handler decides by the state whether it acts:
//  * a board click, or Undo, that arrives while a click is being handled or
//    a result is being announced is ignored (clicks during the computer's
//    turn are ignored anyway: side 2 is to move);
//  * New chosen then is not lost: its question comes as soon as the
//    running handler has returned;
//  * once the window is closing, a handler stops at its next wait: no
//    computer turn starts and no result window opens any more.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/board.h"
#include "game/prompts.h"
#include "game/render.h"

namespace gridgoal {

enum class TOpponentKind { Human, Blind, Beginner, Medium };

// The commands whose enabled state follows the match.
enum class TAction { New1, Undo1, Force1, Opponent1, Delete1, Backup1, SelectPlayer1 };

enum class TMouseButton { Left, Right, Middle };

// Who won a match: side 1 (the person at the mouse, attacking the top goal)
// or side 2 (the second person or the computer).
enum class TWinner { SideOne, SideTwo };

// A match's result as the Victory window shows it.
struct TMatchResult {
  TWinner Winner;
  std::string Text;  // "Computer Wins!", "Ann Wins!", "Player 1 Wins!", ...
  TColor Color;      // $BBGGRR: side 1's blue or side 2's red
};

// The result texts and colours: side 2 is "Player 2" or the computer, side 1
// "Player 1" against a person and the player's name against the computer.
TMatchResult MatchResult(TWinner winner, bool computerOpponent, const std::string& playerName);

class IMatchView {
 public:
  virtual ~IMatchView() = default;
  virtual void SetLabel3(const std::string& text) = 0;  // side 2's status
  virtual void SetLabel6(const std::string& text) = 0;  // side 1's status
  virtual std::string Label5Text() = 0;                 // current player's name
  virtual void EnableAction(TAction action, bool enabled) = 0;
  virtual TOpponentKind SelectedOpponent() = 0;
  virtual TStyle SelectedStyle() = 0;
  virtual void StartClock() = 0;  // Timer1 on
  virtual void StopClock() = 0;   // Timer1 off
  virtual void ShowBoard() = 0;   // show Image1 on PaintBox1 at once
  // Waits ms milliseconds, processing the window's events meanwhile.
  virtual void Sleep(int ms) = 0;
  virtual void ProcessMessages() = 0;
  virtual void MessageBeep(TBeep kind) = 0;
  virtual TAnswer AskYesNo(const std::string& text) = 0;
  virtual void ShowVictory(const TMatchResult& result) = 0;
};

// What the controller needs from the computer opponents: starting the
// selected level's turn, Force, and stopping every running search.
class IOpponentDriver {
 public:
  virtual ~IOpponentDriver() = default;
  virtual void StartTurn(TOpponentKind level) = 0;
  virtual void ForceAll() = 0;
  virtual void StopAll() = 0;
};

// Match start and playing time, recorded in the current player's profile.
class IResultRecorder {
 public:
  virtual ~IResultRecorder() = default;
  virtual void RecordMatchStart(TOpponentKind level) = 0;
  // False when there was nobody to add the seconds to; they then stay in
  // MatchSeconds.
  virtual bool RecordPlayingTime(int32_t seconds) = 0;
};

class TMatch {
 public:
  TMatch(TBoard& board, TPixelBuffer& image, IMatchView& view);

  void SetOpponents(IOpponentDriver* opponents) { opponents_ = opponents; }
  void SetRecorder(IResultRecorder* recorder) { recorder_ = recorder; }

  TBoard& Board() { return board_; }
  TPixelBuffer& Image1() { return image_; }

  // NewGame with the empty pitch drawn and the clock stopped.
  void NewGame();

  void PaintBox1MouseDown(TMouseButton button, int x, int y);
  void New1Execute();
  void Undo1Execute();
  void Force1Execute();
  void Timer1Timer();
  // The window is asked to close: the match time is recorded, and from here
  // on no handler starts a computer turn or opens a result window.
  void FormCloseQuery();
  bool Closing() const { return closing_; }

  // Called from the opponent's finish on the user-interface thread.
  void ApplyComputerPath(const TPath& path);
  void RedrawPath(const TPath& path, TPoint start);
  // The end of a match decided by the computer's move: window messages are
  // processed, then the result is shown.
  void AnnounceComputerResult(TWinner winner);

  // The Victory window with the result; the match-locked commands come back.
  void ShowResult(const TMatchResult& result);

  void RecordPlayingTime();

 private:
  // Held while a handler that waits runs; see the header comment.
  class TBusy {
   public:
    explicit TBusy(TMatch& match) : match_(match) { ++match_.busy_; }
    ~TBusy() { --match_.busy_; }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

   private:
    TMatch& match_;
  };

  bool ComputerMode() { return view_.SelectedOpponent() != TOpponentKind::Human; }
  void HandleClick(TMouseButton button, int x, int y);
  void ScoreByClick();
  void EndHumanTurn();
  void StartMatch();
  void EnableMatchLocked(bool enabled);
  void DrawStepTo(int trow, int tcol);
  // Runs a New that was chosen while a handler was busy, once none is.
  void RunDeferredNew();
  // New's work after its question was answered Yes.
  void StartNewGame();

  TBoard& board_;
  TPixelBuffer& image_;
  IMatchView& view_;
  IOpponentDriver* opponents_ = nullptr;
  IResultRecorder* recorder_ = nullptr;
  int busy_ = 0;
  bool newDeferred_ = false;
  bool closing_ = false;
};

}  // namespace gridgoal
