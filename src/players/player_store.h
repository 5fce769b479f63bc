#pragma once

// The player store: one numbered key per player ("1" to "N") below the
// players key, each with its values and its integrity tag `Verification`,
// and a list tag over the key names on the players key itself.
//
// Every routine reads the registry afresh and keeps nothing. Missing keys
// make a routine do nothing; only CreatePlayerRecord and the first-start path
// of CheckPlayerList create keys. Every routine that writes does all its
// reads and writes in one write section (see registry.h): it is written whole
// or not at all, and no other process writes in between. Called inside a
// section of the caller's, it joins it. A store file that cannot be used at
// all throws TRegistryError (see registry.h).
//
// For scans over every record (verify, the login, high scores), read a
// TPlayerSnapshot once and ask it: it gives the same answers as the routines
// that read the registry, in one transaction and without the name lookup per
// record that makes those quadratic.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "players/registry.h"

namespace gridgoal {

// Below HKEY_LOCAL_MACHINE. The leading backslash is part of the path.
inline constexpr char kPlayersKey[] = "\\Software\\Velmora\\Gridgoal\\Players";
inline constexpr char kNoKey[] = "NoKey";
inline constexpr char kVerificationValue[] = "Verification";

// The thirteen counters of a record, in the order they are written and
// tagged. A new record holds 0, 0, -1, -1 per level and 0 total time.
inline constexpr const char* kPlayerCounterNames[13] = {
    "B_Played", "B_Won", "B_BestMatch", "B_BestTime",  //
    "M_Played", "M_Won", "M_BestMatch", "M_BestTime",  //
    "A_Played", "A_Won", "A_BestMatch", "A_BestTime",  //
    "TotalTime"};

// kPlayersKey + "\" + subkey.
std::string PlayerKeyPath(const std::string& subkey);

// Full path of the record whose Name equals `name` exactly; with several,
// the last in enumeration order. "NoKey" when there is none.
std::string FindPlayerKey(const TRegistry& registry, const std::string& name);

// The record tag of the record FindPlayerKey finds for `name`: the hex
// scramble of its Password bytes, its Name and its counters in decimal,
// gathered until the first value that cannot be read.
std::string PlayerTag(const TRegistry& registry, const std::string& name);

// The hex scramble of the subkey names of the players key, each followed by
// CR LF: "05" for none, "029A75C711" for "1".
std::string PlayerListTag(const TRegistry& registry);

// Writes PlayerListTag into the players key's Verification (when the key
// exists).
void WritePlayerListTag(const TRegistry& registry);

// Removes one record (full path, as FindPlayerKey gives it), moves the
// highest-numbered key N into the freed number and rewrites the list tag.
// A path that is not an existing record below the players key ("NoKey"
// included) changes nothing.
void RemovePlayerKey(const TRegistry& registry, const std::string& keyPath);

// Moves the keys into the numbers 1 to N (in enumeration order, skipping a
// move whose target exists; any number still free then takes one of the keys
// left outside 1 to N) and rewrites the list tag. No players key: nothing.
void RenumberPlayerKeys(const TRegistry& registry);

// The counters of a new player.
inline constexpr std::array<int32_t, 13> kNewPlayerCounters = {0, 0, -1, -1, 0, 0, -1, -1,
                                                               0, 0, -1, -1, 0};

// A new record at the next free number from N + 1: Password (encoded), Name,
// the thirteen counters, then its Verification; then the new list tag.
// Returns the record's full path. Checks no name: the create dialog refuses
// a taken name before it calls this.
std::string CreatePlayerRecord(const TRegistry& registry, const std::string& name, const std::string& password);

// The same with a password already in its stored form and the counters
// given (in kPlayerCounterNames' order): a profile installed from a file.
std::string WritePlayerRecord(const TRegistry& registry, const std::string& name,
                              const std::string& storedPassword,
                              const std::array<int32_t, 13>& counters);

// Throws TRegistryError, and so rolls the write section back, unless the
// record at `keyPath` passes its own check: no operation leaves a record
// behind whose tag does not verify (a name with a zero byte, say, reads
// back shorter than it was written).
void RequireSoundRecord(const TRegistry& registry, const std::string& keyPath);

// The start-up check of the list of keys. FirstStart: the players key was
// missing and has been created with the empty list's tag (the caller runs
// the first-start set-up). Fault: the stored list tag is missing, unreadable
// or differs; the caller warns (kListRepairMessage), runs
// RenumberPlayerKeys and ends.
enum class TStartupCheck { Passed, FirstStart, Fault, Unusable };
TStartupCheck CheckPlayerList(const TRegistry& registry);

// The whole start-up check of the main window: the store file is checked
// first; one that cannot be used is Unusable, with the message that names
// the file and what is wrong in `error` (the program then ends and leaves
// the file as it is). Otherwise as CheckPlayerList, and from then on the
// store file is required (TRegistry::RequireFile): moved or deleted while
// the program runs, it is reported as missing, never made anew.
TStartupCheck StartupCheck(const TRegistry& registry, std::string& error);

inline constexpr char kListRepairMessage[] =
    "Windows Registry Integrity Error.\rThe problem will be corrected. Please restart application.";

// One record checked as the login checks it: Name and Verification must be
// readable and Verification must equal PlayerTag of that name. Missing: the
// key does not exist. `name` receives the Name read ("" when unreadable).
enum class TRecordState { Sound, Damaged, Missing };
TRecordState CheckPlayerRecord(const TRegistry& registry, const std::string& keyPath, std::string* name = nullptr);

// The players key and every record below it as one transaction read them.
// Its answers are those of the routines above on the store as it was then:
// the same last-match-wins lookup, the same read errors, the same tag texts.
class TPlayerSnapshot;
TPlayerSnapshot ReadPlayerRecords(const TRegistry& registry);

class TPlayerSnapshot {
 public:
  // One subkey of the players key, in enumeration order, with its values.
  class TRecord {
   public:
    const std::string& Key() const { return Key_; }  // full path, as FindPlayerKey gives it
    const std::string& Subkey() const { return Subkey_; }
    const std::vector<TRegistryValue>& Values() const { return Values_; }
    // The registry's reads (see TRegistry::ReadString and the others) on
    // these values.
    bool ReadString(const std::string& name, std::string& bytes) const;
    bool ReadText(const std::string& name, std::string& text) const;
    bool ReadInteger(const std::string& name, int32_t& value) const;

