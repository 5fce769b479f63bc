// The match controller: turns board clicks into steps, ends turns, shows the
// sides' status texts, starts the computer's turn, plays the path it hands
// back and announces the result. It drives the window only through
// IMatchView, so it runs the same under the real window and in tests.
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

// Side 1's and side 2's result colours ($BBGGRR).
constexpr TColor SideOneResultColor = 0xFF0000;
constexpr TColor SideTwoResultColor = 0x0000FF;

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
  virtual void Sleep(int ms) = 0;
  virtual void ProcessMessages() = 0;
  virtual void MessageBeep(TBeep kind) = 0;
  virtual TAnswer AskYesNo(const std::string& text) = 0;
  virtual void ShowVictory(const std::string& text, TColor color) = 0;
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
  virtual void RecordPlayingTime(int32_t seconds) = 0;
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
  void FormCloseQuery();

  // Called from the opponent's finish on the user-interface thread.
  void ApplyComputerPath(TPath path);
  void RedrawPath(const TPath& path, TPoint start);
  void ShowResult(const std::string& text, TColor color);

  void RecordPlayingTime();

 private:
  bool ComputerMode() { return view_.SelectedOpponent() != TOpponentKind::Human; }
  void StartMatch();
  void EnableMatchLocked(bool enabled);
  void DrawStepTo(int trow, int tcol);

  TBoard& board_;
  TPixelBuffer& image_;
  IMatchView& view_;
  IOpponentDriver* opponents_ = nullptr;
  IResultRecorder* recorder_ = nullptr;
};

}  // namespace gridgoal
