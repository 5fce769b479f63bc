#pragma once

// Helpers for the player store tests: a private temporary folder, whole-file
// reads and writes, and running a program with the store path in its
// environment.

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

// A key's subkey names or values; nullopt when the key is missing.
std::optional<std::vector<std::string>> Subkeys(const TRegistry& registry, TRootKey root, const std::string& path);
std::optional<std::vector<TRegistryValue>> ValuesOf(const TRegistry& registry, TRootKey root, const std::string& path);

std::string ReadBytes(const std::string& file);
void WriteBytes(const std::string& file, const std::string& bytes);
// File names in a folder, sorted.
std::vector<std::string> Entries(const std::string& folder);

struct TRunResult {
  int Status = -1;  // exit status; -1 when it did not exit normally
  std::string Out;
  std::string Err;
};

// Runs `program` with `args`, the current environment plus `env`, and
// collects its exit status and output.
TRunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env);

// Starts `program` with its standard output on a pipe; returns its pid and
// the pipe's read end.
struct TChild {
  int Pid = -1;
  int Out = -1;
};
TChild StartProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace gridgoal::test
