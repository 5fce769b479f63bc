#pragma once

// What the store's plumbing needs from the operating system beyond SQLite,
// one source file per platform (registry_os_posix.cpp, registry_os_win.cpp):
// the writers' turns, and the files a backup is made in and put in place
// with. Only the registry's own sources include this.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace gridgoal {

// Writers of one store take turns in the order they come, across processes.
//
// SQLite's own write lock is no queue: a writer that finds it taken sleeps
// and tries again, and writers in tight loops can keep one that sleeps out
// for good. So before its write transaction a writer waits at two locks on
// the store file: the gate, which the next writer in line holds while it
// waits for the room, and the room, held for the whole transaction. A writer
// that leaves the room must pass the gate again to come back, behind the one
// already waiting there, so it cannot take two turns while another writer
// waits in line.
//
// The locks are the operating system's, on two bytes of the page that
// SQLite keeps free for its own locks and never reads or writes (beyond the
// bytes it locks there): a process that dies, however it dies, lets go of
// them, so nobody waits for a killed writer, and there is no file beside
// the store for them. They only order the writers; SQLite's lock still keeps
// them apart.
class TWriterTurn {
 public:
  using Clock = std::chrono::steady_clock;

  explicit TWriterTurn(std::string storeFile);
  ~TWriterTurn();
  TWriterTurn(const TWriterTurn&) = delete;
  TWriterTurn& operator=(const TWriterTurn&) = delete;

  // Waits for this writer's turn until `deadline`, calling `waiting` between
  // its looks at the locks. False: the turn did not come in time. True also
  // when the store file cannot be opened for writing: the write then fails
  // on its own, with SQLite's reason.
  bool Take(Clock::time_point deadline, const std::function<void()>& waiting);
  // Ends the turn; nothing when none is held.
  void Give() noexcept;

 private:
  bool Open();
  void Close() noexcept;
  bool TryLock(int byte) noexcept;
  void Unlock(int byte) noexcept;
  bool StillNamed() const;  // the file locked is still the one at its path

  std::string File_;
  std::intptr_t Handle_ = -1;  // a file descriptor, or a Windows HANDLE
  bool Held_ = false;
};

// A new empty file beside `near` (its name, a dot, random letters and
// ".tmp") that only its owner may read, for a copy that is put in place in
// one step when it is whole. Throws std::runtime_error with the reason.
std::string MakePrivateTemporary(const std::string& near);

// Puts `from` in the place of `to` in one step, replacing what is there,
// and makes the change durable. Throws std::runtime_error with the reason.
void ReplaceFile(const std::string& from, const std::string& to);

// True when both paths name one existing file (a second name included).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace gridgoal
