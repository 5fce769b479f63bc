/*
 * Tests the player store, where each player is a numbered subkey under kPlayersKey sealed by a
 * Verification tag, and the players key holds a list tag of its own. The fixture gives each test a
 * fresh store file in a temporary folder. Its helpers read names and tags, and write bare records
 * by hand to build states the program itself would not make. The tests cover creating records,
 * finding them by name, spotting damage, removing and renumbering keys, the startup list check and
 * its repair, and routines that leave no file behind when they have nothing to do.
 */
#include "players/player_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "players/scramble.h"
#include "store_test_support.h"

namespace gridgoal {
namespace {

constexpr TRootKey LM = TRootKey::LocalMachine;

class PlayerStoreTest : public testing::Test {
 protected:
  test::TTempDir Dir;
  TRegistry Reg{Dir.File("registry.db")};

  std::vector<std::string> Keys() { return test::Subkeys(Reg, LM, kPlayersKey).value_or(std::vector<std::string>{"<none>"}); }
  // Fails the test when the value is absent or not a string, and then returns an empty text.
  std::string Text(const std::string& key, const char* name) {
    std::string text;
    EXPECT_TRUE(Reg.ReadString(LM, key, name, text));
    return text;
  }
  std::string Name(const std::string& subkey) { return Text(PlayerKeyPath(subkey), "Name"); }
  std::string StoredListTag() { return Text(kPlayersKey, "Verification"); }
  // A record written by hand, as an old version or a tamperer might leave it.
  void RawRecord(const std::string& subkey, const std::string& name) {
    ASSERT_TRUE(Reg.CreateKey(LM, PlayerKeyPath(subkey)));
    ASSERT_TRUE(Reg.WriteString(LM, PlayerKeyPath(subkey), "Name", name));
  }
};

// The list tag follows only the subkeys, never the names. No players key and an empty players key
// give the same tag. Later tests get the tag for keys 1 and 2 back from records named a/b and
// two/three.
TEST_F(PlayerStoreTest, ListTagsOfTheWorkedExamples) {
  EXPECT_EQ(PlayerListTag(Reg), "05");  // no players key at all
  ASSERT_TRUE(Reg.CreateKey(LM, kPlayersKey));
  EXPECT_EQ(PlayerListTag(Reg), "05");
  RawRecord("1", "Ann");
  EXPECT_EQ(PlayerListTag(Reg), "029A75C711");
  RawRecord("2", "Bob");
  EXPECT_EQ(PlayerListTag(Reg), "039A75618B5A1A33EC");
}

TEST_F(PlayerStoreTest, NewRecordHasItsValuesInOrderAndSoundTags) {
  // The first record takes key 1.
  const std::string key = CreatePlayerRecord(Reg, "Ann", "secret");
  EXPECT_EQ(key, "\\Software\\Velmora\\Gridgoal\\Players\\1");

  const auto values = test::ValuesOf(Reg, LM, key).value();
  // Values come in creation order: Password, Name, thirteen integers, then Verification.
  const char* names[] = {"Password", "Name", "B_Played", "B_Won", "B_BestMatch", "B_BestTime", "M_Played", "M_Won",
                         "M_BestMatch", "M_BestTime", "A_Played", "A_Won", "A_BestMatch", "A_BestTime", "TotalTime",
                         "Verification"};
  // For each level, Played and Won start at 0 and BestMatch and BestTime at -1; TotalTime starts
  // at 0.
  const int32_t numbers[] = {0, 0, -1, -1, 0, 0, -1, -1, 0, 0, -1, -1, 0};
  ASSERT_EQ(values.size(), 16u);
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(values[i].Name, names[i]);
  for (size_t i = 0; i < 13; ++i) {
    EXPECT_EQ(values[i + 2].Type, TValueType::Integer);
    EXPECT_EQ(values[i + 2].Number, numbers[i]);
  }
  EXPECT_EQ(DecodePassword(values[0].Text), "secret");
  EXPECT_EQ(values[1].Text, "Ann");

  // The tag scrambles the stored password, then the name, then each integer as decimal text. With
  // three levels of 0, 0, -1, -1 and a final 0, that text is "00-1-100-1-100-1-10".
  const std::string tag = ScrambleText(EncodePassword("secret") + "Ann" + "00-1-100-1-100-1-10", TScrambleForm::Hex);
  EXPECT_EQ(values[15].Text, tag);
  EXPECT_EQ(PlayerTag(Reg, "Ann"), tag);
  EXPECT_EQ(StoredListTag(), "029A75C711");
  EXPECT_EQ(CheckPlayerRecord(Reg, key), TRecordState::Sound);

  // Names compare case-sensitively, so "ann" is a new player at key 2, and an empty password is
  // accepted.
  EXPECT_EQ(CreatePlayerRecord(Reg, "ann", ""), PlayerKeyPath("2"));  // other case, other player
  EXPECT_EQ(StoredListTag(), "039A75618B5A1A33EC");
}

TEST_F(PlayerStoreTest, NewRecordNeverOverwritesAnExistingKey) {
  // Keys 1, 2 and 4: N + 1 is 4, which belongs to someone.
  ASSERT_TRUE(Reg.CreateKey(LM, kPlayersKey));
  for (const char* key : {"1", "2", "4"}) RawRecord(key, std::string("was ") + key);
  // The next number is 5, not 4, and record 4 keeps its single value.
  EXPECT_EQ(CreatePlayerRecord(Reg, "New", ""), PlayerKeyPath("5"));
  EXPECT_EQ(Name("4"), "was 4");
  EXPECT_EQ(test::ValuesOf(Reg, LM, PlayerKeyPath("4"))->size(), 1u);
}

TEST_F(PlayerStoreTest, PasswordWithZeroBytesSurvivesAndIsTagged) {
  // Find a password whose stored form holds a zero byte after the first.
  std::string password;
  // Stops at the first hit or after 100000 tries; finding none fails at the ASSERT below.
  for (int i = 0; i < 100000 && password.empty(); ++i) {
    const std::string candidate = "pw" + std::to_string(i);
    if (EncodePassword(candidate).find('\0', 1) != std::string::npos) password = candidate;
  }
  ASSERT_FALSE(password.empty());
  const std::string key = CreatePlayerRecord(Reg, "Zed", password);
  EXPECT_EQ(DecodePassword(Text(key, "Password")), password);
  EXPECT_EQ(CheckPlayerRecord(Reg, key), TRecordState::Sound);

  // A change behind the zero byte is a change of the record.
  std::string stored = Text(key, "Password");
  // Flips the low bit of the last byte, which lies past the zero byte. The record must then check
  // as damaged, so the stored text counts at its full length and not only up to the first zero.
  stored.back() = static_cast<char>(stored.back() ^ 1);
  ASSERT_TRUE(Reg.WriteString(LM, key, "Password", stored));
  EXPECT_EQ(CheckPlayerRecord(Reg, key), TRecordState::Damaged);
}

TEST_F(PlayerStoreTest, AnyContentWrittenByTheProgramMatchesItsTag) {
  // The names include the empty one, a twelve-character one, raw high bytes with a control byte,
  // and one with a space.
  const std::string names[] = {"", "x", "12characters", std::string("\xE9\xFF\x01", 3), "with space"};
  for (const std::string& name : names) CreatePlayerRecord(Reg, name, name + "pw");
  for (const std::string& subkey : Keys()) EXPECT_EQ(CheckPlayerRecord(Reg, PlayerKeyPath(subkey)), TRecordState::Sound) << subkey;
  EXPECT_TRUE(VerifyPlayerStore(Reg).Sound());
}

TEST_F(PlayerStoreTest, FindPlayerKeyTakesTheLastRecordOfAName) {
  // Ten records; "2" enumerates after "10", so with Ann in both, "2" wins.
  for (int i = 1; i <= 10; ++i) CreatePlayerRecord(Reg, std::string("p").append(std::to_string(i)), "");
  ASSERT_TRUE(Reg.WriteString(LM, PlayerKeyPath("10"), "Name", "Ann"));
  ASSERT_TRUE(Reg.WriteString(LM, PlayerKeyPath("2"), "Name", "Ann"));
  // Subkeys enumerate as text ("1", "10", "2", ...), and the last record with the name wins.
  EXPECT_EQ(FindPlayerKey(Reg, "Ann"), PlayerKeyPath("2"));
  EXPECT_EQ(FindPlayerKey(Reg, "ann"), kNoKey);  // exact, case-sensitive
  EXPECT_EQ(FindPlayerKey(Reg, "nobody"), kNoKey);

  // PlayerTag reads the record that wins.
  ASSERT_TRUE(Reg.WriteInteger(LM, PlayerKeyPath("2"), "TotalTime", 99));
  // The tag reads record 2's password and ends with its TotalTime of 99.
  const std::string expected = ScrambleText(Text(PlayerKeyPath("2"), "Password") + "Ann00-1-100-1-100-1-199",
                                            TScrambleForm::Hex);
  EXPECT_EQ(PlayerTag(Reg, "Ann"), expected);
}

TEST_F(PlayerStoreTest, EmptyOrMissingNameMatchesTheEmptyName) {
  CreatePlayerRecord(Reg, "Ann", "");
  RawRecord("2", "");
  // An empty Name matches "".
  EXPECT_EQ(FindPlayerKey(Reg, ""), PlayerKeyPath("2"));
  ASSERT_TRUE(Reg.CreateKey(LM, PlayerKeyPath("3")));  // no Name at all
  // A record with no Name at all matches "" too. Key 3 enumerates later, so it wins.
  EXPECT_EQ(FindPlayerKey(Reg, ""), PlayerKeyPath("3"));
}

TEST_F(PlayerStoreTest, TamperedCountersDamageTheRecord) {
  const std::string key = CreatePlayerRecord(Reg, "Ann", "pw");
  const std::string password = Text(key, "Password");
  // A deleted counter: the tag covers only the values before it.
  ASSERT_TRUE(Reg.DeleteValue(LM, key, "M_Won"));
  // Gathering stops at the missing M_Won. After the name come the four B numbers and M_Played:
  // "Ann" + "00-1-1" + "0".
  EXPECT_EQ(PlayerTag(Reg, "Ann"), ScrambleText(password + "Ann00-1-10", TScrambleForm::Hex));
  EXPECT_EQ(CheckPlayerRecord(Reg, key), TRecordState::Damaged);

  // A counter of another type ends the gathering the same way.
  ASSERT_TRUE(Reg.WriteInteger(LM, key, "M_Won", 0));
  ASSERT_TRUE(Reg.WriteString(LM, key, "B_Won", "0"));
  // With B_Won a string, gathering stops after B_Played: "Ann0".
  EXPECT_EQ(PlayerTag(Reg, "Ann"), ScrambleText(password + "Ann0", TScrambleForm::Hex));
  EXPECT_EQ(CheckPlayerRecord(Reg, key), TRecordState::Damaged);

  // A changed counter.
  ASSERT_TRUE(Reg.WriteInteger(LM, key, "B_Won", 1));
  EXPECT_EQ(CheckPlayerRecord(Reg, key), TRecordState::Damaged);
  ASSERT_TRUE(Reg.WriteInteger(LM, key, "B_Won", 0));
  // Putting the old value back makes the record sound again, because the tag is checked against
  // what the record holds now.
  EXPECT_EQ(CheckPlayerRecord(Reg, key), TRecordState::Sound);

  // An unreadable Name or Verification is damage too.
  ASSERT_TRUE(Reg.WriteInteger(LM, key, "Verification", 0));
  EXPECT_EQ(CheckPlayerRecord(Reg, key), TRecordState::Damaged);
  // A key that does not exist is Missing, not Damaged.
  EXPECT_EQ(CheckPlayerRecord(Reg, PlayerKeyPath("7")), TRecordState::Missing);
}

// Removing the top key just deletes it and rewrites the list tag for keys 1 and 2.
TEST_F(PlayerStoreTest, RemovingTheHighestRecordMovesNothing) {
  for (const char* name : {"a", "b", "c"}) CreatePlayerRecord(Reg, name, "");
  RemovePlayerKey(Reg, PlayerKeyPath("3"));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Name("1"), "a");
  EXPECT_EQ(Name("2"), "b");
  EXPECT_EQ(StoredListTag(), "039A75618B5A1A33EC");
}

// The highest record, e at key 5, moves into b's key 2. Numbers stay 1..N without gaps, and the
// next new record is 5.
TEST_F(PlayerStoreTest, RemovingAMiddleRecordMovesTheHighestIntoIt) {
  for (const char* name : {"a", "b", "c", "d", "e"}) CreatePlayerRecord(Reg, name, "pw");
  RemovePlayerKey(Reg, FindPlayerKey(Reg, "b"));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(Name("2"), "e");
  EXPECT_EQ(CheckPlayerRecord(Reg, PlayerKeyPath("2")), TRecordState::Sound);  // the tag does not cover the number
  EXPECT_EQ(CheckPlayerList(Reg), TStartupCheck::Passed);
  EXPECT_EQ(CreatePlayerRecord(Reg, "f", ""), PlayerKeyPath("5"));
}

TEST_F(PlayerStoreTest, RemovingSomethingThatIsNoRecordChangesNothing) {
  for (const char* name : {"a", "b"}) CreatePlayerRecord(Reg, name, "");
  const std::string before = test::ReadBytes(Reg.File());
  // The inputs are kNoKey, an absent number, a key outside the players key, a key below a record,
  // and the players key itself. Each leaves the file byte for byte unchanged, and kNoKey is never
  // created.
  for (const std::string& path : {std::string(kNoKey), PlayerKeyPath("9"), std::string("\\Software"),
                                  PlayerKeyPath("1\\sub"), std::string(kPlayersKey)})
    RemovePlayerKey(Reg, path);
  EXPECT_TRUE(test::ReadBytes(Reg.File()) == before);
  EXPECT_FALSE(Reg.OpenKey(LM, kNoKey));
}

// Renumbering closes the gap at 1 and keeps the order: 2 becomes 1 and 3 becomes 2.
TEST_F(PlayerStoreTest, RenumberingTwoAndThreeGivesOneAndTwo) {
  ASSERT_TRUE(Reg.CreateKey(LM, kPlayersKey));
  RawRecord("2", "two");
  RawRecord("3", "three");
  RenumberPlayerKeys(Reg);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Name("1"), "two");
  EXPECT_EQ(Name("2"), "three");
  EXPECT_EQ(StoredListTag(), "039A75618B5A1A33EC");
}

