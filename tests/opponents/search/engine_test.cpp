// gridgoal-engine's command line, driven in process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/bench_file.h"
#include "common/notation.h"
#include "common/random_play.h"
#include "engine.h"
#include "opponents/search/search_support.h"

namespace gridgoal::testing {
namespace {

struct TRun {
  int Status;
  std::string Out, Err;
};

// Calls RunEngine with string streams in place of the two output streams and returns both texts
// with the status. Calls that pass no folder get the default path, so tests that read bench files
// either pass --positions or pass a folder they created.
TRun Engine(std::vector<std::string> args, const std::string& benchDir = "/nonexistent") {
  std::ostringstream out, err;
  const int status = RunEngine(args, out, err, benchDir);
  return {status, out.str(), err.str()};
}

// Counts newline characters, so a last line with no newline is not counted, and an empty string
// gives 0.
int Lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// The expected move comes from running the search in process on the same replayed record, so this
// checks the command line's plumbing and output format rather than a stored answer.
TEST(EngineTest, PrintsTheLevelsMoveAsOneLine) {
  const std::string record = "1,3,3,0,7";
  for (TLevel level : {TLevel::Blind, TLevel::Beginner, TLevel::Medium}) {
    auto board = NewBoard();
    ASSERT_EQ(SetUpSearchPosition(record, *board), std::nullopt);
    const std::string expected = Observe(RunSearch, level, *board).Move;
    const TRun run = Engine({"--level", LevelName(level), record});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "bestmove " + expected + "\n");
    EXPECT_EQ(run.Err, "");
  }
}

// A side with no move is not an error for the command line: every level exits 0 and prints none.
TEST(EngineTest, AGivenUpPositionPrintsNone) {
  // Side 2 is boxed in: no complete move and no goal path.
  const std::string record =
      "4,3,6,7,7,2,5,4,3,2,3,0,3,57,50,3,201,75031,7,77,7,2,2,4,75,45,4,17,13022,4,41,3,27,5,3,"
      "053,53171702564420664246302";
  for (const char* level : {"blind", "beginner", "medium"}) {
    const TRun run = Engine({"--level", level, record});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "bestmove none\n") << level;
  }
}

// Each entry is the digit for that direction in the record notation, where 0 is up and the digits
// go clockwise, so pick 1 (up-left) prints 7 and pick 5 (right) prints 2; entry 0 is never read.
TEST(EngineTest, TheOpeningPickChoosesAmongTheFirstCandidates) {
  // After a pass, pick k plays the k-th direction from the centre:
  // (-1,-1) up-left, (0,-1) up, (1,-1) up-right, (-1,0) left, ...
  const char* expected[8] = {"", "7", "0", "1", "6", "2", "5", "4"};
  for (int pick = 1; pick <= 7; ++pick) {
    const TRun run = Engine({"--level", "medium", "--opening", std::to_string(pick), "-"});
    EXPECT_EQ(run.Out, std::string("bestmove ") + expected[pick] + "\n") << pick;
  }
  // Without --opening the level's own rule decides.
  EXPECT_EQ(Engine({"--level", "beginner", "-"}).Out, "bestmove 5\n");  // row 7, first found
}

TEST(EngineTest, StatsGoToTheErrorStream) {
  const TRun run = Engine({"--stats", "--level", "blind", "4"});
  EXPECT_EQ(run.Status, 0);
  // Stats must not reach the output stream, which holds only the bestmove line. The error stream
  // must start with the node count (rfind at position 0 is a prefix test).
  EXPECT_EQ(Lines(run.Out), 1);
  EXPECT_EQ(run.Err.rfind("nodes ", 0), 0u) << run.Err;
  EXPECT_NE(run.Err.find(" seconds "), std::string::npos);
  EXPECT_NE(run.Err.find(" nodes/s "), std::string::npos);
}

struct TBadCall {
  std::vector<std::string> Args;
  const char* Message;  // a part of the error line
};

class EngineBadRecordTest : public ::testing::TestWithParam<TBadCall> {};

// A bad record fails like a failed replay: status 2, an empty output stream and exactly one error
// line that carries the notation error.
TEST_P(EngineBadRecordTest, OneErrorLineNothingOnTheOutputStatusTwo) {
  const TRun run = Engine(GetParam().Args);
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(Lines(run.Err), 1) << run.Err;
  EXPECT_NE(run.Err.find(GetParam().Message), std::string::npos) << run.Err;
}

