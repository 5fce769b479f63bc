// The worker thread and its synchronous hand-off, without any opponent.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "opponents/handoff.h"

namespace gridgoal {
namespace {

using namespace std::chrono_literals;

// A thread whose body is a lambda; the lambda gets the thread itself.
class TLambdaThread final : public TThread {
 public:
  TLambdaThread(THandOff& handOff, bool createSuspended, std::function<void(TLambdaThread&)> body)
      : TThread(handOff, createSuspended), body_(std::move(body)) {
    AfterConstruction();
  }
  ~TLambdaThread() override { BeforeDestruction(); }

  void Handoff(const std::function<void()>& fn) { Synchronize(fn); }

 protected:
  void Execute() override { body_(*this); }

 private:
  std::function<void(TLambdaThread&)> body_;
};

// The test's own thread plays the user-interface thread.
struct HandOffTest : ::testing::Test {
  THandOff handOff;
  std::mutex mutex;
  std::condition_variable woken;
  int wakeUps = 0;
  std::atomic<bool> wakeUpOnUiThread{false};

  HandOffTest() {
    handOff.SetWakeUp([this] {
      if (handOff.OnUiThread()) wakeUpOnUiThread = true;
      std::lock_guard lock(mutex);
      ++wakeUps;
      woken.notify_all();
    });
  }

  // What the window's event loop does: serve when woken.
  void ServeOnce() {
    std::unique_lock lock(mutex);
    woken.wait_for(lock, 20ms, [&] { return handOff.Pending(); });
    lock.unlock();
    handOff.ServePending();
  }
};

TEST_F(HandOffTest, SuspendedObjectNeverRunsItsBody) {
  std::atomic<int> runs{0};
  {
    TLambdaThread thread(handOff, true, [&](TLambdaThread&) { ++runs; });
    EXPECT_TRUE(thread.Suspended());
    EXPECT_FALSE(thread.Finished());
    EXPECT_TRUE(thread.WaitFor());  // nothing to wait for
  }
  {
    // Termination requested before the start: the start does nothing.
    TLambdaThread thread(handOff, true, [&](TLambdaThread&) { ++runs; });
    thread.Terminate();
    thread.Start();
    EXPECT_TRUE(thread.Suspended());
  }
  EXPECT_EQ(runs, 0);
}

TEST_F(HandOffTest, StartedObjectRunsOnItsOwnThread) {
  std::thread::id bodyThread;
  TLambdaThread thread(handOff, true, [&](TLambdaThread&) { bodyThread = std::this_thread::get_id(); });
  thread.Start();
  EXPECT_FALSE(thread.Suspended());
  EXPECT_TRUE(thread.WaitFor());
  EXPECT_TRUE(thread.Finished());
  EXPECT_NE(bodyThread, std::this_thread::get_id());
  EXPECT_EQ(thread.FatalException(), nullptr);
}

TEST_F(HandOffTest, HandOffRunsOnUiThreadWhileWorkerWaits) {
  int value = 0;  // touched by both threads, ordered by the hand-off alone
  std::thread::id ranOn;
  std::atomic<bool> afterHandOff{false};
  bool workerWaited = false;
  TLambdaThread thread(handOff, false, [&](TLambdaThread& self) {
    value = 1;
    self.Handoff([&] {
      ranOn = std::this_thread::get_id();
      workerWaited = !afterHandOff;
      value *= 10;
    });
    afterHandOff = true;
    value += 1;
  });
  while (!thread.Finished()) ServeOnce();
  EXPECT_TRUE(thread.WaitFor());
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_TRUE(workerWaited);
  EXPECT_EQ(value, 11);
  EXPECT_GE(wakeUps, 1);
  EXPECT_FALSE(wakeUpOnUiThread);
}

TEST_F(HandOffTest, HandOffFromUiThreadRunsAtOnce) {
  TLambdaThread thread(handOff, true, [](TLambdaThread&) {});
  bool ran = false;
  thread.Handoff([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(wakeUps, 0);
}

TEST_F(HandOffTest, WaitForServesHandOffInsteadOfDeadlocking) {
  bool ran = false;
  TLambdaThread thread(handOff, false, [&](TLambdaThread& self) {
    self.Handoff([&] { ran = true; });
  });
  // Let the worker block in its hand-off before the wait begins.
  while (!handOff.Pending()) std::this_thread::yield();
  EXPECT_TRUE(thread.WaitFor());
  EXPECT_TRUE(ran);
}

TEST_F(HandOffTest, DestructionWhileRunningStopsAndWaits) {
  std::atomic<bool> running{false};
  std::atomic<bool> sawTermination{false};
  {
    TLambdaThread thread(handOff, false, [&](TLambdaThread& self) {
      running = true;
      while (!self.Terminated()) std::this_thread::sleep_for(1ms);
      sawTermination = true;
    });
    while (!running) std::this_thread::yield();
  }
  EXPECT_TRUE(sawTermination);
}

TEST_F(HandOffTest, WaitFromInsideOwnHandOffReturnsFalse) {
  std::unique_ptr<TLambdaThread> thread;
  bool innerWait = true;
  bool innerWaitOther = false;
  std::atomic<bool> otherRan{false};
  thread = std::make_unique<TLambdaThread>(handOff, false, [&](TLambdaThread& self) {
    self.Handoff([&] {
      // A nested event loop inside the routine: waiting for this worker
      // cannot succeed, waiting for another one (whose own hand-off must be
      // served meanwhile) can.
      innerWait = thread->WaitFor();
      TLambdaThread other(handOff, false, [&](TLambdaThread& o) {
        o.Handoff([&] { otherRan = true; });
      });
      innerWaitOther = other.WaitFor();
    });
  });
  EXPECT_TRUE(thread->WaitFor());
  EXPECT_FALSE(innerWait);
  EXPECT_TRUE(innerWaitOther);
  EXPECT_TRUE(otherRan);
}

TEST_F(HandOffTest, ExceptionInRoutineReachesWorkerAndIsKept) {
  bool caughtInWorker = false;
  TLambdaThread thread(handOff, false, [&](TLambdaThread& self) {
    try {
      self.Handoff([] { throw std::runtime_error("finish failed"); });
    } catch (const std::runtime_error&) {
      caughtInWorker = true;
    }
    self.Handoff([] { throw std::logic_error("again"); });
  });
  EXPECT_TRUE(thread.WaitFor());
  EXPECT_TRUE(caughtInWorker);
  ASSERT_NE(thread.FatalException(), nullptr);
  EXPECT_THROW(std::rethrow_exception(thread.FatalException()), std::logic_error);
}

TEST_F(HandOffTest, ServePendingIsReentrant) {
  // Two workers queue at once; the first routine serves the second from
  // inside (as a nested event loop would).
  std::vector<int> order;
  auto body = [&](int id) {
    return [&, id](TLambdaThread& self) {
      self.Handoff([&, id] {
        order.push_back(id);
        while (!handOff.Pending() && order.size() < 2) std::this_thread::yield();
        handOff.ServePending();
      });
    };
  };
  TLambdaThread a(handOff, false, body(1));
  TLambdaThread b(handOff, false, body(2));
  while (order.size() < 2) ServeOnce();
  EXPECT_TRUE(a.WaitFor());
  EXPECT_TRUE(b.WaitFor());
  EXPECT_EQ(order.size(), 2u);
}

}  // namespace
}  // namespace gridgoal