TEST_F(PlayerStoreTest, RenumberingSkipsTakenNumbersAndStillCloseTheGaps) {
  ASSERT_TRUE(Reg.CreateKey(LM, kPlayersKey));
  // Gaps and the non-numeric "x" are all brought into 1..5. Only the set of names is checked, not
  // which record lands on which number.
  for (const char* key : {"1", "3", "10", "11", "x"}) RawRecord(key, std::string("was ") + key);
  RenumberPlayerKeys(Reg);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  std::vector<std::string> names;
  for (const std::string& key : Keys()) names.push_back(Name(key));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"was 1", "was 10", "was 11", "was 3", "was x"}));
  EXPECT_EQ(CheckPlayerList(Reg), TStartupCheck::Passed);
}

TEST_F(PlayerStoreTest, RenumberingWithoutPlayersKeyDoesNothing) {
  RenumberPlayerKeys(Reg);
  // Without a players key, renumbering does not create one.
  EXPECT_FALSE(Reg.OpenKey(LM, kPlayersKey));
}

TEST_F(PlayerStoreTest, RoutinesWithNothingToDoMakeNoStoreFile) {
  const std::function<void()> routines[] = {
      [&] { RemovePlayerKey(Reg, PlayerKeyPath("1")); },
      [&] { RenumberPlayerKeys(Reg); },
      [&] { WritePlayerListTag(Reg); },
      [&] { VerifyPlayerStore(Reg); },
      [&] { ReadPlayerRecords(Reg); },
      [&] { PlayerTag(Reg, "Ann"); },
      [&] { CheckPlayerRecord(Reg, PlayerKeyPath("1")); },
  };
  for (const auto& routine : routines) routine();
  // None of these routines may create the store file when there is nothing to read or change.
  EXPECT_TRUE(test::Entries(Dir.Path()).empty());
}