// A record that leaves side 1 to move is blamed on the turn after its last one, so 1,2 reports
// turn 3.
INSTANTIATE_TEST_SUITE_P(
    Records, EngineBadRecordTest,
    ::testing::Values(
        TBadCall{{"--level", "medium", "1,2"}, "turn 3, step 1: the record leaves side 1 to move"},
        TBadCall{{"--level", "medium", "1,8"}, "turn 2, step 1: unexpected '8'"},
        TBadCall{{"--level", "blind", "2,6"}, "turn 2, step 1: step 6 runs along a line"},
        TBadCall{{"--level", "blind", "2,2,2,22"}, "turn 4, step 2: step 2 leaves the board"},
        TBadCall{{"--level", "blind", "2,2,2,2,1"}, "turn 4, step 1: the turn stops"},
        TBadCall{{"--level", "beginner", "0,0,0,0,0,0"}, "turn 6, step 1: step 0 enters a goal"},
        TBadCall{{"--level", "beginner", "1,,2"}, "turn 2, step 1: empty turn"},
        TBadCall{{"--level", "beginner", ""}, "turn 1, step 1: the record leaves side 1"}));

class EngineUsageTest : public ::testing::TestWithParam<std::vector<std::string>> {};

// Malformed calls, unlike bad records, print the usage text; only its presence is checked, so
// other lines may come with it.
TEST_P(EngineUsageTest, RefusedWithUsageAndStatusTwo) {
  const TRun run = Engine(GetParam());
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_NE(run.Err.find("usage: gridgoal-engine"), std::string::npos);
}

// In order: no arguments, no --level, an unknown level, --level with no value, an out-of-range
// opening pick, a non-numeric pick, two records, an unknown flag, bench with an unknown level and
// bench with a stray argument.
INSTANTIATE_TEST_SUITE_P(
    Calls, EngineUsageTest,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"1"},
                      std::vector<std::string>{"--level", "hard", "1"},
                      std::vector<std::string>{"--level"},
                      std::vector<std::string>{"--level", "blind", "--opening", "8", "1"},
                      std::vector<std::string>{"--level", "blind", "--opening", "x", "1"},
                      std::vector<std::string>{"--level", "blind", "1", "3"},
                      std::vector<std::string>{"--level", "blind", "--fast", "1"},
                      std::vector<std::string>{"bench", "--level", "easy"},
                      std::vector<std::string>{"bench", "extra"}));

// A leading - is the pass and not an option, and -- ends the options, so what follows is read as a
// record.
TEST(EngineTest, ARecordMayStartWithThePassOrFollowDoubleDash) {
  EXPECT_EQ(Engine({"--level", "blind", "-,1,3"}).Status, 0);
  EXPECT_EQ(Engine({"--level", "blind", "--", "4"}).Status, 0);
}

class EngineBenchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries the run's random seed and the test's name, so each test writes under
    // its own folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("gridgoal-engine-test-" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "bench");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Always writes bench/positions.tsv, replacing any earlier content, and returns its path. The
  // temporary stream closes at the end of the statement, so the file is complete before the path
  // is used.
  std::string Write(const std::string& text) {
    const auto path = dir_ / "bench" / "positions.tsv";
    std::ofstream(path) << text;
    return path.string();
  }

  std::filesystem::path dir_;
};

TEST_F(EngineBenchTest, RunsEveryPositionAndEndsWithASummaryPerLevel) {
  const std::string file = Write(
      "# a comment\n"
      "7,5,6,4,10,0,5,4633,6,4,2,4,712,3,1,6,45,2,2,30,7,07,6,770,0,631,1\tmedium\t1\t0.1\t75\n"
      "1,3,3\tbeginner\t-\t-\t-\n");
  const TRun run = Engine({"bench", "--positions", file});
  EXPECT_EQ(run.Status, 0) << run.Err;
  // A heading, 2 positions x 3 levels, a total and 3 summaries.
  EXPECT_EQ(Lines(run.Out), 1 + 6 + 1 + 3) << run.Out;
  // Of the two positions, only one is compared with the literal search, and it agrees.
  EXPECT_NE(run.Out.find("(literal: same)"), std::string::npos);
  EXPECT_NE(run.Out.find("summary medium: 2 positions"), std::string::npos);
  EXPECT_NE(run.Out.find("literal moves: 1 checked, 0 differ"), std::string::npos);
}

