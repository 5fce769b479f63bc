/*
 * Creates, renames, re-passwords and deletes player records, each inside one registry write
 * section committed at its end. Rename and password change first scan every record and return
 * before the commit when one is damaged. Create and delete look the record up by its name alone.
 */
#include "players/management.h"

#include <vector>

#include "players/player_store.h"
#include "players/record_scan.h"
#include "players/scramble.h"

namespace gridgoal {

namespace {

constexpr TRootKey kRoot = TRootKey::LocalMachine;

// Reads names directly, without the soundness check; a record whose Name cannot be read never
// counts as taken.
bool NameTaken(const TRegistry& registry, const std::string& name) {
  std::vector<std::string> subkeys;
  if (!registry.SubkeyNames(kRoot, kPlayersKey, subkeys)) return false;
  for (const std::string& subkey : subkeys) {
    std::string recordName;
    if (registry.ReadText(kRoot, PlayerKeyPath(subkey), "Name", recordName) && recordName == name)
      return true;
  }
  return false;
}

}  // namespace

// Strips leading spaces and UTF-8 no-break spaces (C2 A0 hex) one at a time, so an empty name
// counts as blank and " a" does not.
bool IsBlankName(std::string_view name) {
  constexpr std::string_view kSpace = " ", kNoBreakSpace = "\xC2\xA0";
  while (!name.empty()) {
    if (name.substr(0, 1) == kSpace)
      name.remove_prefix(1);
    else if (name.substr(0, 2) == kNoBreakSpace)
      name.remove_prefix(2);
    else
      return false;
  }
  return true;
}

bool PasswordFitsPlayerFile(const std::string& password) {
  // The limit applies to the encoded form, so its length decides.
  return EncodePassword(password).size() <= kStoredPasswordCapacity;
}

TCreateOutcome CreatePlayer(const TRegistry& registry, const std::string& name,
                            const std::string& password) {
  TRegistry::TWriteSection write(registry);
  const bool taken = NameTaken(registry, name);
  if (taken)
    WritePlayerListTag(registry);  // rewritten all the same
  else
    CreatePlayerRecord(registry, name, password);  // writes the list tag too
  write.Commit();
  return taken ? TCreateOutcome::NameTaken : TCreateOutcome::Created;
}

TRenameOutcome RenamePlayer(const TRegistry& registry, const std::string& current,
                            const std::string& newName) {
  TRegistry::TWriteSection write(registry);
  // A name clash is reported before damage; names after the first damaged record are not compared.
  bool damaged = false, free = true;
  std::string target = kNoKey;
  for (const TPlayerCheck& record : ScanPlayerRecords(ReadPlayerRecords(registry))) {
    if (!record.Sound) damaged = true;
    if (damaged) continue;
    if (record.Name == newName) free = false;
    if (record.Name == current) target = record.Key;
  }
  if (!free) return TRenameOutcome::NameTaken;
  if (damaged) return TRenameOutcome::Damaged;
  // The verification tag and the soundness check follow only a successful Name write, and the
  // outcome is Renamed either way.
  if (registry.WriteString(kRoot, target, "Name", newName)) {
    registry.WriteString(kRoot, target, kVerificationValue, PlayerTag(registry, newName));
    RequireSoundRecord(registry, target);
  }
  write.Commit();
  return TRenameOutcome::Renamed;
}

bool ChangePassword(const TRegistry& registry, const std::string& name,
                    const std::string& password) {
  TRegistry::TWriteSection write(registry);
  bool damaged = false;
  const std::string target = SoundRecordOf(ScanPlayerRecords(ReadPlayerRecords(registry)), name, damaged);
  if (damaged) return false;
  // The tag is rewritten only when the password write succeeds; true is returned whenever no
  // record is damaged.
  if (registry.WriteString(kRoot, target, "Password", EncodePassword(password)))
    registry.WriteString(kRoot, target, kVerificationValue, PlayerTag(registry, name));
  write.Commit();
  return true;
}

void DeletePlayer(const TRegistry& registry, const std::string& name) {
  TRegistry::TWriteSection write(registry);
  RemovePlayerKey(registry, FindPlayerKey(registry, name));  // "NoKey": nothing
  write.Commit();
}

}  // namespace gridgoal
