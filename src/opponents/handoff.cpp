#include "opponents/handoff.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace gridgoal {

THandOff::THandOff() : ui_(std::this_thread::get_id()) {}

THandOff::~THandOff() {
  // Every worker ends before the hand-off it uses; a routine still queued
  // here would leave its worker blocked for ever.
  assert(queue_.empty());
}

void THandOff::SetWakeUp(std::function<void()> wakeUp) {
  std::lock_guard lock(mutex_);
  wakeUp_ = std::move(wakeUp);
}

bool THandOff::Pending() const {
  std::lock_guard lock(mutex_);
  return !queue_.empty();
}

void THandOff::Synchronize(TThread* caller, const std::function<void()>& fn) {
  if (OnUiThread()) {
    fn();
    return;
  }
  TRequest request{&fn, caller, nullptr, false};
  std::function<void()> wakeUp;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(&request);
    wakeUp = wakeUp_;
  }
  uiWakes_.notify_all();
  if (wakeUp) wakeUp();
  {
    std::unique_lock lock(mutex_);
    workerWakes_.wait(lock, [&] { return request.Done; });
  }
  if (request.Error) std::rethrow_exception(request.Error);
}

void THandOff::Run(TRequest& request) {
  // The count lets a wait issued from inside the routine (a nested event
  // loop) see that this worker cannot end before the routine returns.
  TThread* caller = request.Caller;
  ++caller->handOffsRunning_;
  try {
    (*request.Fn)();
  } catch (...) {
    request.Error = std::current_exception();
  }
  --caller->handOffsRunning_;
  {
    std::lock_guard lock(mutex_);
    request.Done = true;  // the worker may free `request` from here on
  }
  workerWakes_.notify_all();
}

bool THandOff::ServePending() {
  assert(OnUiThread());
  if (!OnUiThread()) return false;
  bool any = false;
  for (;;) {
    TRequest* request;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return any;
      request = queue_.front();
      queue_.pop_front();
    }
    Run(*request);
    any = true;
  }
}

void THandOff::ServeUntilFinished(const TThread& thread) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!queue_.empty()) {
      TRequest* request = queue_.front();
      queue_.pop_front();
      lock.unlock();
      Run(*request);
      lock.lock();
      continue;
    }
    if (thread.finished_) return;
    uiWakes_.wait(lock);
  }
}

void THandOff::MarkFinished(TThread& thread) {
  {
    std::lock_guard lock(mutex_);
    thread.finished_ = true;
  }
  uiWakes_.notify_all();
}

bool THandOff::IsFinished(const TThread& thread) const {
  std::lock_guard lock(mutex_);
  return thread.finished_;
}

TThread::TThread(THandOff& handOff, bool createSuspended)
    : handOff_(handOff), createSuspended_(createSuspended) {}

TThread::~TThread() { BeforeDestruction(); }

void TThread::AfterConstruction() {
  if (!createSuspended_) Start();
}

void TThread::BeforeDestruction() {
  Terminate();
  if (!WaitFor()) {
    std::fputs("gridgoal: a worker thread object was freed from inside its own hand-off\n",
               stderr);
    std::abort();
  }
}

void TThread::Start() {
  if (started_ || Terminated()) return;
  started_ = true;
  thread_ = std::thread([this] { Body(); });
}

void TThread::Body() {
  try {
    // Start refuses an object whose termination was requested before it
    // was started, so a placeholder never runs. Once started, the body
    // always runs: a Force or New that arrives before the new thread has
    // got going must still see the turn finished or handed back.
    Execute();
  } catch (...) {
    fatal_ = std::current_exception();
  }
  handOff_.MarkFinished(*this);
}

bool TThread::Finished() const { return handOff_.IsFinished(*this); }

bool TThread::WaitFor() {
  if (!started_ || joined_) return true;
  if (handOff_.OnUiThread()) {
    if (handOffsRunning_ > 0) return false;
    handOff_.ServeUntilFinished(*this);
    // A routine served meanwhile may have waited for this thread too.
    if (joined_) return true;
  }
  thread_.join();
  joined_ = true;
  return true;
}

}  // namespace gridgoal
