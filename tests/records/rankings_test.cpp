// The high-scores rankings and the player information, from the store.
#include "records/high_scores.h"

#include "players/accounts/accounts_fixture.h"
#include "players/management.h"
#include "records/player_info.h"

namespace gridgoal::test {
namespace {

// Every store value these tests write or read lives under the local-machine root.
constexpr TRootKey LM = TRootKey::LocalMachine;

// Accuracy is a percentage only from five played matches, otherwise 0. For example, Slot("Q", 5,
// 10) gets 50.0 and Slot("x", 3, 4) gets 0.0, which AccuracyText then shows as an empty text.
TTopSlot Slot(const char* name, int32_t won, int32_t played) {
  TTopSlot s;
  s.Name = name;
  s.Won = won;
  s.Played = played;
  s.Accuracy = played >= 5 ? 100.0 * won / played : 0.0;
  return s;
}

// The expected N, Q, R, P is what one exchange of the first and last entries gives. A stable sort
// would give N, P, Q, R.
TEST(SortTopTable, ExchangesAndSoIsNotStable) {
  // P, Q, R at 50 % and a newcomer N at 60 %: N, Q, R, and P drops out.
  TTopTable table{Slot("P", 5, 10), Slot("Q", 5, 10), Slot("R", 5, 10), Slot("N", 6, 10)};
  SortTopTable(table);
  EXPECT_EQ(table[0].Name, "N");
  EXPECT_EQ(table[1].Name, "Q");
  EXPECT_EQ(table[2].Name, "R");
  EXPECT_EQ(table[3].Name, "P");
  // Equals never change places; a newcomer at 0 never gets in.
  TTopTable equal{Slot("A", 1, 5), Slot("B", 1, 5), Slot("", 0, 0), Slot("C", 0, 9)};
  // The empty slot and C both have accuracy 0, and C stays behind the empty slot.
  SortTopTable(equal);
  EXPECT_EQ(equal[0].Name, "A");
  EXPECT_EQ(equal[1].Name, "B");
  EXPECT_EQ(equal[2].Name, "");
}

TEST(AccuracyText, TwoDecimalsHalvesAwayFromZeroFourDigitsAtMost) {
  struct Case {
    int32_t won, played;
    const char* text;
  };
  for (const Case& c : {Case{1, 5, "20.00%"}, Case{2, 6, "33.33%"}, Case{4, 6, "66.67%"},
                        Case{5, 5, "100.00%"}, Case{1, 8, "12.50%"},
                        Case{1, 32, "3.13%"},       // 3.125: a half, away from zero
                        Case{1, 800, "0.13%"},      // 0.125
                        Case{7, 6, "116.70%"},      // 116.666...: four digits, 116.7
                        Case{20, 19, "105.30%"},    // 105.263...
                        Case{1999, 199, "1005.00%"}, // 1004.52...: to the unit
                        Case{0, 9, ""}, Case{3, 4, ""}})
    EXPECT_EQ(AccuracyText(Slot("x", c.won, c.played), '.'), c.text) << c.won << "/" << c.played;
  // The second argument is the decimal separator; only it changes in the text.
  EXPECT_EQ(AccuracyText(Slot("x", 2, 6), ','), "33,33%");
}

class Rankings : public StoreFixture {
 protected:
  // A player with statistics at both levels, tagged as the program would.
  void Player(const std::string& name, std::array<int32_t, 4> beginner,
              std::array<int32_t, 4> medium = {0, 0, -1, -1}) {
    ASSERT_EQ(CreatePlayer(Reg, name, "pw"), TCreateOutcome::Created);
    const std::string key = FindPlayerKey(Reg, name);
    const char* values[4] = {"Played", "Won", "BestMatch", "BestTime"};
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(Reg.WriteInteger(LM, key, std::string("B_") + values[i], beginner[i]));
      ASSERT_TRUE(Reg.WriteInteger(LM, key, std::string("M_") + values[i], medium[i]));
    }
    // The tag is written after the counters because PlayerTag reads the stored values. Changing a
    // counter afterwards, as the damaged-record test does, leaves a tag that no longer matches.
    ASSERT_TRUE(Reg.WriteString(LM, key, kVerificationValue, PlayerTag(Reg, name)));
  }
  // Only the first three entries are compared, so each table needs at least three.
  static std::vector<std::string> Names(const TTopTable& t) {
    return {t[0].Name, t[1].Name, t[2].Name};
  }
};

TEST_F(Rankings, RankOnlyFiveMatchesWithAWinAtTheLevel) {
  Player("Four", {4, 4, 10, 60});   // four of four: not ranked
  Player("NoWin", {5, 0, -1, -1});  // five, none won: not ranked, even with room
  // Fifth is ranked at both levels: 1 of 5 is 20 % at beginner and 5 of 10 is 50 % at medium. Both
  // leads with 90 % and 100 %.
  Player("Fifth", {5, 1, 41, 95}, {10, 5, 30, 200});
  Player("Both", {10, 9, 20, 50}, {6, 6, -1, -1});
  const TTopTables t = BuildTopTables(Reg);
  EXPECT_FALSE(t.Corrupt);
  EXPECT_EQ(Names(t.Beginner), (std::vector<std::string>{"Both", "Fifth", ""}));
  EXPECT_EQ(Names(t.Medium), (std::vector<std::string>{"Both", "Fifth", ""}));
  EXPECT_EQ(AccuracyText(t.Beginner[1], '.'), "20.00%");
  EXPECT_EQ(t.Beginner[1].BestMatch, 41);
  EXPECT_EQ(t.Beginner[1].BestTime, 95);
  EXPECT_EQ(t.Medium[0].BestMatch, -1);
}

TEST_F(Rankings, OneDamagedRecordStopsEverything) {
  Player("Ann", {5, 5, 1, 1});
  Player("Bob", {5, 4, 1, 1});
  // Bob, created second, is under key "2". Changing B_Won without retagging damages his record
  // only, yet Ann's read fails too.
  ASSERT_TRUE(Reg.WriteInteger(LM, PlayerKeyPath("2"), "B_Won", 5));
  EXPECT_TRUE(BuildTopTables(Reg).Corrupt);
  const TPlayerInfo info = ReadPlayerInfo(Reg, "Ann");
  EXPECT_TRUE(info.Corrupt);
  EXPECT_FALSE(info.Found);
}

TEST_F(Rankings, PlayerInformationReadsEveryLevel) {
  Player("Ann", {7, 3, 33, 3600}, {2, 1, 0, 59});
  // A_ is a third level. Its other counters are never written, and the test expects 0, -1 and -1
  // for them.
  ASSERT_TRUE(Reg.WriteInteger(LM, PlayerKeyPath("1"), "A_Played", 4));
  ASSERT_TRUE(Reg.WriteInteger(LM, PlayerKeyPath("1"), "TotalTime", 90061));
  // This retag is needed because the A_ and TotalTime writes changed the tagged values.
  ASSERT_TRUE(Reg.WriteString(LM, PlayerKeyPath("1"), kVerificationValue, PlayerTag(Reg, "Ann")));
  const TPlayerInfo info = ReadPlayerInfo(Reg, "Ann");
  ASSERT_TRUE(info.Found);
  EXPECT_EQ(info.Played, (std::array<int32_t, 3>{7, 2, 4}));
  EXPECT_EQ(info.Won, (std::array<int32_t, 3>{3, 1, 0}));
  EXPECT_EQ(info.BestMatch, (std::array<int32_t, 3>{33, 0, -1}));
  EXPECT_EQ(info.BestTime, (std::array<int32_t, 3>{3600, 59, -1}));
  EXPECT_EQ(info.TotalTime, 90061);
  EXPECT_FALSE(ReadPlayerInfo(Reg, "ann").Found);  // case-sensitive
}

TEST(CellTexts, BestMatchAndBestTime) {
  struct Case {
    int32_t value;
    const char* match;
    const char* time;
  };
  // -1 shows the placeholder in both cells. A time of 3600 or more also shows the placeholder,
  // while a match count of 3600 is shown as a number.
  for (const Case& c : {Case{-1, "_", "_"}, Case{0, "0 lines", "0 sec"},
                        Case{3599, "3599 lines", "59 min 59 sec"}, Case{3600, "3600 lines", "_"}}) {
    EXPECT_EQ(BestMatchText(c.value, "_"), c.match);
    EXPECT_EQ(BestTimeText(c.value, "_"), c.time);
  }
  EXPECT_EQ(BestTimeText(3600, ""), "");
}

}  // namespace
}  // namespace gridgoal::test
