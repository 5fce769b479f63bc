// gridgoal-store-bench: how long the player store takes to verify and to
// scan for a login with many players.
//
//   gridgoal-store-bench [--players N] [--repeat R] [--dir FOLDER] [--per-call]
//
// Builds a store of N players (default 1,000) in a fresh folder below
// FOLDER (default /dev/shm when there is one, else the temp folder), then
// times, R times each (default 3) and reports the best:
//   check   TRegistry::Check, the file check (SQLite's integrity check) that
//           every gridgoal-reg command runs;
//   startup the game's whole start-up check (StartupCheck: that file check and
//           the list tag);
//   verify  VerifyPlayerStore, what `gridgoal-reg verify` prints from;
//   login   a login's scan: one snapshot of the records, every record checked
//           and its password read and decoded;
//   login per call (with --per-call) the same scan with the routines that
//           read the registry per record (CheckPlayerRecord and a read of
//           Password), quadratic in N: the way it was done before snapshots.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "game/file_path.h"
#include "players/player_store.h"
#include "players/registry.h"
#include "players/scramble.h"

using namespace gridgoal;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr TRootKey kRoot = TRootKey::LocalMachine;

struct TOptions {
  int Players = 1000;
  int Repeat = 3;
  std::string Dir;
  bool PerCall = false;
};

TOptions ParseOptions(int argc, char** argv) {
  TOptions options;
  std::error_code ec;
  options.Dir = fs::is_directory("/dev/shm", ec) ? "/dev/shm" : "";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--per-call") {
      options.PerCall = true;
      continue;
    }
    if (i + 1 >= argc) throw std::invalid_argument("missing value after " + arg);
    const std::string value = argv[++i];
    if (arg == "--players")
      options.Players = std::stoi(value);
    else if (arg == "--repeat")
      options.Repeat = std::stoi(value);
    else if (arg == "--dir")
      options.Dir = value;
    else
      throw std::invalid_argument("unknown option " + arg);
  }
  if (options.Players < 0 || options.Repeat < 1) throw std::invalid_argument("bad count");
  return options;
}

// A record as the program writes it, with played counters so that the
// records differ, written value by value and tagged by the store itself.
void AddPlayer(const TRegistry& registry, int i) {
  const std::string name = "player" + std::to_string(i);
  const std::string key = PlayerKeyPath(std::to_string(i + 1));
  registry.CreateKey(kRoot, key);
  registry.WriteString(kRoot, key, "Password", EncodePassword("pw" + std::to_string(i)));
  registry.WriteString(kRoot, key, "Name", name);
  for (int c = 0; c < 13; ++c) registry.WriteInteger(kRoot, key, kPlayerCounterNames[c], (i + c) % 50);
  std::string text = EncodePassword("pw" + std::to_string(i)) + name;
  for (int c = 0; c < 13; ++c) text += std::to_string((i + c) % 50);
  registry.WriteString(kRoot, key, kVerificationValue, ScrambleText(text, TScrambleForm::Hex));
}

double Best(int repeat, const std::function<void()>& run) {
  double best = 1e300;
  for (int r = 0; r < repeat; ++r) {
    const auto start = Clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const TOptions options = ParseOptions(argc, argv);
    const std::string folder = MakeTempFolder(options.Dir, "gridgoal-store-bench-");
    const TRegistry registry(PathText(PathOf(folder) / "registry.db"));

    const auto built = Clock::now();
    CheckPlayerList(registry);
    {
      TRegistry::TWriteSection section(registry);
      for (int i = 0; i < options.Players; ++i) AddPlayer(registry, i);
      WritePlayerListTag(registry);
      section.Commit();
    }
    const double build = std::chrono::duration<double>(Clock::now() - built).count();

    size_t sound = 0;
    const double check = Best(options.Repeat, [&] { registry.Check(); });
    const double startup = Best(options.Repeat, [&] {
      std::string error;
      if (StartupCheck(registry, error) != TStartupCheck::Passed) throw std::runtime_error("start-up check: " + error);
    });
    const double verify = Best(options.Repeat, [&] {
      const TStoreCheck result = VerifyPlayerStore(registry);
      sound = 0;
      for (const TPlayerCheck& record : result.Records) sound += record.Sound;
    });
    size_t decoded = 0;
    const double login = Best(options.Repeat, [&] {
      decoded = 0;
      const TPlayerSnapshot snapshot = ReadPlayerRecords(registry);
      for (const TPlayerSnapshot::TRecord& record : snapshot.Records()) {
        if (snapshot.CheckPlayerRecord(record) != TRecordState::Sound) break;
        std::string password;
        record.ReadString("Password", password);
        decoded += !DecodePassword(password).empty();
      }
    });
    size_t decodedPerCall = 0;
    const double loginPerCall = !options.PerCall ? 0 : Best(options.Repeat, [&] {
      decodedPerCall = 0;
      std::vector<std::string> subkeys;
      registry.SubkeyNames(kRoot, kPlayersKey, subkeys);
      for (const std::string& subkey : subkeys) {
        const std::string key = PlayerKeyPath(subkey);
        if (CheckPlayerRecord(registry, key) != TRecordState::Sound) break;
        std::string password;
        registry.ReadString(kRoot, key, "Password", password);
        decodedPerCall += !DecodePassword(password).empty();
      }
    });
    fs::remove_all(PathOf(folder));

    const size_t players = static_cast<size_t>(options.Players);
    if (sound != players || decoded != players || (options.PerCall && decodedPerCall != players))
      throw std::runtime_error("the store did not verify as sound");
    std::printf("players %d (best of %d)\n", options.Players, options.Repeat);
    std::printf("build   %8.3f s\n", build);
    std::printf("check   %8.3f s\n", check);
    std::printf("startup %8.3f s\n", startup);
    std::printf("verify  %8.3f s\n", verify);
    std::printf("login   %8.3f s\n", login);
    if (options.PerCall) std::printf("login per call %8.3f s\n", loginPerCall);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gridgoal-store-bench: %s\n", e.what());
    return 1;
  }
}
