#pragma once

// Helpers for the player store tests: a private temporary folder, whole-file
// reads and writes, and running a program with the store path in its
// environment. Starting, killing and waiting for programs is each system's
// own (store_test_support_posix.cpp, store_test_support_win.cpp).

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "players/registry.h"

namespace gridgoal::test {

// A fresh folder below the test temp folder, removed with everything in it.
class TTempDir {
 public:
  // onDisk: on the test temp folder's disk even when a memory file system
  // is at hand, for tests whose point is what a real disk file goes through.
  explicit TTempDir(bool onDisk = false);
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const std::string& Path() const { return Path_; }
  std::string File(const std::string& name) const { return Path_ + "/" + name; }

 private:
  std::string Path_;
};

// Where TTempDir makes its folders: a memory file system when there is one
// and it may be used (onDisk false, no TEST_TMPDIR), else the test temp
// folder.
std::string TempFolderBase(bool onDisk);

// Shortens how long the registry waits for another process's lock, for the
// life of the object.
class TScopedLockWait {
 public:
  explicit TScopedLockWait(std::chrono::milliseconds wait) : Old_(TRegistry::LockWait()) {
    TRegistry::SetLockWait(wait);
  }
  ~TScopedLockWait() { TRegistry::SetLockWait(Old_); }
  TScopedLockWait(const TScopedLockWait&) = delete;
  TScopedLockWait& operator=(const TScopedLockWait&) = delete;

 private:
  std::chrono::milliseconds Old_;
};

// A key's subkey names or values; nullopt when the key is missing.
std::optional<std::vector<std::string>> Subkeys(const TRegistry& registry, TRootKey root, const std::string& path);
std::optional<std::vector<TRegistryValue>> ValuesOf(const TRegistry& registry, TRootKey root, const std::string& path);

// File names are UTF-8 text on every system.
std::string ReadBytes(const std::string& file);
void WriteBytes(const std::string& file, const std::string& bytes);
// File names in a folder, sorted.
std::vector<std::string> Entries(const std::string& folder);

struct TRunResult {
  int Status = -1;  // exit status; -1 when it did not exit normally
  bool TimedOut = false;
  std::string Out;  // lines end in "\n" (a Windows program's "\r\n" too)
  std::string Err;
};

struct TRunOptions {
  int TimeoutSeconds = 60;  // then it is killed and counts as timed out
  std::string WorkingFolder = "";  // "" for the test's own
  // POSIX only:
  long FileSizeLimit = -1;  // bytes any file may grow to (RLIMIT_FSIZE), as on a full disk
  int User = -1;            // when we are root: the user id to run as (the program
                            // need not be within that user's reach)
};

// Runs `program` with `args`, the current environment plus `env`, and
// collects its exit status and output. Texts are UTF-8.
TRunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env, const TRunOptions& options = {});

// A program started with its standard output on a pipe.
struct TChild {
  std::intptr_t Process = -1;  // its pid, or its process handle on Windows
  std::intptr_t Out = -1;      // the pipe's read end: a descriptor, or a handle on Windows
};
TChild StartProgram(const std::string& program, const std::vector<std::string>& args);

// The next line a child printed (without its line end); "" at the end.
std::string ReadLine(const TChild& child);

// Ends the child at once, as a crash or the task manager would (SIGKILL,
// TerminateProcess), and waits for it. True when the kill is what ended it.
bool KillProgram(TChild& child);

// Waits for the child to end: its exit status, -1 when it did not exit
// normally.
int WaitProgram(TChild& child);

// Closes our end of the child's output, once everything wanted is read.
void CloseOutput(TChild& child);

// POSIX only (store_test_support_posix.cpp):
//
// Runs `body` in a forked child of the test process (for code that could
// hang it); its result is the child's exit status, -1 when it was killed
// after `timeoutSeconds`.
int RunInChild(const std::function<int()>& body, int timeoutSeconds);
// The user that tests of permissions run as: nobody when we are root (who
// may write anything), else ourselves.
int UnprivilegedUser();

}  // namespace gridgoal::test
