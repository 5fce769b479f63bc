#include "players/player_store.h"

#include <cstring>
#include <functional>
#include <optional>
#include <set>

#include "players/scramble.h"

namespace gridgoal {

namespace {

constexpr TRootKey kRoot = TRootKey::LocalMachine;
constexpr char kPasswordValue[] = "Password";
constexpr char kNameValue[] = "Name";

// Value names compare as the registry compares them.
const TRegistryValue* FindValue(const std::vector<TRegistryValue>& values, const std::string& name) {
  const std::string wanted = FoldName(name);
  for (const TRegistryValue& v : values)
    if (FoldName(v.Name) == wanted) return &v;
  return nullptr;
}

// The string reads of one snapshot of a record, by the registry's rules: a
// missing value is "", a value of another type a read error (nullopt).
std::optional<std::string> StringOf(const std::vector<TRegistryValue>& values, const std::string& name) {
  const TRegistryValue* v = FindValue(values, name);
  if (!v) return std::string();
  if (v->Type != TValueType::String) return std::nullopt;
  return v->Text;
}

std::optional<std::string> TextOf(const std::vector<TRegistryValue>& values, const std::string& name) {
  auto text = StringOf(values, name);
  if (text) text->resize(std::strlen(text->c_str()));
  return text;
}

// The text a record's tag is made of: its Password bytes whole (a zero byte
// inside is part of what the tag guards), its Name and its counters in
// decimal, gathered until the first value that cannot be read.
std::string TaggedText(const std::vector<TRegistryValue>& values) {
  std::string text;
  const auto password = StringOf(values, kPasswordValue);
  if (!password) return text;
  text += *password;
  const auto recordName = TextOf(values, kNameValue);
  if (!recordName) return text;
  text += *recordName;
  for (const char* counter : kPlayerCounterNames) {
    const TRegistryValue* v = FindValue(values, counter);
    if (!v || v->Type != TValueType::Integer) return text;
    text += std::to_string(v->Number);
  }
  return text;
}

// A record's state from its values and the tag of its name, as the login
// judges it.
TRecordState JudgeRecord(const std::vector<TRegistryValue>& values,
                         const std::function<std::string(const std::string&)>& tagOf, std::string* name) {
  const auto recordName = TextOf(values, kNameValue);
  const auto stored = TextOf(values, kVerificationValue);
  if (!recordName) return TRecordState::Damaged;
  if (name) *name = *recordName;
  if (!stored) return TRecordState::Damaged;
  return *stored == tagOf(*recordName) ? TRecordState::Sound : TRecordState::Damaged;
}

std::string ListTagOf(const std::vector<std::string>& subkeys) {
  std::string text;
  for (const std::string& subkey : subkeys) text += subkey + "\r\n";
  return ScrambleText(text, TScrambleForm::Hex);
}

// The subkey name of a record path directly below the players key (with or
// without the leading "\", compared as the registry compares paths), or
// nullopt for any other path.
std::optional<std::string> RecordName(const std::string& keyPath) {
  const std::string players = std::string(kPlayersKey).substr(1) + "\\";
  const std::string path = !keyPath.empty() && keyPath[0] == '\\' ? keyPath.substr(1) : keyPath;
  if (path.size() <= players.size() || FoldName(path.substr(0, players.size())) != FoldName(players))
    return std::nullopt;
  const std::string name = path.substr(players.size());
  if (name.find('\\') != std::string::npos) return std::nullopt;
  return name;
}

// The start-up comparison of the stored list tag with the keys.
TStartupCheck CompareListTag(const TKeyContents& players) {
  const auto stored = TextOf(players.Values, kVerificationValue);
  if (!stored) return TStartupCheck::Fault;
  std::vector<std::string> subkeys;
  for (const TSubkeyContents& subkey : players.Subkeys) subkeys.push_back(subkey.Name);
  return *stored == ListTagOf(subkeys) ? TStartupCheck::Passed : TStartupCheck::Fault;
}

}  // namespace

std::string PlayerKeyPath(const std::string& subkey) { return std::string(kPlayersKey) + "\\" + subkey; }

std::string FindPlayerKey(const TRegistry& registry, const std::string& name) {
  std::string result = kNoKey;
  std::vector<std::string> subkeys;
  if (!registry.SubkeyNames(kRoot, kPlayersKey, subkeys)) return result;
  for (const std::string& subkey : subkeys) {
    const std::string path = PlayerKeyPath(subkey);
    std::string recordName;
    // A subkey that is gone or whose Name cannot be read matches nothing.
    if (registry.ReadText(kRoot, path, kNameValue, recordName) && recordName == name) result = path;
  }
  return result;
}

std::string PlayerTag(const TRegistry& registry, const std::string& name) {
  const std::string key = FindPlayerKey(registry, name);
  // One read of the whole record, so the tag is made of one state of it.
  std::vector<TRegistryValue> values;
  if (key == kNoKey || !registry.Values(kRoot, key, values)) values.clear();
  return ScrambleText(TaggedText(values), TScrambleForm::Hex);
}

std::string PlayerListTag(const TRegistry& registry) {
  std::vector<std::string> subkeys;
  registry.SubkeyNames(kRoot, kPlayersKey, subkeys);
  return ListTagOf(subkeys);
}

void WritePlayerListTag(const TRegistry& registry) {
  // Without a players key there is nothing to tag, and no store to create.
  if (!registry.OpenKey(kRoot, kPlayersKey)) return;
  TRegistry::TWriteSection section(registry);
  registry.WriteString(kRoot, kPlayersKey, kVerificationValue, PlayerListTag(registry));
  section.Commit();
}

void RemovePlayerKey(const TRegistry& registry, const std::string& keyPath) {
  // Anything but a record below the players key (such as "NoKey") must not
  // become the target of the move below, or the highest record would vanish
  // from the list into that key.
  if (!RecordName(keyPath) || !registry.OpenKey(kRoot, kPlayersKey)) return;
  TRegistry::TWriteSection section(registry);
  std::vector<std::string> subkeys;
  if (!registry.SubkeyNames(kRoot, kPlayersKey, subkeys)) return;
  const size_t count = subkeys.size();
  if (!registry.DeleteKey(kRoot, keyPath)) return;
  // When the removed record was N itself there is nothing to move.
  registry.MoveKey(kRoot, PlayerKeyPath(std::to_string(count)), keyPath);
  WritePlayerListTag(registry);
  section.Commit();
}

void RenumberPlayerKeys(const TRegistry& registry) {
  if (!registry.OpenKey(kRoot, kPlayersKey)) return;
  TRegistry::TWriteSection section(registry);
  std::vector<std::string> subkeys;
  if (!registry.SubkeyNames(kRoot, kPlayersKey, subkeys)) return;
  for (size_t i = 1; i <= subkeys.size(); ++i)
    registry.MoveKey(kRoot, PlayerKeyPath(subkeys[i - 1]), PlayerKeyPath(std::to_string(i)));

  // The moves above skip a target that exists, which can leave a gap (keys
  // "1", "10", "11", "3" become "1", "2", "4", "11"). Fill every free number
  // with a key from outside 1 to N, so that a new player's N + 1 is free.
  std::vector<std::string> now;
  if (registry.SubkeyNames(kRoot, kPlayersKey, now)) {
    const size_t count = now.size();
    std::set<std::string> present;
    for (const std::string& name : now) present.insert(FoldName(name));
    std::vector<std::string> strays;
    for (const std::string& name : now) {
      bool numbered = false;
      for (size_t i = 1; i <= count && !numbered; ++i) numbered = name == std::to_string(i);
      if (!numbered) strays.push_back(name);
    }
    size_t next = 0;
    for (size_t i = 1; i <= count && next < strays.size(); ++i)
      if (!present.count(std::to_string(i)))
        registry.MoveKey(kRoot, PlayerKeyPath(strays[next++]), PlayerKeyPath(std::to_string(i)));
  }
  WritePlayerListTag(registry);
  section.Commit();
}

std::string WritePlayerRecord(const TRegistry& registry, const std::string& name,
                              const std::string& storedPassword,
                              const std::array<int32_t, 13>& counters) {
  // The scan for the number and every write in one section: two processes
  // adding players at once take two numbers, and a crash leaves either
  // the whole record with its tags or nothing.
  TRegistry::TWriteSection section(registry);
  std::vector<std::string> subkeys;
  registry.SubkeyNames(kRoot, kPlayersKey, subkeys);
  size_t number = subkeys.size() + 1;
  // N + 1 is free whenever the keys are 1 to N. Should it exist all the
  // same, writing into it would overwrite another player's record.
  std::string path;
  for (bool created = false; !created; ++number) {
    path = PlayerKeyPath(std::to_string(number));
    registry.CreateKey(kRoot, path, &created);
  }
  registry.WriteString(kRoot, path, kPasswordValue, storedPassword);
  registry.WriteString(kRoot, path, kNameValue, name);
  for (size_t i = 0; i < 13; ++i) registry.WriteInteger(kRoot, path, kPlayerCounterNames[i], counters[i]);
  registry.WriteString(kRoot, path, kVerificationValue, PlayerTag(registry, name));
  RequireSoundRecord(registry, path);
  WritePlayerListTag(registry);
  section.Commit();
  return path;
}

std::string CreatePlayerRecord(const TRegistry& registry, const std::string& name, const std::string& password) {
  return WritePlayerRecord(registry, name, EncodePassword(password), kNewPlayerCounters);
}

void RequireSoundRecord(const TRegistry& registry, const std::string& keyPath) {
  std::string name;
  if (CheckPlayerRecord(registry, keyPath, &name) == TRecordState::Sound) return;
  throw TRegistryError(registry.File(), "The player \"" + name +
                                            "\" was not stored: its record at \"HKLM" + keyPath +
                                            "\" would not pass its own check.");
}

TStartupCheck CheckPlayerList(const TRegistry& registry) {
  TKeyContents players;
  if (registry.Contents(kRoot, kPlayersKey, players)) return CompareListTag(players);
  // First start: the key and its tag together. Should another process have
  // made the key in the meantime, its tag is judged instead.
  TRegistry::TWriteSection section(registry);
  bool created = false;
  registry.CreateKey(kRoot, kPlayersKey, &created);
  if (!created) {
    registry.Contents(kRoot, kPlayersKey, players);
    return CompareListTag(players);
  }
  WritePlayerListTag(registry);
  section.Commit();
  return TStartupCheck::FirstStart;
}

TStartupCheck StartupCheck(const TRegistry& registry, std::string& error) {
  try {
    registry.Check();
    const TStartupCheck state = CheckPlayerList(registry);
    // The program now holds data for this store (the current player, the
    // time of the match in play): should the file go away meanwhile, that is
    // said, and no empty store takes its place.
    registry.RequireFile();
    return state;
  } catch (const TRegistryError& e) {
    error = e.what();
    return TStartupCheck::Unusable;
  }
}

TRecordState CheckPlayerRecord(const TRegistry& registry, const std::string& keyPath, std::string* name) {
  if (name) name->clear();
  std::vector<TRegistryValue> values;
  if (!registry.Values(kRoot, keyPath, values)) return TRecordState::Missing;
  return JudgeRecord(values, [&](const std::string& recordName) { return PlayerTag(registry, recordName); }, name);
}

bool TPlayerSnapshot::TRecord::ReadString(const std::string& name, std::string& bytes) const {
  auto value = StringOf(Values_, name);
  if (value) bytes = std::move(*value);
  return value.has_value();
}

bool TPlayerSnapshot::TRecord::ReadText(const std::string& name, std::string& text) const {
  auto value = TextOf(Values_, name);
  if (value) text = std::move(*value);
  return value.has_value();
}

bool TPlayerSnapshot::TRecord::ReadInteger(const std::string& name, int32_t& number) const {
  const TRegistryValue* v = FindValue(Values_, name);
  if (!v || v->Type != TValueType::Integer) return false;
  number = v->Number;
  return true;
}

TPlayerSnapshot ReadPlayerRecords(const TRegistry& registry) {
  TPlayerSnapshot snapshot;
  TKeyContents players;
  if (!registry.Contents(kRoot, kPlayersKey, players, TSubkeyDepth::Values)) return snapshot;
  snapshot.HasPlayersKey_ = true;
  snapshot.ListValues_ = std::move(players.Values);
  snapshot.Records_.reserve(players.Subkeys.size());
  for (TSubkeyContents& subkey : players.Subkeys) {
    TPlayerSnapshot::TRecord record;
    record.Subkey_ = std::move(subkey.Name);
    record.Key_ = PlayerKeyPath(record.Subkey_);
    record.Values_ = std::move(subkey.Values);
    const size_t index = snapshot.Records_.size();
    snapshot.BySubkey_[FoldName(record.Subkey_)] = index;
    // A Name that cannot be read matches no name; later records overwrite
    // earlier ones, so the last match wins as in FindPlayerKey.
    if (const auto name = TextOf(record.Values_, kNameValue)) snapshot.LastByName_[*name] = index;
    snapshot.Records_.push_back(std::move(record));
  }
  return snapshot;
}

const TPlayerSnapshot::TRecord* TPlayerSnapshot::Record(const std::string& keyPath) const {
  const auto subkey = RecordName(keyPath);
  if (!subkey) return nullptr;
  const auto it = BySubkey_.find(FoldName(*subkey));
  return it == BySubkey_.end() ? nullptr : &Records_[it->second];
}

const TPlayerSnapshot::TRecord* TPlayerSnapshot::LastRecordNamed(const std::string& name) const {
  const auto it = LastByName_.find(name);
  return it == LastByName_.end() ? nullptr : &Records_[it->second];
}

std::string TPlayerSnapshot::FindPlayerKey(const std::string& name) const {
  const TRecord* record = LastRecordNamed(name);
  return record ? record->Key() : std::string(kNoKey);
}

std::string TPlayerSnapshot::PlayerTag(const std::string& name) const {
  const TRecord* record = LastRecordNamed(name);
  return ScrambleText(record ? TaggedText(record->Values()) : std::string(), TScrambleForm::Hex);
}

std::string TPlayerSnapshot::PlayerListTag() const {
  std::vector<std::string> subkeys;
  for (const TRecord& record : Records_) subkeys.push_back(record.Subkey());
  return ListTagOf(subkeys);
}

bool TPlayerSnapshot::ListSound() const {
  const auto stored = TextOf(ListValues_, kVerificationValue);
  return HasPlayersKey_ && stored && *stored == PlayerListTag();
}

TRecordState TPlayerSnapshot::CheckPlayerRecord(const std::string& keyPath, std::string* name) const {
  if (name) name->clear();
  const TRecord* record = Record(keyPath);
  return record ? CheckPlayerRecord(*record, name) : TRecordState::Missing;
}

TRecordState TPlayerSnapshot::CheckPlayerRecord(const TRecord& record, std::string* name) const {
  if (name) name->clear();
  return JudgeRecord(record.Values(), [&](const std::string& recordName) { return PlayerTag(recordName); }, name);
}

bool TStoreCheck::Sound() const {
  if (!HasPlayersKey) return true;
  if (!ListSound) return false;
  for (const TPlayerCheck& record : Records)
    if (!record.Sound) return false;
  return true;
}

TStoreCheck VerifyPlayerStore(const TRegistry& registry) { return VerifyPlayerStore(ReadPlayerRecords(registry)); }

TStoreCheck VerifyPlayerStore(const TPlayerSnapshot& snapshot) {
  TStoreCheck check;
  check.HasPlayersKey = snapshot.HasPlayersKey();
  if (!check.HasPlayersKey) return check;
  check.ListSound = snapshot.ListSound();
  for (const TPlayerSnapshot::TRecord& record : snapshot.Records()) {
    TPlayerCheck result;
    result.Key = record.Key();
    result.Sound = snapshot.CheckPlayerRecord(record, &result.Name) == TRecordState::Sound;
    check.Records.push_back(std::move(result));
  }
  return check;
}

}  // namespace gridgoal
