/*
 * Lists player names for the login and checks a login against every player record, removing a
 * damaged record when one is found.
 */
#include "players/login.h"

#include "players/player_store.h"
#include "players/record_scan.h"
#include "players/scramble.h"

namespace gridgoal {

std::vector<std::string> PlayerNames(const TRegistry& registry) {
  std::vector<std::string> names;
  std::vector<std::string> subkeys;
  // Without a readable players key the list stays empty.
  if (!registry.SubkeyNames(TRootKey::LocalMachine, kPlayersKey, subkeys)) return names;
  for (const std::string& subkey : subkeys) {
    std::string name;
    // A record that is gone, or whose Name cannot be read, shows nothing.
    if (!registry.ReadText(TRootKey::LocalMachine, PlayerKeyPath(subkey), "Name", name)) continue;
    names.push_back(name.empty() ? kNoNameEntry : name);
  }
  return names;
}

TLoginOutcome Login(const TRegistry& registry, const std::string& name, const std::string& password) {
  if (name.empty()) return TLoginOutcome::Refused;
  TRegistry::TWriteSection write(registry);
  const TPlayerSnapshot snapshot = ReadPlayerRecords(registry);
  bool accepted = false;
  bool damaged = false;
  std::string damagedKey = kNoKey;
  for (const TPlayerCheck& record : ScanPlayerRecords(snapshot)) {
    if (!record.Sound) {
      damaged = true;
      damagedKey = record.Key;  // the last one met is removed
    }
    // Once a record is found damaged, the scan goes on so that damagedKey ends on the last damaged
    // one, but no more passwords are compared.
    if (damaged || record.Name != name) continue;
    std::string stored;
    if (snapshot.Record(record.Key)->ReadString("Password", stored) && DecodePassword(stored) == password)
      accepted = true;
  }
  // Damage outranks acceptance, and only this path commits the write section.
  if (damaged) {
    RemovePlayerKey(registry, damagedKey);
    write.Commit();
    return TLoginOutcome::Damaged;
  }
  return accepted ? TLoginOutcome::Accepted : TLoginOutcome::Refused;
}

}  // namespace gridgoal
