// The process's one connection per store file, used from several threads:
// operations of different threads never mix, a write section keeps the
// other threads out until it ends, and connections come and go from the
// cache while others use theirs.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "players/registry.h"
#include "store_test_support.h"

namespace gridgoal {
namespace {

constexpr TRootKey LM = TRootKey::LocalMachine;

TEST(StoreThreads, ShareConnectionsSafely) {
  test::TTempDir dir;
  // More files than the cache keeps open, so connections are closed and
  // made again while other threads use theirs.
  std::vector<std::string> files;
  for (int f = 0; f < 12; ++f) files.push_back(dir.File("store" + std::to_string(f) + ".db"));
  constexpr int kThreads = 4, kRounds = 30;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        const TRegistry reg(files[static_cast<size_t>(t + i) % files.size()]);
        const std::string key = "\\T" + std::to_string(t) + "\\k" + std::to_string(i);
        try {
          TRegistry::TWriteSection section(reg);
          if (!reg.CreateKey(LM, key) || !reg.WriteInteger(LM, key, "i", i)) ++failures;
          section.Commit();
          int32_t read = -1;
          if (!reg.ReadInteger(LM, key, "i", read) || read != i) ++failures;
        } catch (const std::exception&) {
          ++failures;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  size_t keys = 0;
  for (const std::string& file : files) {
    for (int t = 0; t < kThreads; ++t) {
      const auto names = test::Subkeys(TRegistry(file), LM, "\\T" + std::to_string(t));
      keys += names ? names->size() : 0;
    }
  }
  EXPECT_EQ(keys, static_cast<size_t>(kThreads * kRounds));
}

TEST(StoreThreads, AnotherThreadWaitsForAWriteSection) {
  test::TTempDir dir;
  const TRegistry reg(dir.File("registry.db"));
  ASSERT_TRUE(reg.CreateKey(LM, "\\Order"));
  std::atomic<bool> written{false};
  std::thread other;
  {
    TRegistry::TWriteSection section(reg);
    other = std::thread([&] {
      TRegistry(reg.File()).WriteString(LM, "\\Order", "v", "theirs");
      written = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(written.load());
    ASSERT_TRUE(reg.WriteString(LM, "\\Order", "v", "ours"));
    section.Commit();
  }
  other.join();
  std::string value;
  ASSERT_TRUE(reg.ReadString(LM, "\\Order", "v", value));
  EXPECT_EQ(value, "theirs");
}

}  // namespace
}  // namespace gridgoal
