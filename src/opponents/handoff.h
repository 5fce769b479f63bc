// A worker thread with a termination flag, and the synchronous hand-off by
// which it runs a routine on the user-interface thread. No Qt here: the
// window only has to call THandOff::ServePending when the wake-up callback
// asks it to.
//
// Rules this pair keeps (the "UI thread" is the thread that created the
// THandOff):
//
//  * Synchronize(fn) on a worker queues fn, calls the wake-up callback and
//    blocks until the UI thread has run fn. On the UI thread it runs fn at
//    once.
//  * The UI thread runs queued routines in ServePending, and also inside
//    TThread::WaitFor: a wait for a worker keeps serving every queued
//    routine until that worker has ended, so a worker blocked in a hand-off
//    can never deadlock the wait.
//  * A routine may run nested event loops (message processing, modal
//    windows), and a wait may be issued from inside them. Waiting there for
//    the very worker whose routine is running below on the stack cannot
//    succeed (that worker cannot end before its routine returns), so such a
//    WaitFor returns false at once instead of blocking; the caller decides
//    what to do with a worker it could not wait for. Waits for any other
//    worker, and other hand-offs, are served normally inside the nesting.
//  * A thread object must never be destroyed from inside its own hand-off
//    (the routine is a member of it): the destructor aborts the program
//    with a message rather than free memory that is still running.
//
// Start, WaitFor and destruction belong to the owner (the UI thread in the
// program); Terminate and Terminated may be used from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace gridgoal {

class TThread;

class THandOff {
 public:
  // The calling thread becomes the UI thread.
  THandOff();
  ~THandOff();
  THandOff(const THandOff&) = delete;
  THandOff& operator=(const THandOff&) = delete;

  // Called on the worker's thread each time a routine is queued, so that the
  // UI thread's event loop can be told to call ServePending soon. It must not
  // block and must be safe to call from any thread. Set it before starting
  // workers; it may be empty (then only ServePending and WaitFor serve).
  void SetWakeUp(std::function<void()> wakeUp);

  bool OnUiThread() const { return std::this_thread::get_id() == ui_; }

  // UI thread: runs every routine queued so far (and any queued while they
  // run). Reentrant: a routine may itself call ServePending. Returns
  // whether anything ran.
  bool ServePending();

  // Any thread: is a routine waiting to be served?
  bool Pending() const;

 private:
  friend class TThread;

  struct TRequest {
    const std::function<void()>* Fn;
    TThread* Caller;
    std::exception_ptr Error;
    bool Done = false;
  };

  void Synchronize(TThread* caller, const std::function<void()>& fn);
  void Run(TRequest& request);
  // UI thread: serves hand-offs until `thread` has ended.
  void ServeUntilFinished(const TThread& thread);
  void MarkFinished(TThread& thread);
  bool IsFinished(const TThread& thread) const;

  std::thread::id ui_;
  mutable std::mutex mutex_;
  std::condition_variable uiWakes_;      // something queued, or a worker ended
  std::condition_variable workerWakes_;  // a request has been served
  std::deque<TRequest*> queue_;
  std::function<void()> wakeUp_;
};

class TThread {
 public:
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Starts a suspended object. Does nothing once started, or when
  // termination was requested before the start: such an object never runs
  // its body.
  void Start();

  // Requests termination. The body polls Terminated() and returns early.
  void Terminate() noexcept { terminated_.store(true, std::memory_order_release); }
  bool Terminated() const noexcept { return terminated_.load(std::memory_order_acquire); }
  // The flag itself, for a search that polls it at every node.
  const std::atomic<bool>& TerminatedFlag() const noexcept { return terminated_; }

  // Created suspended and never started.
  bool Suspended() const { return !started_; }
  // Started, and the body has returned. Any thread.
  bool Finished() const;

  // The object never frees itself: its owner frees it, after the end of the
  // thread (the destructor waits).
  static constexpr bool FreeOnTerminate() { return false; }

  // Waits until the thread has ended. On the UI thread the wait serves
  // hand-offs meanwhile. Returns false without waiting only when called on
  // the UI thread from inside this thread's own hand-off, which would
  // otherwise never return; true once the thread has ended (or never ran).
  bool WaitFor();

  // An exception that escaped the body (including one thrown by a routine
  // it handed off); empty when the body ended normally. Read after WaitFor.
  std::exception_ptr FatalException() const { return fatal_; }

 protected:
  TThread(THandOff& handOff, bool createSuspended);

  // The thread body.
  virtual void Execute() = 0;

  // Runs fn on the UI thread and returns when it has run; an exception
  // thrown by fn is rethrown here.
  void Synchronize(const std::function<void()>& fn) { handOff_.Synchronize(this, fn); }

  // The last statement of the most derived constructor: starts the thread
  // unless the object was created suspended. (The body is virtual, so the
  // thread may only start once the object is complete.)
  void AfterConstruction();
  // The first statement of the most derived destructor: requests
  // termination and waits, while the object is still complete.
  void BeforeDestruction();

  THandOff& HandOff() const { return handOff_; }

 private:
  friend class THandOff;
  void Body();

  THandOff& handOff_;
  std::atomic<bool> terminated_{false};
  const bool createSuspended_;
  bool started_ = false;     // owner thread only
  bool joined_ = false;      // owner thread only
  int handOffsRunning_ = 0;  // UI thread only: this thread's hand-offs on the UI stack
  bool finished_ = false;    // guarded by handOff_.mutex_
  std::exception_ptr fatal_;
  std::thread thread_;
};

}  // namespace gridgoal
