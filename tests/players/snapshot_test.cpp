// TPlayerSnapshot against the routines that read the registry per call, on
// stores that a tamperer, a crash or an old version could leave: both must
// give the same answers for every name, every record and the list.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "players/player_store.h"
#include "players/scramble.h"
#include "store_test_support.h"

namespace gridgoal {
namespace {

constexpr TRootKey LM = TRootKey::LocalMachine;

// A password whose stored form holds a zero byte after its first.
std::string PasswordWithZeroByte() {
  for (int i = 0;; ++i) {
    const std::string candidate = "pw" + std::to_string(i);
    if (EncodePassword(candidate).find('\0', 1) != std::string::npos) return candidate;
  }
}

void Raw(const TRegistry& r, const std::string& subkey, const std::string& value, const std::string& text) {
  ASSERT_TRUE(r.CreateKey(LM, PlayerKeyPath(subkey)));
  ASSERT_TRUE(r.WriteString(LM, PlayerKeyPath(subkey), value, text));
}
void RawNumber(const TRegistry& r, const std::string& subkey, const std::string& value, int32_t number) {
  ASSERT_TRUE(r.CreateKey(LM, PlayerKeyPath(subkey)));
  ASSERT_TRUE(r.WriteInteger(LM, PlayerKeyPath(subkey), value, number));
}

struct TTrickyStore {
  const char* What;
  std::function<void(const TRegistry&)> Build;
};

const TTrickyStore kStores[] = {
    {"no players key", [](const TRegistry& r) { r.CreateKey(LM, "\\Software"); }},
    {"an empty players key", [](const TRegistry& r) { CheckPlayerList(r); }},
    {"sound records", [](const TRegistry& r) {
       for (const char* name : {"Ann", "Bob", "Cy"}) CreatePlayerRecord(r, name, std::string(name) + "pw");
     }},
    {"duplicate names, the last in enumeration order wins", [](const TRegistry& r) {
       for (int i = 1; i <= 10; ++i) CreatePlayerRecord(r, std::string("p").append(std::to_string(i)), "");
       // "10" enumerates before "2": record 2 is Ann's last.
       r.WriteString(LM, PlayerKeyPath("10"), "Name", "Ann");
       r.WriteString(LM, PlayerKeyPath("2"), "Name", "Ann");
       r.WriteString(LM, PlayerKeyPath("5"), "Name", "Ann");
       r.WriteInteger(LM, PlayerKeyPath("2"), "TotalTime", 99);
     }},
    {"names differing in case, and value names in other cases", [](const TRegistry& r) {
       CreatePlayerRecord(r, "Ann", "a");
       CreatePlayerRecord(r, "ann", "b");
       CreatePlayerRecord(r, "ANN", "c");
       r.DeleteValue(LM, PlayerKeyPath("3"), "Name");
       r.WriteString(LM, PlayerKeyPath("3"), "NAME", "ann");  // found as Name, written last
       r.WriteString(LM, PlayerKeyPath("1"), "verification", "05");
     }},
    {"missing and mistyped values", [](const TRegistry& r) {
       for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"}) CreatePlayerRecord(r, name, name);
       r.DeleteValue(LM, PlayerKeyPath("1"), "Name");                 // reads as ""
       r.WriteInteger(LM, PlayerKeyPath("2"), "Name", 2);             // a read error
       r.WriteInteger(LM, PlayerKeyPath("3"), "Password", 3);         // ends the tag at once
       r.DeleteValue(LM, PlayerKeyPath("4"), "Password");             // reads as ""
       r.DeleteValue(LM, PlayerKeyPath("5"), "M_Won");                // ends the tag there
       r.WriteString(LM, PlayerKeyPath("6"), "B_Played", "0");        // the same
       r.DeleteValue(LM, PlayerKeyPath("7"), "Verification");         // reads as ""
       r.WriteInteger(LM, PlayerKeyPath("8"), "Verification", 8);     // a read error
       r.CreateKey(LM, PlayerKeyPath("9"));                           // no values at all
     }},
    {"zero bytes in Password, Name and Verification", [](const TRegistry& r) {
       CreatePlayerRecord(r, "Zed", PasswordWithZeroByte());
       CreatePlayerRecord(r, "Bob", "b");
       r.WriteString(LM, PlayerKeyPath("2"), "Name", std::string("Bob\0hidden", 10));  // reads as "Bob"
       CreatePlayerRecord(r, "Cy", "c");
       std::string tag;
       r.ReadString(LM, PlayerKeyPath("3"), "Verification", tag);
       r.WriteString(LM, PlayerKeyPath("3"), "Verification", tag + std::string("\0junk", 5));
     }},
    {"keys that are not numbers, keys below records, a hand-made record", [](const TRegistry& r) {
       CreatePlayerRecord(r, "Ann", "a");
       CreatePlayerRecord(r, "Bob", "b");
       r.MoveKey(LM, PlayerKeyPath("2"), PlayerKeyPath("Bob's"));
       r.CreateKey(LM, PlayerKeyPath("1\\Deeper"));
       r.WriteString(LM, PlayerKeyPath("1\\Deeper"), "Name", "Deep");
       Raw(r, "x", "Name", "Hand");
       RawNumber(r, "x", "B_Played", 1);
     }},
    {"a list tag that is missing or of another type", [](const TRegistry& r) {
       CreatePlayerRecord(r, "Ann", "a");
       r.WriteInteger(LM, kPlayersKey, "Verification", 5);
     }},
};

// What the per-call routines make of a store, with VerifyPlayerStore as it
// was before snapshots: the list tag and every record, each read by itself.
TStoreCheck VerifyPerCall(const TRegistry& r) {
  TStoreCheck check;
  std::vector<std::string> subkeys;
  if (!r.SubkeyNames(LM, kPlayersKey, subkeys)) return check;
  check.HasPlayersKey = true;
  std::string stored;
  check.ListSound = r.ReadText(LM, kPlayersKey, "Verification", stored) && stored == PlayerListTag(r);
  for (const std::string& subkey : subkeys) {
    TPlayerCheck record;
    record.Key = PlayerKeyPath(subkey);
    const TRecordState state = CheckPlayerRecord(r, record.Key, &record.Name);
    if (state == TRecordState::Missing) continue;
    record.Sound = state == TRecordState::Sound;
    check.Records.push_back(record);
  }
  return check;
}

TEST(PlayerSnapshot, AnswersAsTheRoutinesThatReadTheRegistry) {
  for (const auto& store : kStores) {
    SCOPED_TRACE(store.What);
    test::TTempDir dir;
    const TRegistry reg(dir.File("registry.db"));
    store.Build(reg);
    const TPlayerSnapshot snapshot = ReadPlayerRecords(reg);

    std::vector<std::string> subkeys;
    EXPECT_EQ(snapshot.HasPlayersKey(), reg.SubkeyNames(LM, kPlayersKey, subkeys));
    ASSERT_EQ(snapshot.Records().size(), subkeys.size());
    EXPECT_EQ(snapshot.PlayerListTag(), PlayerListTag(reg));

    // Every name any record carries, whole or cut at a zero byte, in other
    // cases, and names nobody carries.
    std::set<std::string> names = {"", "nobody", "Ann", "ann", "ANN", std::string("Bob\0hidden", 10), "Deep"};
    for (size_t i = 0; i < subkeys.size(); ++i) {
      const auto& record = snapshot.Records()[i];
      EXPECT_EQ(record.Subkey(), subkeys[i]);
      EXPECT_EQ(record.Key(), PlayerKeyPath(subkeys[i]));
      std::string name;
      if (reg.ReadString(LM, record.Key(), "Name", name)) {
        names.insert(name);
        names.insert(name.c_str());
      }
    }
    for (const std::string& name : names) {
      SCOPED_TRACE("name " + name);
      EXPECT_EQ(snapshot.FindPlayerKey(name), FindPlayerKey(reg, name));
      EXPECT_EQ(snapshot.PlayerTag(name), PlayerTag(reg, name));
    }

    // Every record by its path as the store gives it and as a caller may
    // spell it, and paths of no key. (A key that is no record, such as one
    // below a record, the per-call routine judges all the same; for the
    // snapshot it is missing.)
    EXPECT_EQ(snapshot.CheckPlayerRecord(PlayerKeyPath("1\\Deeper")), TRecordState::Missing);
    std::vector<std::string> paths = {kNoKey, PlayerKeyPath("99")};
    for (const std::string& subkey : subkeys) {
      paths.push_back(PlayerKeyPath(subkey));
      paths.push_back(PlayerKeyPath(subkey).substr(1));       // without the leading backslash
      std::string lower = PlayerKeyPath(subkey);
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
      paths.push_back(lower);
    }
    for (const std::string& path : paths) {
      SCOPED_TRACE("path " + path);
      std::string perCallName = "junk", snapshotName = "junk";
      EXPECT_EQ(snapshot.CheckPlayerRecord(path, &snapshotName), CheckPlayerRecord(reg, path, &perCallName));
      EXPECT_EQ(snapshotName, perCallName);
    }

    // The reads a login or a statistics window makes of each record.
    for (const auto& record : snapshot.Records()) {
      SCOPED_TRACE("record " + record.Key());
      for (const char* value : {"Password", "Name", "NAME", "Verification", "B_Played", "M_Won", "TotalTime", "None"}) {
        std::string bytes[2], text[2];
        int32_t number[2] = {0, 0};
        const bool string[2] = {record.ReadString(value, bytes[0]), reg.ReadString(LM, record.Key(), value, bytes[1])};
        const bool texts[2] = {record.ReadText(value, text[0]), reg.ReadText(LM, record.Key(), value, text[1])};
        const bool integer[2] = {record.ReadInteger(value, number[0]),
                                 reg.ReadInteger(LM, record.Key(), value, number[1])};
        EXPECT_EQ(string[0], string[1]) << value;
        EXPECT_EQ(bytes[0], bytes[1]) << value;
        EXPECT_EQ(texts[0], texts[1]) << value;
        EXPECT_EQ(text[0], text[1]) << value;
        EXPECT_EQ(integer[0], integer[1]) << value;
        EXPECT_EQ(number[0], number[1]) << value;
      }
    }

    const TStoreCheck perCall = VerifyPerCall(reg), fromSnapshot = VerifyPlayerStore(snapshot);
    EXPECT_EQ(fromSnapshot.HasPlayersKey, perCall.HasPlayersKey);
    EXPECT_EQ(fromSnapshot.ListSound, perCall.ListSound);
    EXPECT_EQ(snapshot.ListSound(), perCall.HasPlayersKey && perCall.ListSound);
    ASSERT_EQ(fromSnapshot.Records.size(), perCall.Records.size());
    for (size_t i = 0; i < perCall.Records.size(); ++i) {
      EXPECT_EQ(fromSnapshot.Records[i].Key, perCall.Records[i].Key);
      EXPECT_EQ(fromSnapshot.Records[i].Name, perCall.Records[i].Name);
      EXPECT_EQ(fromSnapshot.Records[i].Sound, perCall.Records[i].Sound) << perCall.Records[i].Key;
    }
    EXPECT_EQ(VerifyPlayerStore(reg).Sound(), perCall.Sound());
  }
}

TEST(PlayerSnapshot, IsOneStateOfTheStore) {
  test::TTempDir dir;
  const TRegistry reg(dir.File("registry.db"));
  CreatePlayerRecord(reg, "Ann", "a");
  const TPlayerSnapshot before = ReadPlayerRecords(reg);
  CreatePlayerRecord(reg, "Bob", "b");
  RemovePlayerKey(reg, FindPlayerKey(reg, "Ann"));
  // Taken before the changes, it still answers for the store as it was.
  EXPECT_EQ(before.FindPlayerKey("Ann"), PlayerKeyPath("1"));
  EXPECT_EQ(before.FindPlayerKey("Bob"), kNoKey);
  EXPECT_TRUE(before.ListSound());
  EXPECT_EQ(ReadPlayerRecords(reg).FindPlayerKey("Bob"), PlayerKeyPath("1"));
}

}  // namespace
}  // namespace gridgoal
