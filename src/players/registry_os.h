#pragma once

// What the store's plumbing needs from the operating system beyond SQLite,
// one source file per platform (registry_os_posix.cpp, registry_os_win.cpp):
// looking at the store's path without opening what is there, its creation in
// one step, its place, the writers' turns, and the files a backup is made in
// and put in place with. Only the registry's own sources include this.
// File names are UTF-8 text on every system.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace gridgoal {

// --- The store file on disk ------------------------------------------------

// Which file a path names: two names of one file have the same id.
struct TFileId {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  bool operator==(const TFileId&) const = default;
};

struct TPathState {
  bool Exists = false;
  bool Regular = false;
  std::string Kind;  // for anything but a regular file: "a folder", "a device", ...
  TFileId Id;
  int64_t Size = 0;
  unsigned Mode = 0;   // POSIX permission bits; 0 where the system has none
  unsigned Owner = 0;  // POSIX owner
};

// What is at the path, found without opening it for reading: a named pipe
// or a device there must never block us. Exists is false when there is
// nothing. Fails the store ("cannot be read: ...") when the system refuses
// to say.
TPathState StatPath(const std::string& file);

// Opens the file without blocking and, when it is a regular file, reads up
// to `size` bytes from its start into `bytes` (`got` of them). `state` is
// what was opened; nothing is read from anything but a regular file. False:
// there is no file. Fails the store when it cannot be opened or read.
bool ReadFileStart(const std::string& file, unsigned char* bytes, size_t size, size_t& got,
                   TPathState& state);

// Why the file cannot be written, in the user's terms ("the file is
// read-only for you", ...), or "" when the system gives no reason.
std::string WhyNotWritable(const std::string& file);

// What the creation of a store needs to know of SQLite's files.
struct TCreation {
  // Builds the store into the empty file `temp`: "" when done, else why not.
  std::function<std::string(const std::string& temp)> Build;
  // The first 100 bytes of a store exactly as built, that nobody has
  // written into since.
  std::function<bool(const unsigned char* header, size_t n)> UntouchedStore;
  // The start of a journal whose rollback would leave its database empty.
  std::function<bool(const unsigned char* journal, size_t n)> CreationJournal;
};

// Builds the store under a temporary name beside `file` and puts it in
// place in one step, so no process ever sees a half-made store, two
// processes creating it at once end with one of the two, and the file is
// private from the start; creates the missing folders first. When another
// process made the file first, theirs stays. Fails the store when it cannot.
void CreateInOneStep(const std::string& file, const TCreation& creation);

// Removes what creations killed on the way left beside `file`, where
// nothing can be lost by it. Best effort.
void RemoveCreationLeftovers(const std::string& file, const TCreation& creation);

// The reversible password encoding makes the file worth keeping to its
// owner: a copy that others may read (restored as 0644) is made private
// again, when it is ours.
void MakePrivateAgain(const std::string& file, const TPathState& state);

// The store's place when the user names none: the user's data folder.
std::string DefaultStoreFile();

// An environment variable as UTF-8 text, "" when unset.
std::string EnvironmentText(const char* name);

// --- Writers' turns ----------------------------------------------------------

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

// --- Whole copies -----------------------------------------------------------

// A new empty file beside `file` (its name, a dot, random letters and
// ".tmp") that only its owner may read, for a copy that is put in place in
// one step when it is whole. Throws std::runtime_error with the reason.
std::string MakePrivateTemporary(const std::string& file);

// Puts `from` in the place of `to` in one step, replacing what is there,
// and makes the change durable. Throws std::runtime_error with the reason.
void PutFileInPlace(const std::string& from, const std::string& to);

// True when both paths name one existing file (a second name included).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace gridgoal
