#include "records/player_transfer.h"

#include <cstring>
#include <vector>

#include "players/cp1252.h"
#include "players/player_store.h"
#include "players/record_scan.h"
#include "records/player_file_io.h"

namespace gridgoal {

namespace {

constexpr TRootKey kRoot = TRootKey::LocalMachine;

}  // namespace

TBackupOutcome BackupPlayer(const TRegistry& registry, const std::string& name,
                            const std::string& file) {
  const std::string key = FindPlayerKey(registry, name);
  if (!registry.OpenKey(kRoot, key)) return TBackupOutcome::NoPlayer;
  // A value that cannot be read stops the backup before any file is made:
  // a file without it could never be installed.
  TPlayerFileRecord record;
  const std::string storedName = ReadRecordText(registry, key, "Name");
  record.Password = ReadRecordString(registry, key, "Password");
  const std::string stored = ReadRecordText(registry, key, kVerificationValue);
  for (size_t i = 0; i < 13; ++i)
    record.Counters[i] = ReadCounter(registry, key, kPlayerCounterNames[i]);

  const auto ansiName = Utf8ToCp1252(storedName);
  if (!ansiName) return TBackupOutcome::CannotWrite;
  record.Name = *ansiName;
  record.Verification =
      stored == PlayerTag(registry, storedName) ? PlayerFileTag(record) : stored;
  const auto bytes = EncodePlayerFile(record);
  if (!bytes || !ReplaceFileWith(file, *bytes)) return TBackupOutcome::CannotWrite;
  return TBackupOutcome::Written;
}

std::optional<TPlayerFileRecord> LoadPlayerFile(const std::string& file, TLoadError& error) {
  const auto bytes = ReadRegularFileStart(file, kPlayerFileSize);
  if (!bytes) {
    error = TLoadError::CannotOpen;
    return std::nullopt;
  }
  TPlayerFileError fileError = TPlayerFileError::None;
  auto record = DecodePlayerFile(*bytes, fileError);
  error = fileError == TPlayerFileError::None    ? TLoadError::None
          : fileError == TPlayerFileError::Short ? TLoadError::Short
                                                 : TLoadError::Corrupted;
  // The tag is checked over the name's bytes as the file holds them; the
  // name itself ends at its first zero byte, as a text control shows it
  // and as the store would read it back.
  if (record) record->Name.resize(std::strlen(record->Name.c_str()));
  return record;
}

TInstallOutcome InstallPlayer(const TRegistry& registry, const TPlayerFileRecord& record,
                              const std::string& name) {
  TRegistry::TWriteSection write(registry);
  std::vector<std::string> subkeys;
  registry.SubkeyNames(kRoot, kPlayersKey, subkeys);
  bool taken = false;
  for (const std::string& subkey : subkeys) {
    std::string recordName;
    if (registry.ReadText(kRoot, PlayerKeyPath(subkey), "Name", recordName) && recordName == name)
      taken = true;
  }
  if (taken)
    WritePlayerListTag(registry);  // rewritten all the same
  else
    WritePlayerRecord(registry, name, record.Password, record.Counters);  // the list tag too
  write.Commit();
  return taken ? TInstallOutcome::NameTaken : TInstallOutcome::Installed;
}

}  // namespace gridgoal