TEST_F(PlayerStoreTest, StartupCheckFirstStartThenPasses) {
  // The first check on an empty store reports FirstStart and writes the empty-list tag, so the
  // next check passes.
  EXPECT_EQ(CheckPlayerList(Reg), TStartupCheck::FirstStart);
  EXPECT_EQ(StoredListTag(), "05");
  EXPECT_EQ(CheckPlayerList(Reg), TStartupCheck::Passed);
  CreatePlayerRecord(Reg, "Ann", "");
  EXPECT_EQ(CheckPlayerList(Reg), TStartupCheck::Passed);
}

TEST_F(PlayerStoreTest, StartupCheckFaultsAreRepairedForTheNextStart) {
  struct {
    const char* What;
    void (*Tamper)(const TRegistry&);
  } const cases[] = {
      {"missing list tag", [](const TRegistry& r) { r.DeleteValue(LM, kPlayersKey, "Verification"); }},
      {"edited list tag", [](const TRegistry& r) { r.WriteString(LM, kPlayersKey, "Verification", "05"); }},
      {"list tag of another type", [](const TRegistry& r) { r.WriteInteger(LM, kPlayersKey, "Verification", 5); }},
      {"record key renamed", [](const TRegistry& r) { r.MoveKey(LM, PlayerKeyPath("1"), PlayerKeyPath("7")); }},
  };
  // Each case gets its own store. The tampering must give Fault, and RenumberPlayerKeys must
  // restore keys 1 and 2 with a matching tag.
  for (const auto& c : cases) {
    test::TTempDir dir;
    const TRegistry reg(dir.File("registry.db"));
    ASSERT_EQ(CheckPlayerList(reg), TStartupCheck::FirstStart);
    CreatePlayerRecord(reg, "Ann", "");
    CreatePlayerRecord(reg, "Bob", "");
    c.Tamper(reg);
    EXPECT_EQ(CheckPlayerList(reg), TStartupCheck::Fault) << c.What;
    RenumberPlayerKeys(reg);
    EXPECT_EQ(CheckPlayerList(reg), TStartupCheck::Passed) << c.What;
    EXPECT_EQ(test::Subkeys(reg, LM, kPlayersKey), (std::vector<std::string>{"1", "2"})) << c.What;
  }
}

TEST_F(PlayerStoreTest, VerifyReportsTheListAndEveryRecord) {
  // With no players key, the store still counts as sound.
  EXPECT_FALSE(VerifyPlayerStore(Reg).HasPlayersKey);
  EXPECT_TRUE(VerifyPlayerStore(Reg).Sound());
  CreatePlayerRecord(Reg, "Ann", "a");
  CreatePlayerRecord(Reg, "Bob", "b");
  // Changing A_Won by hand leaves the list sound but marks record 2, so the store as a whole is
  // not sound.
  ASSERT_TRUE(Reg.WriteInteger(LM, PlayerKeyPath("2"), "A_Won", 3));
  const TStoreCheck check = VerifyPlayerStore(Reg);
  EXPECT_TRUE(check.ListSound);
  ASSERT_EQ(check.Records.size(), 2u);
  EXPECT_EQ(check.Records[0].Name, "Ann");
  EXPECT_TRUE(check.Records[0].Sound);
  EXPECT_EQ(check.Records[1].Key, PlayerKeyPath("2"));
  EXPECT_FALSE(check.Records[1].Sound);
  EXPECT_FALSE(check.Sound());
}

}  // namespace
}  // namespace gridgoal
