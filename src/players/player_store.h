#pragma once

// The player store: one numbered key per player ("1" to "N") below the
// players key, each with its values and its integrity tag `Verification`,
// and a list tag over the key names on the players key itself.
//
// Every routine reads the registry afresh and keeps nothing. Missing keys
// make a routine do nothing; only CreatePlayerRecord and the first-start path
// of CheckPlayerList create keys. A store file that cannot be used at all
// throws TRegistryError (see registry.h).

#include <cstdint>
#include <string>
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

// A new record at the next free number from N + 1: Password (encoded), Name,
// the thirteen counters, then its Verification; then the new list tag.
// Returns the record's full path. Checks no name: the create dialog refuses
// a taken name before it calls this.
std::string CreatePlayerRecord(const TRegistry& registry, const std::string& name, const std::string& password);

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
// the file as it is). Otherwise as CheckPlayerList.
TStartupCheck StartupCheck(const TRegistry& registry, std::string& error);

inline constexpr char kListRepairMessage[] =
    "Windows Registry Integrity Error.\rThe problem will be corrected. Please restart application.";

// One record checked as the login checks it: Name and Verification must be
// readable and Verification must equal PlayerTag of that name. Missing: the
// key does not exist. `name` receives the Name read ("" when unreadable).
enum class TRecordState { Sound, Damaged, Missing };
TRecordState CheckPlayerRecord(const TRegistry& registry, const std::string& keyPath, std::string* name = nullptr);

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

}  // namespace gridgoal
