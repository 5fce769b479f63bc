#include "players/player_store.h"

#include <cstring>
#include <optional>
#include <set>

#include "players/scramble.h"

namespace gridgoal {

namespace {

constexpr TRootKey kRoot = TRootKey::LocalMachine;
constexpr char kPasswordValue[] = "Password";
constexpr char kNameValue[] = "Name";

std::string Fold(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Value names compare as the registry compares them.
const TRegistryValue* FindValue(const std::vector<TRegistryValue>& values, const char* name) {
  const std::string wanted = Fold(name);
  for (const TRegistryValue& v : values)
    if (Fold(v.Name) == wanted) return &v;
  return nullptr;
}

// The string reads of one snapshot of a record, by the registry's rules: a
// missing value is "", a value of another type a read error (nullopt).
std::optional<std::string> StringOf(const std::vector<TRegistryValue>& values, const char* name) {
  const TRegistryValue* v = FindValue(values, name);
  if (!v) return std::string();
  if (v->Type != TValueType::String) return std::nullopt;
  return v->Text;
}

std::optional<std::string> TextOf(const std::vector<TRegistryValue>& values, const char* name) {
  auto text = StringOf(values, name);
  if (text) text->resize(std::strlen(text->c_str()));
  return text;
}

// The subkey name of a record path directly below the players key, or
// nullopt for any other path.
std::optional<std::string> RecordName(const std::string& keyPath) {
  const std::string prefix = Fold(std::string(kPlayersKey) + "\\");
  if (keyPath.size() <= prefix.size() || Fold(keyPath.substr(0, prefix.size())) != prefix) return std::nullopt;
  const std::string name = keyPath.substr(prefix.size());
  if (name.find('\\') != std::string::npos) return std::nullopt;
  return name;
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
  std::string text;
  // One read of the whole record, so the tag is made of one state of it.
  std::vector<TRegistryValue> values;
  if (key != kNoKey && registry.Values(kRoot, key, values)) {
    [&] {
      // The stored password bytes whole: a zero byte inside it is part of
      // what the tag guards.
      const auto password = StringOf(values, kPasswordValue);
      if (!password) return;
      text += *password;
      const auto recordName = TextOf(values, kNameValue);
      if (!recordName) return;
      text += *recordName;
      for (const char* counter : kPlayerCounterNames) {
        const TRegistryValue* v = FindValue(values, counter);
        if (!v || v->Type != TValueType::Integer) return;
        text += std::to_string(v->Number);
      }
    }();
  }
  return ScrambleText(text, TScrambleForm::Hex);
}

std::string PlayerListTag(const TRegistry& registry) {
  std::string text;
  std::vector<std::string> subkeys;
  if (registry.SubkeyNames(kRoot, kPlayersKey, subkeys))
    for (const std::string& subkey : subkeys) text += subkey + "\r\n";
  return ScrambleText(text, TScrambleForm::Hex);
}

void WritePlayerListTag(const TRegistry& registry) {
  registry.WriteString(kRoot, kPlayersKey, kVerificationValue, PlayerListTag(registry));
}

void RemovePlayerKey(const TRegistry& registry, const std::string& keyPath) {
  // Anything but a record below the players key (such as "NoKey") must not
  // become the target of the move below, or the highest record would vanish
  // from the list into that key.
  if (!RecordName(keyPath)) return;
  std::vector<std::string> subkeys;
  if (!registry.SubkeyNames(kRoot, kPlayersKey, subkeys)) return;
  const size_t count = subkeys.size();
  if (!registry.DeleteKey(kRoot, keyPath)) return;
  // When the removed record was N itself there is nothing to move.
  registry.MoveKey(kRoot, PlayerKeyPath(std::to_string(count)), keyPath);
  WritePlayerListTag(registry);
}

void RenumberPlayerKeys(const TRegistry& registry) {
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
    for (const std::string& name : now) present.insert(Fold(name));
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
}

std::string CreatePlayerRecord(const TRegistry& registry, const std::string& name, const std::string& password) {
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
  registry.WriteString(kRoot, path, kPasswordValue, EncodePassword(password));
  registry.WriteString(kRoot, path, kNameValue, name);
  static constexpr int32_t kNewCounters[13] = {0, 0, -1, -1, 0, 0, -1, -1, 0, 0, -1, -1, 0};
  for (size_t i = 0; i < 13; ++i) registry.WriteInteger(kRoot, path, kPlayerCounterNames[i], kNewCounters[i]);
  registry.WriteString(kRoot, path, kVerificationValue, PlayerTag(registry, name));
  WritePlayerListTag(registry);
  return path;
}

TStartupCheck CheckPlayerList(const TRegistry& registry) {
  if (!registry.OpenKey(kRoot, kPlayersKey)) {
    registry.CreateKey(kRoot, kPlayersKey);
    WritePlayerListTag(registry);
    return TStartupCheck::FirstStart;
  }
  std::string stored;
  if (!registry.ReadText(kRoot, kPlayersKey, kVerificationValue, stored)) return TStartupCheck::Fault;
  return stored == PlayerListTag(registry) ? TStartupCheck::Passed : TStartupCheck::Fault;
}

TStartupCheck StartupCheck(const TRegistry& registry, std::string& error) {
  try {
    registry.Check();
    return CheckPlayerList(registry);
  } catch (const TRegistryError& e) {
    error = e.what();
    return TStartupCheck::Unusable;
  }
}

TRecordState CheckPlayerRecord(const TRegistry& registry, const std::string& keyPath, std::string* name) {
  if (name) name->clear();
  std::vector<TRegistryValue> values;
  if (!registry.Values(kRoot, keyPath, values)) return TRecordState::Missing;
  const auto recordName = TextOf(values, kNameValue);
  const auto stored = TextOf(values, kVerificationValue);
  if (!recordName) return TRecordState::Damaged;
  if (name) *name = *recordName;
  if (!stored) return TRecordState::Damaged;
  return *stored == PlayerTag(registry, *recordName) ? TRecordState::Sound : TRecordState::Damaged;
}

bool TStoreCheck::Sound() const {
  if (!HasPlayersKey) return true;
  if (!ListSound) return false;
  for (const TPlayerCheck& record : Records)
    if (!record.Sound) return false;
  return true;
}

TStoreCheck VerifyPlayerStore(const TRegistry& registry) {
  TStoreCheck check;
  std::vector<std::string> subkeys;
  if (!registry.SubkeyNames(kRoot, kPlayersKey, subkeys)) return check;
  check.HasPlayersKey = true;
  std::string stored;
  check.ListSound = registry.ReadText(kRoot, kPlayersKey, kVerificationValue, stored) &&
                    stored == PlayerListTag(registry);
  for (const std::string& subkey : subkeys) {
    TPlayerCheck record;
    record.Key = PlayerKeyPath(subkey);
    const TRecordState state = CheckPlayerRecord(registry, record.Key, &record.Name);
    if (state == TRecordState::Missing) continue;
    record.Sound = state == TRecordState::Sound;
    check.Records.push_back(record);
  }
  return check;
}

}  // namespace gridgoal
