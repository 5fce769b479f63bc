// The current player's statistics through a match: its start, its time and
// its result.
#include "players/results.h"

#include "accounts_fixture.h"
#include "players/management.h"

namespace gridgoal::test {
namespace {

constexpr TRootKey LM = TRootKey::LocalMachine;

class ResultsTest : public StoreFixture {
 public:
  // B_ or M_ values and the total time of Ann (key 2).
  struct TStats {
    int32_t played, won, bestMatch, bestTime, total;
    friend bool operator==(const TStats&, const TStats&) = default;
  };

 protected:
  // Creation order fixes the keys: Bob gets 1 and Ann gets 2, which both Stats and Counter("1",
  // ...) below depend on.
  void SetUp() override {
    ASSERT_EQ(CreatePlayer(Reg, "Bob", "b"), TCreateOutcome::Created);
    ASSERT_EQ(CreatePlayer(Reg, "Ann", "a"), TCreateOutcome::Created);
  }
  // Builds counter names from the level prefix; for example, "B_" reads B_Played, B_Won,
  // B_BestMatch and B_BestTime, plus TotalTime, which no level owns.
  TStats Stats(const char* level) const {
    const std::string p = level;
    return {Counter("2", (p + "Played").c_str()), Counter("2", (p + "Won").c_str()),
            Counter("2", (p + "BestMatch").c_str()), Counter("2", (p + "BestTime").c_str()),
            Counter("2", "TotalTime")};
  }
};

// A PrintTo overload that gtest finds, so a failed TStats comparison prints the five fields.
void PrintTo(const ResultsTest::TStats& s, std::ostream* os) {
  *os << "{" << s.played << ", " << s.won << ", " << s.bestMatch << ", " << s.bestTime << ", "
      << s.total << "}";
}

// Matches played one after another by Ann, each started and decided; the
// statistics after each.
TEST_F(ResultsTest, MatchesUpdateTheLevelsStatistics) {
  struct Match {
    const char* what;
    TOpponentKind level;
    bool won;
    int32_t seconds, lines;
    const char* prefix;
    TStats after;
  };
  const TOpponentKind B = TOpponentKind::Beginner, M = TOpponentKind::Medium;
  // Trace of the second Beginner win (80 s, 50 lines): played goes to 2 and won to 2. Best match
  // stays 41, since fewer lines is better, and best time drops from 95 to 80. Total becomes
  // 95+80=175. A loss raises only played and total, and Blind and Human matches add only to
  // TotalTime (215+5=220, then +7=227).
  for (const Match& m : {
           Match{"a first win at Beginner", B, true, 95, 41, "B_", {1, 1, 41, 95, 95}},
           Match{"a second, longer in lines, quicker", B, true, 80, 50, "B_", {2, 2, 41, 80, 175}},
           Match{"the computer wins", B, false, 30, 12, "B_", {3, 2, 41, 80, 205}},
           Match{"Medium gives up: a win", M, true, 10, 3, "M_", {1, 1, 3, 10, 215}},
           Match{"Blind counts only time", TOpponentKind::Blind, true, 5, 2, "M_",
                 {1, 1, 3, 10, 220}},
           Match{"so does a person", TOpponentKind::Human, false, 7, 9, "M_", {1, 1, 3, 10, 227}},
       }) {
    RecordMatchStart(Reg, "Ann", m.level);
    EXPECT_EQ(RecordMatchResult(Reg, "Ann", {m.level, m.won, m.seconds, m.lines}),
              TResultOutcome::Recorded)
        << m.what;
    EXPECT_EQ(Stats(m.prefix), m.after) << m.what;
    EXPECT_TRUE(Sound("2")) << m.what;
  }
  EXPECT_EQ(Stats("A_"), (TStats{0, 0, -1, -1, 227}));  // never changed by play
  EXPECT_EQ(Counter("1", "TotalTime"), 0);               // Bob's untouched
}

TEST_F(ResultsTest, NewInTheMiddleOfAMatchAddsItsTimeAndCountsItPlayed) {
  // RecordMatchStart alone already counts the match as played (M_Played is 1 with no result).
  // RecordPlayingTime then adds 42 to TotalTime and leaves won and the best values alone.
  RecordMatchStart(Reg, "Ann", TOpponentKind::Medium);
  EXPECT_TRUE(RecordPlayingTime(Reg, "Ann", 42));
  EXPECT_EQ(Stats("M_"), (TStats{1, 0, -1, -1, 42}));
  EXPECT_TRUE(Sound("2"));
  // False when no record carries the name.
  EXPECT_FALSE(RecordPlayingTime(Reg, "Nobody", 5));
}

TEST_F(ResultsTest, ADamagedRecordStopsTheRecordingOfTheResult) {
  ASSERT_TRUE(Reg.WriteInteger(LM, PlayerKeyPath("1"), "TotalTime", 1));  // Bob's, by hand
  RecordMatchStart(Reg, "Ann", TOpponentKind::Beginner);  // checks no tags
  const std::string before = DumpAll();
  // The result is refused because Bob's record is damaged, although Ann's is sound.
  EXPECT_EQ(RecordMatchResult(Reg, "Ann", {TOpponentKind::Beginner, true, 60, 20}),
            TResultOutcome::IntegrityFailed);
  EXPECT_EQ(DumpAll(), before);
  // The played count from the start stays at 1, because the start was written before the damage
  // stopped the result; TotalTime stays 0.
  EXPECT_EQ(Stats("B_"), (TStats{1, 0, -1, -1, 0}));
}

TEST_F(ResultsTest, NobodyWithTheNameRecordsNothing) {
  const std::string before = DumpAll();
  // Neither the start nor the result for an unknown name writes anything, and the result reports
  // NoPlayer.
  RecordMatchStart(Reg, "Nobody", TOpponentKind::Beginner);
  EXPECT_EQ(RecordMatchResult(Reg, "Nobody", {TOpponentKind::Beginner, true, 60, 20}),
            TResultOutcome::NoPlayer);
  EXPECT_EQ(DumpAll(), before);
}

}  // namespace
}  // namespace gridgoal::test
