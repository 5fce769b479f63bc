// The store on POSIX systems: its place, its modes, and a file removed or
// replaced while a connection to it lasts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "players/registry.h"
#include "store_test_support.h"

namespace gridgoal {
namespace {

constexpr TRootKey LM = TRootKey::LocalMachine;

TEST(RegistryModes, CreateKeyMakesAPrivateFileInPrivateFolders) {
  test::TTempDir dir;
  const TRegistry deep(dir.File("a/b/c/registry.db"));
  ASSERT_TRUE(deep.CreateKey(LM, "\\Software\\Velmora\\Gridgoal\\Players"));
  struct stat st {};
  ASSERT_EQ(stat(deep.File().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(dir.File("a/b/c").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The bytes of a store holding just the key `key`: two such stores have the
// same size and the same change counter.
std::string StoreWithKey(const char* key) {
  test::TTempDir dir;
  const TRegistry reg(dir.File("registry.db"));
  reg.CreateKey(LM, key);
  return test::ReadBytes(reg.File());
}

// What only a POSIX system lets another program do to a file that SQLite
// has open: remove it, or move another file into its place.
TEST(RegistryReplaced, AStoreFileReplacedUnderTheConnectionIsReadAnew) {
  test::TTempDir dir;
  const TRegistry reg(dir.File("registry.db"));
  const std::string withA = StoreWithKey("\\A"), withB = StoreWithKey("\\B"),
                    withC = StoreWithKey("\\C");
  ASSERT_EQ(withA.size(), withB.size());
  test::WriteBytes(reg.File(), withA);
  ASSERT_TRUE(reg.OpenKey(LM, "\\A"));
  // Another file moved into its place.
  test::WriteBytes(dir.File("other.db"), withB);
  std::filesystem::rename(dir.File("other.db"), reg.File());
  EXPECT_FALSE(reg.OpenKey(LM, "\\A"));
  EXPECT_TRUE(reg.OpenKey(LM, "\\B"));
  // The same file rewritten in place by a program that is not SQLite, with
  // the same change counter, so SQLite itself cannot tell.
  test::WriteBytes(reg.File(), withC);
  EXPECT_FALSE(reg.OpenKey(LM, "\\B"));
  EXPECT_TRUE(reg.OpenKey(LM, "\\C"));
  // Removed, and made anew by the next write.
  std::filesystem::remove(reg.File());
  EXPECT_FALSE(reg.OpenKey(LM, "\\C"));
  ASSERT_TRUE(reg.CreateKey(LM, "\\D"));
  EXPECT_EQ(test::Subkeys(reg, LM, ""), std::vector<std::string>{"D"});
}

TEST(RegistryReplaced, AStoreFileRemovedBetweenTwoCallsIsSimplyGone) {
  test::TTempDir dir;
  const TRegistry reg(dir.File("registry.db")), second(reg.File());
  ASSERT_TRUE(reg.CreateKey(LM, "\\K"));
  ASSERT_TRUE(second.WriteInteger(LM, "\\K", "n", 41));
  int32_t n = 0;
  ASSERT_TRUE(reg.ReadInteger(LM, "\\K", "n", n));
  EXPECT_EQ(n, 41);
  // Even a store file replaced between two calls is simply read anew.
  std::filesystem::remove(reg.File());
  EXPECT_FALSE(reg.OpenKey(LM, "\\K"));
}

class ScopedEnv {
 public:
  explicit ScopedEnv(const char* name) : Name_(name) {
    if (const char* v = std::getenv(name)) Old_ = v;
  }
  ~ScopedEnv() {
    if (Old_)
      setenv(Name_, Old_->c_str(), 1);
    else
      unsetenv(Name_);
  }
  void Set(const char* value) { value ? setenv(Name_, value, 1) : unsetenv(Name_); }

 private:
  const char* Name_;
  std::optional<std::string> Old_;
};

TEST(RegistryLocation, EnvironmentChoosesTheFile) {
  ScopedEnv own("GRIDGOAL_REGISTRY"), data("XDG_DATA_HOME"), home("HOME");
  home.Set("/home/ann");
  data.Set(nullptr);
  own.Set(nullptr);
  EXPECT_EQ(TRegistry::DefaultFile(), "/home/ann/.local/share/gridgoal/registry.db");
  data.Set("");
  EXPECT_EQ(TRegistry::DefaultFile(), "/home/ann/.local/share/gridgoal/registry.db");
  data.Set("relative/ignored");
  EXPECT_EQ(TRegistry::DefaultFile(), "/home/ann/.local/share/gridgoal/registry.db");
  data.Set("/data");
  EXPECT_EQ(TRegistry::DefaultFile(), "/data/gridgoal/registry.db");
  own.Set("/elsewhere/profiles.db");
  EXPECT_EQ(TRegistry::DefaultFile(), "/elsewhere/profiles.db");
}

}  // namespace
}  // namespace gridgoal
