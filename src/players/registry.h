#pragma once

// A small registry of our own, standing in for the Windows registry: keys
// addressed by path below two roots, named string and 32-bit integer values.
// It lives in one SQLite database file. Nothing is cached: every call opens
// the file, does its work in one transaction and closes it again, so two
// processes (the game and an install started from the desktop) can use the
// same file at once. Every write is durable when the call returns.
//
// Paths are byte strings of key names separated by "\"; one leading "\" is
// allowed and ignored, an empty name anywhere else makes the path invalid
// (no such key). Key and value names compare without regard to the case of
// ASCII letters, and keep the case they were created with.
//
// Results follow the registry: a missing key or value is an ordinary result
// (false, or TReadResult). A store file that cannot be used at all (not a
// database of ours, damaged, unreadable, locked for too long, disk full)
// throws TRegistryError, whose message names the file and what is wrong.
// Such a file is never modified or replaced.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace gridgoal {

enum class TRootKey {
  LocalMachine,  // HKEY_LOCAL_MACHINE
  ClassesRoot,   // HKEY_CLASSES_ROOT
};

enum class TValueType : int32_t {
  String = 1,   // REG_SZ, kept length-exact (zero bytes included)
  Integer = 4,  // REG_DWORD, a signed 32-bit value
};

struct TRegistryValue {
  std::string Name;  // "" is the unnamed (default) value
  TValueType Type = TValueType::String;
  std::string Text;    // TValueType::String
  int32_t Number = 0;  // TValueType::Integer
};

enum class TReadResult { Ok, NoKey, NoValue };

class TRegistryError : public std::runtime_error {
 public:
  TRegistryError(std::string file, const std::string& message);
  const std::string& File() const { return File_; }

 private:
  std::string File_;
};

class TRegistry {
 public:
  // Only remembers the path; the file is touched by the operations.
  explicit TRegistry(std::string file);

  // $GRIDGOAL_REGISTRY when set, else $XDG_DATA_HOME/gridgoal/registry.db,
  // else ~/.local/share/gridgoal/registry.db (%APPDATA% on Windows).
  static std::string DefaultFile();

  const std::string& File() const { return File_; }

  // A full check of the file for use at start-up: that it is a registry of
  // ours and that the database inside is sound. A missing file passes (it is
  // created by the first write). Throws TRegistryError; changes nothing
  // (except rolling back a write that a killed process left unfinished).
  void Check() const;

  // True when the key exists. Never creates anything.
  bool OpenKey(TRootKey root, const std::string& path) const;

  // Creates the key and any missing parents, and the store file with its
  // folders when it is missing. True when the key exists afterwards;
  // *created tells whether this call made it.
  bool CreateKey(TRootKey root, const std::string& path, bool* created = nullptr) const;

  // Names of the subkeys in the registry's order: compared byte by byte
  // after upper-casing ASCII letters ("1", "10", "2"). False (and no names):
  // no such key.
  bool SubkeyNames(TRootKey root, const std::string& path, std::vector<std::string>& names) const;

  // The values in the order they were first written, all read at once.
  // False (and no values): no such key.
  bool Values(TRootKey root, const std::string& path, std::vector<TRegistryValue>& values) const;

  // One value as stored.
  TReadResult ReadValue(TRootKey root, const std::string& path, const std::string& name,
                        TRegistryValue& value) const;

  // The program's reads. ReadString: a missing value reads as "" (true); a
  // value of another type or a missing key is a read error (false). The
  // bytes are length-exact. ReadText is the same read ending at the first
  // zero byte, as a registry text read does. ReadInteger: a missing value,
  // a value of another type or a missing key is a read error.
  bool ReadString(TRootKey root, const std::string& path, const std::string& name, std::string& bytes) const;
  bool ReadText(TRootKey root, const std::string& path, const std::string& name, std::string& text) const;
  bool ReadInteger(TRootKey root, const std::string& path, const std::string& name, int32_t& value) const;

  // Writes a value into an existing key, replacing any old value of that
  // name (which keeps its place in the order). False when the key is missing.
  bool WriteString(TRootKey root, const std::string& path, const std::string& name, const std::string& bytes) const;
  bool WriteInteger(TRootKey root, const std::string& path, const std::string& name, int32_t value) const;

  // False when the key or value is missing.
  bool DeleteValue(TRootKey root, const std::string& path, const std::string& name) const;

  // Deletes the key with everything below it. False when it is missing or
  // is a root.
  bool DeleteKey(TRootKey root, const std::string& path) const;

  // When `from` exists and `to` does not: `to` (with missing parents) takes
  // over every value and subkey of `from`, and `from` is gone. Otherwise, or
  // when `to` lies below `from`, nothing happens and the result is false.
  // All of it is one transaction.
  bool MoveKey(TRootKey root, const std::string& from, const std::string& to) const;

 private:
  std::string File_;
};

}  // namespace gridgoal
