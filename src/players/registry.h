#pragma once

// A small registry of our own, standing in for the Windows registry: keys
// addressed by path below two roots, named string and 32-bit integer values.
// It lives in one SQLite database file, which several processes (the game and
// an install started from the desktop) may use at the same time.
//
// Connections and transactions. A process keeps one connection per store
// file, shared by every TRegistry of that file and safe to use from several
// threads. Every operation is a transaction of its own: it sees every change
// that another process committed before it began, and nothing is read from a
// cache of ours. Before each transaction the path is looked at again (a
// stat, not an open): a store file that was removed or replaced since the
// last one is connected anew. A write is durable when its transaction
// commits. Waits for another process's lock last at most LockWait() per
// transaction, all waits of the transaction together; then the operation
// fails with a message that says the store stayed locked.
//
// Paths are byte strings of key names separated by "\"; one leading "\" is
// allowed and ignored, an empty name anywhere else makes the path invalid
// (no such key). Key and value names compare by FoldName, and keep the case
// they were created with.
//
// Results follow the registry: a missing key or value is an ordinary result
// (false, or TReadResult). A store file that cannot be used at all (not a
// regular file, not a database of ours, damaged, unreadable, locked for too
// long, disk full) throws TRegistryError, whose message names the file and
// what is wrong. Such a file is never modified or replaced.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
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

// A key's values and its subkeys, as one transaction read them.
struct TSubkeyContents {
  std::string Name;
  std::vector<TRegistryValue> Values;  // empty unless asked for
};
struct TKeyContents {
  std::vector<TRegistryValue> Values;     // in the order of their first write
  std::vector<TSubkeyContents> Subkeys;  // in the registry's order
};
enum class TSubkeyDepth {
  Names,   // the subkeys' names only
  Values,  // their names and their values
};

// How the registry compares key and value names: ASCII letters upper-cased,
// every other byte as it is ("Name", "NAME" and "name" are one name; "é" and
// "É" are two).
std::string FoldName(std::string name);

class TRegistryError : public std::runtime_error {
 public:
  TRegistryError(std::string file, const std::string& message);
  const std::string& File() const { return File_; }

 private:
  std::string File_;
};

class TStoreConnection;

class TRegistry {
 public:
  class TWriteSection;

  // Only remembers the path; the file is touched by the operations.
  explicit TRegistry(std::string file);

  // $GRIDGOAL_REGISTRY when set, else $XDG_DATA_HOME/gridgoal/registry.db,
  // else ~/.local/share/gridgoal/registry.db (%APPDATA% on Windows).
  static std::string DefaultFile();

  // How long a transaction waits in all for other processes' locks before
  // it fails: 15 s, long enough to outwait any write of another process,
  // short enough that a file held by some other program is reported instead
  // of hanging. For the whole process; tests shorten it.
  static std::chrono::milliseconds LockWait();
  static void SetLockWait(std::chrono::milliseconds wait);

  // Told, on the waiting thread, when an operation has waited for another
  // process's lock for more than a moment (true) and when that wait is over
  // (false): a program with windows shows that it is busy meanwhile. For the
  // whole process; empty: nobody is told.
  static void SetLockWaitNotice(std::function<void(bool waiting)> notice);

  const std::string& File() const { return File_; }

  // A full check of the file for use at start-up: that it is a registry of
  // ours and that the database inside is sound (SQLite's integrity check,
  // indexes against their tables included). A missing file passes (it is
  // created by the first write). Throws TRegistryError; changes nothing
  // (except rolling back a write that a killed process left unfinished).
  void Check() const;

  // From now on, in this process, the store file must be there: for a
  // program that found (or made) its store and holds data meant for it. A
  // file moved or deleted meanwhile is then an error for every operation
  // ("is missing"), never "no store yet", and nothing makes it anew.
  void RequireFile() const;

  // A consistent copy of the whole store in `target`, taken in one read
  // transaction while other processes go on using the store, and put in
  // place in one step when it is whole (replacing a file of that name).
  // Throws TRegistryError: no store, the target is the store itself or
  // cannot be written (nothing is left at the target then).
  void Backup(const std::string& target) const;

  // Replaces the whole store by the copy in `source`, in one transaction,
  // whatever journal a killed write left beside the store. The copy must be
  // a sound registry of ours (read as Check() reads the store); `judge`
  // then looks at it (throws to refuse it). Throws TRegistryError naming
  // the file at fault; on any failure the store is as it was.
  void Restore(const std::string& source, const std::function<void(const TRegistry& copy)>& judge = {}) const;

  // True when the key exists. Never creates anything.
  bool OpenKey(TRootKey root, const std::string& path) const;

  // Creates the key and any missing parents, and the store file with its
  // folders when it is missing. True when the key exists afterwards;
  // *created tells whether this call made it.
  bool CreateKey(TRootKey root, const std::string& path, bool* created = nullptr) const;

  // Names of the subkeys in the registry's order: compared byte by byte
  // after FoldName ("1", "10", "2"). False (and no names): no such key.
  bool SubkeyNames(TRootKey root, const std::string& path, std::vector<std::string>& names) const;

  // The values in the order they were first written, all read at once.
  // False (and no values): no such key.
  bool Values(TRootKey root, const std::string& path, std::vector<TRegistryValue>& values) const;

  // The key's values and its subkeys (with their values, for
  // TSubkeyDepth::Values) in one transaction and one pass: a consistent
  // picture of a key and everything one level below it, for scans over many
  // subkeys. False (and nothing): no such key.
  bool Contents(TRootKey root, const std::string& path, TKeyContents& contents,
                TSubkeyDepth depth = TSubkeyDepth::Names) const;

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

// A write section: several operations as ONE transaction, for a change that
// reads and writes more than one value (a new player: find a free number,
// write sixteen values, the record's tag and the list tag).
//
//   {
//     TRegistry::TWriteSection section(registry);
//     ... any TRegistry operations on the same file, reads and writes ...
//     section.Commit();
//   }
//
// - It takes the store's write lock when it starts (creating the store file
//   when there is none), so no other process writes between its reads and
//   its writes; other processes still read, and see none of it before it
//   commits.
// - Every operation on the same store file, through any TRegistry, on the
//   thread that opened the section, joins it. Another thread that uses the
//   file waits until the section has ended.
// - Commit() makes all of it durable at once, or throws TRegistryError and
//   writes nothing. Ended without Commit() (an exception, an early return),
//   it rolls all of it back.
// - Sections nest: an inner section joins the outer one, and only the
//   outermost Commit() commits. An inner section that ends without Commit()
//   after writing something cannot be undone alone: the outer section's
//   Commit() then throws TRegistryError and writes nothing. (An inner section
//   that wrote nothing may simply end.) An operation that failed inside a
//   section fails the section the same way.
// - Keep it short and free of user interaction: the waits for other
//   processes' locks of the whole section share one LockWait(), and other
//   processes' writes wait for it.
class TRegistry::TWriteSection {
 public:
  explicit TWriteSection(const TRegistry& registry);
  ~TWriteSection();  // rolls back unless committed
  TWriteSection(const TWriteSection&) = delete;
  TWriteSection& operator=(const TWriteSection&) = delete;

  void Commit();

 private:
  std::shared_ptr<TStoreConnection> Connection_;
  int Level_ = 0;             // 1 for the outermost section
  int64_t ChangesAtStart_ = 0;
  bool Committed_ = false;
};

}  // namespace gridgoal
