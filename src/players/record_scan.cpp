#include "players/record_scan.h"

namespace gridgoal {

std::vector<TPlayerCheck> ScanPlayerRecords(const TPlayerSnapshot& snapshot) {
  return VerifyPlayerStore(snapshot).Records;
}

std::string SoundRecordOf(const std::vector<TPlayerCheck>& records, const std::string& name,
                          bool& damaged) {
  std::string key = kNoKey;
  damaged = false;
  for (const TPlayerCheck& record : records) {
    if (!record.Sound) damaged = true;
    if (!damaged && record.Name == name) key = record.Key;
  }
  return key;
}

namespace {

[[noreturn]] void NoCounter(const TRegistry& registry, const std::string& key, const char* counter) {
  throw TRegistryError(registry.File(), "The Gridgoal registry \"" + registry.File() +
                                            "\" is damaged: the player key \"HKLM" + key +
                                            "\" has no number \"" + counter + "\".");
}

}  // namespace

int32_t ReadCounter(const TRegistry& registry, const std::string& key, const char* counter) {
  int32_t value = 0;
  if (!registry.ReadInteger(TRootKey::LocalMachine, key, counter, value))
    NoCounter(registry, key, counter);
  return value;
}

int32_t ReadCounter(const TRegistry& registry, const TPlayerSnapshot::TRecord& record,
                    const char* counter) {
  int32_t value = 0;
  if (!record.ReadInteger(counter, value)) NoCounter(registry, record.Key(), counter);
  return value;
}

}  // namespace gridgoal
