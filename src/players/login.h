// Who plays: the names the login offers, and the login's check of every
// player record with the password of the one chosen.
#pragma once

#include <string>
#include <vector>

#include "players/registry.h"

namespace gridgoal {

// The name the list shows for a record whose Name is empty.
inline constexpr char kNoNameEntry[] = "<no name>";

// The names of all records in enumeration order (empty names as
// "<no name>", duplicates as they come). Empty without players.
std::vector<std::string> PlayerNames(const TRegistry& registry);

enum class TLoginOutcome {
  Accepted,  // a sound record carries the name and the password
  Refused,   // wrong password, or no such player (also: no name chosen)
  Damaged,   // a record failed its check and has been removed; the program ends
};

// The login's scan, as one transaction: every record is checked (Name and
// Verification readable, Verification equal to PlayerTag of the Name);
// until the first damaged one, passwords are decoded and compared. A
// damaged record (the last one met) is removed with RemovePlayerKey.
// `name` empty skips the scan (Refused).
TLoginOutcome Login(const TRegistry& registry, const std::string& name, const std::string& password);

inline constexpr char kLoginDamagedMessage[] =
    "Windows Registry Integrity Error.\rAffected player will be deleted. Try to start application "
    "again.";

}  // namespace gridgoal