TEST_F(EngineBenchTest, ReadsTheBenchFolderItWasGiven) {
  Write("1,3,3\tblind\n");
  // With no --positions, the engine reads positions.tsv from the folder it is given, and --level
  // leaves only that level's summary.
  const TRun run = Engine({"bench", "--level", "blind"}, (dir_ / "bench").string());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("summary blind: 1 positions"), std::string::npos);
  EXPECT_EQ(run.Out.find("summary medium"), std::string::npos);

  // --tail reads another file in the same folder. It was never written, so the run fails with
  // status 2 and names the path.
  const TRun missing = Engine({"bench", "--tail"}, (dir_ / "bench").string());
  EXPECT_EQ(missing.Status, 2);
  EXPECT_NE(missing.Err.find("bench/medium-tail.tsv"), std::string::npos) << missing.Err;
}

// The repository's own files, as `gridgoal-engine bench` reads them with
// no options: every line parses and replays.
TEST(EngineTest, TheRepositorysBenchFilesLoad) {
  // These are the repository's own folder, not the test's temporary one: each file must hold at
  // least 28 positions, and every record must replay.
  for (const std::string& file :
       {BenchFilePath(BuiltInBenchDir()), TailFilePath(BuiltInBenchDir())}) {
    std::string error;
    const auto positions = LoadBenchPositions(file, error);
    ASSERT_TRUE(positions.has_value()) << error;
    EXPECT_GE(positions->size(), 28u) << file;
    auto board = NewBoard();
    for (const TBenchPosition& p : *positions)
      EXPECT_EQ(SetUpSearchPosition(p.Record, *board), std::nullopt) << file << ":" << p.Line;
  }
}

TEST_F(EngineBenchTest, TheCapIsCountedAndMustBeANumber) {
  // The cap stops a search through the same flag as Force, which the
  // search tests cover; here only its reading and its count.
  const std::string file = Write("1,3,3,0,7\tmedium\n");
  const TRun run = Engine({"bench", "--positions", file, "--level", "medium", "--cap", "0"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("differ; capped: 0"), std::string::npos) << run.Out;
  // A word, a negative number and an empty string are each refused with status 2.
  for (const char* bad : {"soon", "-1", ""})
    EXPECT_EQ(Engine({"bench", "--cap", bad}).Status, 2) << bad;
}

TEST(EngineTest, RandomPlayIsReproducibleAndLegal) {
  auto board = NewBoard(), other = NewBoard(), replayed = NewBoard();
  for (uint64_t i = 0; i < 20; ++i) {
    const TRandomPosition a = RandomPosition(7, i, *board);
    EXPECT_EQ(RandomPosition(7, i, *other).Record, a.Record);
    EXPECT_EQ(a.Turns % 2, 1);
    EXPECT_LE(a.Turns, 120);
    // The record replays to the board the generator left.
    ASSERT_EQ(SetUpSearchPosition(a.Record, *replayed), std::nullopt) << a.Record;
    // memcmp compares the whole line table byte for byte, so a line drawn by the generator but not
    // by the replay, or the reverse, fails.
    EXPECT_EQ(std::memcmp(replayed->Lines, board->Lines, sizeof board->Lines), 0) << a.Record;
    EXPECT_EQ(replayed->Ball, board->Ball);
  }
  EXPECT_NE(RandomPosition(7, 0, *board).Record, RandomPosition(8, 0, *other).Record);
}

TEST(EngineTest, TheRandomBenchReportsTheDistribution) {
  const TRun run = Engine({"bench", "--random", "5", "--seed", "3"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("summary medium: 5 random positions (seed 3)"), std::string::npos)
      << run.Out;
  for (const char* field : {"median ", "99th percentile ", "max ", "over 0.1 s: ", "over 1 s: "})
    EXPECT_NE(run.Out.find(field), std::string::npos) << field;
  EXPECT_EQ(Engine({"bench", "--random", "many"}).Status, 2);
}

TEST_F(EngineBenchTest, AMoveThatDiffersFromTheLiteralOneFailsTheRun) {
  const std::string file = Write("1,3,3\tblind\t1\t0.1\t0\n");
  const TRun run = Engine({"bench", "--positions", file, "--level", "blind"});
  // Status 1, unlike the 2 for bad input, marks a run that finished but whose move disagreed with
  // the literal one.
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Out.find("DIFFERS"), std::string::npos);
}

TEST_F(EngineBenchTest, ABadLineOrRecordIsNamed) {
  std::string file = Write("1,3,3\thard\n");
  TRun run = Engine({"bench", "--positions", file});
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Err.find("positions.tsv:1:"), std::string::npos) << run.Err;
  file = Write("# x\n1,3,3,\tblind\n");
  run = Engine({"bench", "--positions", file});
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Err.find("positions.tsv:2: turn 4, step 1"), std::string::npos) << run.Err;
}

}  // namespace
}  // namespace gridgoal::testing
