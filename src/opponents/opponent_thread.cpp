#include "opponents/opponent_thread.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace gridgoal {

TOpponentThread::TOpponentThread(TLevel level, const TOpponentContext& context,
                                 bool createSuspended)
    : TThread(context.HandOff, createSuspended),
      board_(context.Board),
      host_(context.Host),
      search_(context.Search),
      level_(level) {}

void TOpponentThread::Execute() {
  SearchMove();
  board_.TurnStart = {board_.Ball.Col, board_.Ball.Row};

  // A search stopped by New or by closing is discarded, unless the user has
  // forced a move in this match. Either way the turn is handed back on the
  // UI thread, right after the finish.
  const bool stopped = Terminated();
  Synchronize([this, stopped] {
    std::exception_ptr error;
    if (!stopped || board_.ForceMove) {
      try {
        FinishMove();
      } catch (...) {
        error = std::current_exception();  // the turn still goes back
      }
    }
    if (!abandoned_) HandTurnBack();
    if (error) std::rethrow_exception(error);
  });
}

void TOpponentThread::SearchMove() {
  search_(level_, board_, TerminatedFlag(), nullptr, nullptr);
}

void TOpponentThread::FinishMove() {
  host_.ApplyComputerPath(board_.ComputerPath);
  if (abandoned_) return;  // New ran inside the animation's message loop
  host_.RedrawPath(board_.ComputerPath, board_.TurnStart);
  if (board_.GameOver && !Terminated())
    host_.AnnounceResult(board_.MoveFound ? TWinner::SideTwo : TWinner::SideOne);
}

void TOpponentThread::HandTurnBack() { board_.EndTurn(); }

TBlindOpponent::TBlindOpponent(const TOpponentContext& context, bool createSuspended)
    : TOpponentThread(TLevel::Blind, context, createSuspended) {
  AfterConstruction();
}

TBlindOpponent::~TBlindOpponent() { BeforeDestruction(); }

void TBlindOpponent::SearchMove() {
  search_(TLevel::Blind, board_, TerminatedFlag(), &fallback_, nullptr);
}

void TBlindOpponent::FinishMove() {
  if (!board_.MoveFound && fallback_.FirstPathFound) {
    board_.ComputerPath = fallback_.FirstPath;
    board_.MoveFound = 1;
  }
  TOpponentThread::FinishMove();
}

TBeginnerOpponent::TBeginnerOpponent(const TOpponentContext& context, bool createSuspended)
    : TOpponentThread(TLevel::Beginner, context, createSuspended) {
  AfterConstruction();
}

TBeginnerOpponent::~TBeginnerOpponent() { BeforeDestruction(); }

TMediumOpponent::TMediumOpponent(const TOpponentContext& context, bool createSuspended)
    : TOpponentThread(TLevel::Medium, context, createSuspended) {
  AfterConstruction();
}

TMediumOpponent::~TMediumOpponent() { BeforeDestruction(); }

std::unique_ptr<TOpponentThread> CreateOpponent(TLevel level, const TOpponentContext& context,
                                                bool createSuspended) {
  switch (level) {
    case TLevel::Blind:
      return std::make_unique<TBlindOpponent>(context, createSuspended);
    case TLevel::Beginner:
      return std::make_unique<TBeginnerOpponent>(context, createSuspended);
    case TLevel::Medium:
      break;
  }
  return std::make_unique<TMediumOpponent>(context, createSuspended);
}

TOpponents::TOpponents(TBoard& board, IMatchHost& host, TSearchFunction search)
    : board_(board), host_(host), search_(std::move(search)) {
  for (TLevel level : {TLevel::Blind, TLevel::Beginner, TLevel::Medium})
    objects_[Index(level)] = CreateOpponent(level, Context(), /*createSuspended=*/true);
}

TOpponents::~TOpponents() {
  StopAll();
  // What is left in retired_ is an object whose hand-off is still running
  // below on the stack; its own destructor refuses that loudly.
}

void TOpponents::Release(const std::shared_ptr<TOpponentThread>& object) {
  object->Terminate();
  if (object->WaitFor()) return;
  object->Abandon();
  if (std::find(retired_.begin(), retired_.end(), object) == retired_.end())
    retired_.push_back(object);
}

void TOpponents::FreeRetired() {
  // A copy: the waits serve hand-offs, which may call back in here.
  const std::vector<std::shared_ptr<TOpponentThread>> retired = retired_;
  for (const auto& object : retired)
    if (object->WaitFor()) std::erase(retired_, object);
}

void TOpponents::StartTurn(TLevel level) {
  FreeRetired();
  const int i = Index(level);
  const std::shared_ptr<TOpponentThread> previous = objects_[i];
  Release(previous);
  // A routine served during the wait may have started a newer turn of this
  // level (after a New inside it); this older request is then out of date.
  if (objects_[i] != previous) return;
  objects_[i] = CreateOpponent(level, Context(), /*createSuspended=*/false);
}

void TOpponents::StartTurn(TOpponentKind kind) {
  switch (kind) {
    case TOpponentKind::Human:
      return;
    case TOpponentKind::Blind:
      return StartTurn(TLevel::Blind);
    case TOpponentKind::Beginner:
      return StartTurn(TLevel::Beginner);
    case TOpponentKind::Medium:
      return StartTurn(TLevel::Medium);
  }
}

void TOpponents::ForceAll() {
  board_.ForceMove = 1;
  for (const auto& object : objects_)
    if (!object->Suspended()) object->Terminate();
}

void TOpponents::StopAll() {
  FreeRetired();
  for (int i = 0; i < 3; ++i) {
    const std::shared_ptr<TOpponentThread> object = objects_[i];  // kept alive through the wait
    if (!object->Suspended()) Release(object);
  }
}

}  // namespace gridgoal
