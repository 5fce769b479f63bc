// What every system shares of the writers' turns: the order of the two locks
// and the waiting. Opening, locking and telling whether the file is still
// the store's are each system's own.
#include "players/registry_os.h"

#include <thread>
#include <utility>

namespace gridgoal {

namespace {

// How often a waiting writer looks at the locks: the same for every writer,
// so that the one who has waited longest has no worse chances than one who
// has just come. A look is one system call.
constexpr auto kLookEvery = std::chrono::milliseconds(1);

}  // namespace

TWriterTurn::TWriterTurn(std::string storeFile) : File_(std::move(storeFile)) {}

TWriterTurn::~TWriterTurn() {
  Give();
  Close();
}

bool TWriterTurn::Take(Clock::time_point deadline, const std::function<void()>& waiting) {
  if (Held_) return true;
  // A store file replaced while we waited is another queue; the turn is
  // taken again in the new one.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!Open()) return true;
    while (!TryLock(0)) {
      if (Clock::now() >= deadline) return false;
      waiting();
      std::this_thread::sleep_for(kLookEvery);
    }
    while (!TryLock(1)) {
      if (Clock::now() >= deadline) {
        Unlock(0);
        return false;
      }
      waiting();
      std::this_thread::sleep_for(kLookEvery);
    }
    Unlock(0);
    Held_ = true;
    if (StillNamed()) return true;
    Give();
    Close();
  }
  return true;
}

void TWriterTurn::Give() noexcept {
  if (!Held_) return;
  Unlock(1);
  Held_ = false;
}

}  // namespace gridgoal
