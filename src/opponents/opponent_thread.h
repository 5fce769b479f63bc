// The computer levels as threads: each computer turn runs one object of the
// selected level, which searches the shared board on its own thread, hands
// its move to the user-interface thread (FinishMove) and passes the turn
// back. TOpponents holds the three objects the way the main window does.
//
// How a turn ends, and why the last board writes happen on the UI thread:
// the side flags, CurrentPath.Count, MoveFound and TurnStart are set right
// after FinishMove, inside the same hand-off, so the user-interface thread
// never sees a move that has been played but not yet handed back, and a
// click can never slip in between (it would otherwise race with those
// writes and could lose the steps of the human's new turn).
//
// Reentrancy (see also handoff.h). FinishMove runs nested event loops (the
// step animation, the message processing before the result, the modal
// Victory window). From inside them:
//  * New (StopAll) and freeing an object at a new turn cannot wait for the
//    worker whose FinishMove is below on the stack. That worker is past its
//    search; it is asked to stop and marked abandoned: the rest of its
//    FinishMove draws and announces nothing, the turn is not handed back
//    (the board has been, or is about to be, reset), and the object is
//    freed at the next StartTurn, StopAll or destruction.
//  * Destroying TOpponents itself from inside a hand-off is a programming
//    error and aborts (the running routine belongs to it).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/match.h"
#include "opponents/handoff.h"
#include "opponents/search.h"

namespace gridgoal {

// What FinishMove needs from the main window. Called on the UI thread only.
class IMatchHost {
 public:
  virtual ~IMatchHost() = default;
  // Plays the path or gives up when MoveFound is 0.
  virtual void ApplyComputerPath(const TPath& path) = 0;
  virtual void RedrawPath(const TPath& path, TPoint start) = 0;
  // The move decided the match: announces the winner.
  virtual void AnnounceResult(TWinner winner) = 0;
};

// The levels' search (RunSearch in the program; tests may inject another).
using TSearchFunction =
    std::function<void(TLevel level, TBoard& board, const std::atomic<bool>& terminated,
                       TBlindFallback* fallback, TSearchStats* stats)>;

struct TOpponentContext {
  TBoard& Board;
  IMatchHost& Host;
  THandOff& HandOff;
  TSearchFunction Search = RunSearch;
};

// What the three levels share. The level classes below add only what
// differs (Blind's first-path fallback).
class TOpponentThread : public TThread {
 public:
  TLevel Level() const { return level_; }

  // The board will be reset or discarded: if this object's FinishMove is
  // running, the turn is not handed back when it returns. UI thread only.
  void Abandon() { abandoned_ = true; }
  bool Abandoned() const { return abandoned_; }

 protected:
  TOpponentThread(TLevel level, const TOpponentContext& context, bool createSuspended);

  // The thread body: search, then the move and the turn handed back.
  void Execute() final;
  // The search of the computer's move from the ball: resets the search
  // state, searches and leaves the choice in ComputerPath and MoveFound,
  // every temporary mark undone.
  virtual void SearchMove();
  // On the UI thread: plays ComputerPath, redraws it and announces a result.
  virtual void FinishMove();

  TBoard& board_;
  IMatchHost& host_;
  const TSearchFunction search_;

 private:
  void HandTurnBack();

  const TLevel level_;
  bool abandoned_ = false;  // UI thread only
};

class TBlindOpponent final : public TOpponentThread {
 public:
  TBlindOpponent(const TOpponentContext& context, bool createSuspended);
  ~TBlindOpponent() override;

 protected:
  void SearchMove() override;
  void FinishMove() override;

 private:
  TBlindFallback fallback_;  // FirstPath, FirstPathFound
};

class TBeginnerOpponent final : public TOpponentThread {
 public:
  TBeginnerOpponent(const TOpponentContext& context, bool createSuspended);
  ~TBeginnerOpponent() override;
};

class TMediumOpponent final : public TOpponentThread {
 public:
  TMediumOpponent(const TOpponentContext& context, bool createSuspended);
  ~TMediumOpponent() override;
};

std::unique_ptr<TOpponentThread> CreateOpponent(TLevel level, const TOpponentContext& context,
                                                bool createSuspended);

// The main window's three opponent objects. Create it on the UI thread: its
// hand-off serves that thread. Every member is for the UI thread.
class TOpponents final : public IOpponentDriver {
 public:
  // The three placeholders, created suspended; they never run.
  TOpponents(TBoard& board, IMatchHost& host, TSearchFunction search = RunSearch);
  // Frees the three objects: each still running is asked to stop and
  // waited for, hand-offs served meanwhile.
  ~TOpponents() override;

  // Set the wake-up callback here and call ServePending when it fires.
  THandOff& HandOff() { return handOff_; }

  // A computer turn: frees the previous object of the level (asking it to
  // stop and waiting, hand-offs served) and starts a new one.
  void StartTurn(TLevel level);
  // The controller's entry: Human starts nothing.
  void StartTurn(TOpponentKind kind) override;
  // Force: ForceMove := 1, and each object that is not suspended is asked
  // to stop, without waiting.
  void ForceAll() override;
  // New and closing: each object that is not suspended is asked to stop and
  // waited for, hand-offs served meanwhile.
  void StopAll() override;

  TOpponentThread& Object(TLevel level) { return *objects_[Index(level)]; }

 private:
  static int Index(TLevel level) { return static_cast<int>(level); }
  TOpponentContext Context() { return {board_, host_, handOff_, search_}; }
  // Asks the object to stop and waits; when its hand-off is running below
  // on the stack it is abandoned instead and kept until it can be freed.
  void Release(const std::shared_ptr<TOpponentThread>& object);
  void FreeRetired();

  // The hand-off comes first so that it outlives every object. The objects
  // are shared only so that a wait can keep its object alive while the
  // routines it serves call back into TOpponents.
  THandOff handOff_;
  TBoard& board_;
  IMatchHost& host_;
  TSearchFunction search_;
  std::shared_ptr<TOpponentThread> objects_[3];
  std::vector<std::shared_ptr<TOpponentThread>> retired_;
};

}  // namespace gridgoal
