// What the dialogs, the result recording and the records windows share:
// the scan of every player record with its check, and the reads of the
// counters they change or show.
#pragma once

#include <string>
#include <vector>

#include "players/player_store.h"
#include "players/registry.h"

namespace gridgoal {

// Every record of the snapshot in enumeration order, each checked: Name
// and Verification readable and Verification equal to PlayerTag of the
// Name. Empty without a players key.
std::vector<TPlayerCheck> ScanPlayerRecords(const TPlayerSnapshot& snapshot);

// The record that a scan takes for `name`: the last one carrying it, among
// the records before the first damaged one; "NoKey" when none. `damaged`
// tells whether any record failed its check.
std::string SoundRecordOf(const std::vector<TPlayerCheck>& records, const std::string& name,
                          bool& damaged);

// A text of a record, read for a copy: ReadRecordText ends at the first
// zero byte, ReadRecordString keeps every byte (a stored password). A
// missing value reads as empty; a value that is not a text throws
// TRegistryError naming the key and the value.
std::string ReadRecordText(const TRegistry& registry, const std::string& key, const char* value);
std::string ReadRecordString(const TRegistry& registry, const std::string& key, const char* value);

// A counter of a record, read for a change: a counter that is missing or
// not a number throws TRegistryError naming the key and the value.
int32_t ReadCounter(const TRegistry& registry, const std::string& key, const char* counter);
int32_t ReadCounter(const TRegistry& registry, const TPlayerSnapshot::TRecord& record,
                    const char* counter);

}  // namespace gridgoal