   private:
    friend TPlayerSnapshot ReadPlayerRecords(const TRegistry& registry);
    std::string Subkey_;
    std::string Key_;
    std::vector<TRegistryValue> Values_;
  };

  bool HasPlayersKey() const { return HasPlayersKey_; }
  const std::vector<TRecord>& Records() const { return Records_; }
  // The record at a full key path (compared as the registry compares
  // paths); nullptr for anything that is not a record of the snapshot.
  const TRecord* Record(const std::string& keyPath) const;

  std::string FindPlayerKey(const std::string& name) const;
  std::string PlayerTag(const std::string& name) const;
  std::string PlayerListTag() const;
  // The stored list tag is readable and equals PlayerListTag (false
  // without a players key).
  bool ListSound() const;
  TRecordState CheckPlayerRecord(const std::string& keyPath, std::string* name = nullptr) const;
  TRecordState CheckPlayerRecord(const TRecord& record, std::string* name = nullptr) const;

 private:
  friend TPlayerSnapshot ReadPlayerRecords(const TRegistry& registry);
  const TRecord* LastRecordNamed(const std::string& name) const;

  bool HasPlayersKey_ = false;
  std::vector<TRegistryValue> ListValues_;
  std::vector<TRecord> Records_;
  std::unordered_map<std::string, size_t> LastByName_;  // Name as text -> index of its last record
  std::unordered_map<std::string, size_t> BySubkey_;    // FoldName(subkey) -> index
};

// Everything the program checks, without changing anything: the list tag
// and every record.
struct TPlayerCheck {
  std::string Key;  // full path below HKEY_LOCAL_MACHINE
  std::string Name;
  bool Sound = false;
};
struct TStoreCheck {
  bool HasPlayersKey = false;  // false: first start still to come, not a fault
  bool ListSound = false;
  std::vector<TPlayerCheck> Records;
  bool Sound() const;
};
TStoreCheck VerifyPlayerStore(const TRegistry& registry);
TStoreCheck VerifyPlayerStore(const TPlayerSnapshot& snapshot);

}  // namespace gridgoal
