/*
 * Checks every player record of a snapshot and reads single values of a record, turning a failed
 * read into a TRegistryError. ScanPlayerRecords takes the per-record results of VerifyPlayerStore,
 * and SoundRecordOf walks them in enumeration order. The read helpers go to the registry, or to
 * one snapshot record, and throw through NoText or NoCounter. Those messages name the store file,
 * the key and the value.
 */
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
    // Once set, damaged stays true for the rest of the loop, so the flag covers every record and
    // not only those before the match.
    if (!record.Sound) damaged = true;
    // No record after the first damaged one can match. For records A (sound, "x"), B (damaged), C
    // (sound, "x"), the result is A's key with damaged true.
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

[[noreturn]] void NoText(const TRegistry& registry, const std::string& key, const char* value) {
  throw TRegistryError(registry.File(), "The Gridgoal registry \"" + registry.File() +
                                            "\" is damaged: the value \"" + value +
                                            "\" of the player key \"HKLM" + key +
                                            "\" is not a text.");
}

}  // namespace

std::string ReadRecordText(const TRegistry& registry, const std::string& key, const char* value) {
  std::string text;
  // ReadText returns false both for a missing key and for a value that is not a string, and both
  // reach NoText. A missing value reads as "" and does not throw.
  if (!registry.ReadText(TRootKey::LocalMachine, key, value, text)) NoText(registry, key, value);
  return text;
}

std::string ReadRecordString(const TRegistry& registry, const std::string& key, const char* value) {
  std::string bytes;
  if (!registry.ReadString(TRootKey::LocalMachine, key, value, bytes)) NoText(registry, key, value);
  return bytes;
}

int32_t ReadCounter(const TRegistry& registry, const std::string& key, const char* counter) {
  int32_t value = 0;
  // ReadInteger fails for a missing key, a missing value or a value of another type, so any of
  // them throws here.
  if (!registry.ReadInteger(TRootKey::LocalMachine, key, counter, value))
    NoCounter(registry, key, counter);
  return value;
}

int32_t ReadCounter(const TRegistry& registry, const TPlayerSnapshot::TRecord& record,
                    const char* counter) {
  int32_t value = 0;
  // The value comes from the snapshot alone; the registry only supplies the file name for the
  // message.
  if (!record.ReadInteger(counter, value)) NoCounter(registry, record.Key(), counter);
  return value;
}

}  // namespace gridgoal
