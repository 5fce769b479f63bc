// A profile saved to a player file (backup) and added to the store from one
// (install).
#pragma once

#include <optional>
#include <string>

#include "players/registry.h"
#include "records/player_file.h"

namespace gridgoal {

enum class TBackupOutcome {
  Written,
  NoPlayer,     // no record carries the name: no file, no message
  CannotWrite,  // "Error writing to file.": nothing written, an earlier file kept
};

// Saves the last record carrying `name` to `file`: its values exactly as
// stored, the name in code page 1252. A sound record's tag is made anew
// for the file's text (it differs from the store's only for a name with
// letters beyond ASCII); a damaged record's tag is copied as it is, so the
// file shows the damage. A profile that no file could carry (a name code
// page 1252 cannot write, a text longer than its field) is refused. The
// file is written beside its place and renamed over it, so a failed backup
// leaves an earlier one of that name whole; an existing file that is not
// a regular file, or is read-only, is not replaced (CannotWrite), and one
// that is replaced keeps its mode. A record that lacks a counter, or whose
// Name, Password or Verification is not a text, throws TRegistryError,
// and no file is written.
TBackupOutcome BackupPlayer(const TRegistry& registry, const std::string& name,
                            const std::string& file);

enum class TLoadError {
  None,
  CannotOpen,  // "Error opening file."
  Short,       // fewer than 356 bytes
  Corrupted,   // "File is corrupted."
};

// Reads a player file (for reading only) and checks it. Anything but a
// regular file (a folder, a named pipe, a device) cannot be opened. The
// name read ends at its first zero byte; the tag is checked over the
// bytes the file holds.
std::optional<TPlayerFileRecord> LoadPlayerFile(const std::string& file, TLoadError& error);

enum class TInstallOutcome { Installed, NameTaken };

// Adds the file's profile under `name` (the program's text) as a new
// record at key N + 1, with the file's password and counters and a tag
// for the new name, unless a record already carries that name. The list
// tag is written either way. One transaction.
TInstallOutcome InstallPlayer(const TRegistry& registry, const TPlayerFileRecord& record,
                              const std::string& name);

inline constexpr char kErrorWritingMessage[] = "Error writing to file.";
inline constexpr char kErrorOpeningMessage[] = "Error opening file.";
inline constexpr char kFileCorruptedMessage[] = "File is corrupted.";

}  // namespace gridgoal
