// Creating, renaming, re-passwording and deleting players. Each operation
// reads and writes the store in one transaction, in which no other process
// can write: a crash leaves it whole or not begun, and two processes never
// pick the same key for two players.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "players/registry.h"

namespace gridgoal {

enum class TCreateOutcome { Created, NameTaken };
// A new record for `name` (which the caller has checked is not empty) at
// key N + 1, unless a record already carries the name. The list tag is
// written either way.
TCreateOutcome CreatePlayer(const TRegistry& registry, const std::string& name,
                            const std::string& password);

enum class TRenameOutcome {
  Renamed,    // Name and Verification rewritten
  NameTaken,  // some record carries the new name (also the current one)
  Damaged,    // some record fails its check: nothing written
};
TRenameOutcome RenamePlayer(const TRegistry& registry, const std::string& current,
                            const std::string& newName);

// Writes the new password of the player `name`; false (and nothing
// written) when some record fails its check.
bool ChangePassword(const TRegistry& registry, const std::string& name,
                    const std::string& password);

// Removes the last record carrying `name` (RemovePlayerKey); nothing when
// none does.
void DeletePlayer(const TRegistry& registry, const std::string& name);

// What the dialogs that name a player or set a password accept: a name
// that is not blank (spaces only count as no name), and names and
// passwords of characters a player file can carry (IsPrintableCp1252),
// whose stored password fits the file's 50 bytes.
bool IsBlankName(std::string_view name);
inline constexpr size_t kStoredPasswordCapacity = 50;
bool PasswordFitsPlayerFile(const std::string& password);

inline constexpr char kPlayerTextMessage[] =
    "Player names and passwords can use only Western European letters, digits and signs.";
inline constexpr char kPasswordsDifferMessage[] = "The passwords you typed don't match.";
inline constexpr char kPlayerExistsMessage[] = "Player already exists.";
inline constexpr char kNameExistsMessage[] = "This name already exists.";

}  // namespace gridgoal
