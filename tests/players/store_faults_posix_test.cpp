// The store's file checks that only a POSIX system has: a named pipe at
// the store's path, the file's mode bits, a user who may not write the file
// or its folder, the lock a creation in progress holds, and a store deleted
// while the game has it open.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "players/player_store.h"
#include "players/registry.h"
#include "players/results.h"
#include "store_fault_files.h"
#include "store_test_support.h"

namespace gridgoal {
namespace {

using test::CreationJournal;
using test::FreshStore;
using test::OurStore;
constexpr TRootKey LM = TRootKey::LocalMachine;

TEST(StoreFiles, ANamedPipeIsRefusedAtOnce) {
  test::TTempDir dir;
  const std::string file = dir.File("registry.db");
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  const std::string phrase = "is a named pipe, not a regular file";
  // The game's start-up check, in a child process: opened for reading, a
  // pipe without a writer would block it for good.
  const int status = test::RunInChild(
      [&] {
        std::string error;
        const TStartupCheck state = StartupCheck(TRegistry(file), error);
        return state == TStartupCheck::Unusable && error.find(phrase) != std::string::npos &&
                       error.find(file) != std::string::npos
                   ? 0
                   : 1;
      },
      10);
  EXPECT_EQ(status, 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"query", "HKLM"},
        std::vector<std::string>{"set", "HKLM\\A", "v", "--dword", "1"},
        std::vector<std::string>{"delete", "HKLM\\A"}, std::vector<std::string>{"verify"}}) {
    const auto result =
        test::RunProgram(GRIDGOAL_REG, args, {{"GRIDGOAL_REGISTRY", file}}, {.TimeoutSeconds = 10});
    EXPECT_FALSE(result.TimedOut) << args[0];
    EXPECT_EQ(result.Status, 1) << args[0];
    EXPECT_NE(result.Err.find(phrase), std::string::npos) << result.Err;
  }
  struct stat st {};
  ASSERT_EQ(lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(test::Entries(dir.Path()), std::vector<std::string>{"registry.db"});
}

TEST(StoreFiles, AWriteMakesTheFilePrivateToItsOwnerAgain) {
  struct {
    mode_t Before;
    mode_t After;
  } const cases[] = {
      {0644, 0600}, {0666, 0600}, {0640, 0600}, {0604, 0600},
      {0755, 0600}, {0600, 0600}, {0400, 0400},  // kept from writes on purpose by its owner: left
                                                 // so
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Before);
    test::TTempDir dir;
    const TRegistry reg(dir.File("registry.db"));
    ASSERT_TRUE(reg.CreateKey(LM, "\\K"));
    chmod(reg.File().c_str(), c.Before);
    struct stat st {};
    EXPECT_TRUE(reg.OpenKey(LM, "\\K"));  // a read changes nothing
    ASSERT_EQ(stat(reg.File().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.Before);
    if (c.Before & S_IWUSR || geteuid() == 0) {
      ASSERT_TRUE(reg.WriteInteger(LM, "\\K", "n", 1));
      ASSERT_EQ(stat(reg.File().c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, c.After);
    }
  }
  // A file of another user is not ours to change.
  if (geteuid() == 0) {
    test::TTempDir dir;
    const TRegistry reg(dir.File("registry.db"));
    ASSERT_TRUE(reg.CreateKey(LM, "\\K"));
    ASSERT_EQ(chown(reg.File().c_str(), 65534, 65534), 0);
    chmod(reg.File().c_str(), 0644);
    ASSERT_TRUE(reg.WriteInteger(LM, "\\K", "n", 1));
    struct stat st {};
    ASSERT_EQ(stat(reg.File().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
  }
}

TEST(StoreFiles, AStoreThatMayNotBeWrittenSaysWhy) {
  struct {
    const char* What;
    mode_t Folder;
    mode_t File;
    const char* Phrase;
  } const cases[] = {
      {"read-only folder", 0500, 0600, "you may not create files in its folder"},
      {"read-only file", 0700, 0400, "the file is read-only for you"},
  };
  const int user = test::UnprivilegedUser();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    test::TTempDir dir;
    const TRegistry reg(dir.File("registry.db"));
    ASSERT_TRUE(reg.CreateKey(LM, "\\K"));
    ASSERT_EQ(chown(dir.Path().c_str(), static_cast<uid_t>(user), static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(chown(reg.File().c_str(), static_cast<uid_t>(user), static_cast<gid_t>(-1)), 0);
    chmod(reg.File().c_str(), c.File);
    chmod(dir.Path().c_str(), c.Folder);
    const std::string before = test::ReadBytes(reg.File());
    const auto result = test::RunProgram(GRIDGOAL_REG, {"set", "HKLM\\K", "v", "--dword", "1"},
                                         {{"GRIDGOAL_REGISTRY", reg.File()}}, {.User = user});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find(c.Phrase), std::string::npos) << result.Err;
    EXPECT_EQ(result.Err.find("readonly database"), std::string::npos) << result.Err;
    EXPECT_TRUE(test::ReadBytes(reg.File()) == before);
    chmod(dir.Path().c_str(), 0700);
  }
}

TEST(StoreFiles, LeftoversOfKilledCreationsGoWhenTheStoreIsWrittenAndNothingElse) {
  test::TTempDir dir;
  const TRegistry reg(dir.File("registry.db"));
  ASSERT_TRUE(reg.CreateKey(LM, "\\K"));
  const std::string withData = test::ReadBytes(reg.File());
  const auto put = [&](const char* name, const std::string& bytes) {
    test::WriteBytes(dir.File(name), bytes);
  };
  // What creations killed at their different steps leave.
  put("registry.db.Ab12Cd", "");            // right after making its file
  put("registry.db.Ef34Gh", FreshStore());  // before linking the new store
  ASSERT_EQ(link(reg.File().c_str(), dir.File("registry.db.Ij56Kl").c_str()),
            0);                              // before unlinking it
  put("registry.db.Mn78Op", "half a page");  // while SQLite wrote the schema
  put("registry.db.Mn78Op-journal", CreationJournal());
  put("registry.db.Qr90St-journal", CreationJournal());  // whose database is gone
  // What is not a leftover, or may hold something, or is in use.
  put("registry.db.Bk12Up", withData);  // a name like ours, but a store with data
  put("registry.db.backup", withData);
  put("registry.db.old", "");
  put("registry.db.Yz34Ab.txt", "");
  put("other.db.Cd56Ef", "");
  put("registry.db.Uv12Wx", "");  // a creation in progress holds its lock
  const int held = open(dir.File("registry.db.Uv12Wx").c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  std::set<std::string> kept = {"registry.db",       "registry.db.Bk12Up",     "registry.db.backup",
                                "registry.db.old",   "registry.db.Yz34Ab.txt", "other.db.Cd56Ef",
                                "registry.db.Uv12Wx"};
  if (geteuid() == 0) {
    put("registry.db.Zz99Zz", "");  // another user's
    ASSERT_EQ(chown(dir.File("registry.db.Zz99Zz").c_str(), 65534, 65534), 0);
    kept.insert("registry.db.Zz99Zz");
  }
  test::ExpectOnlyAWriteRemovesLeftovers(dir.Path(), reg.File(), kept, withData);
  close(held);
  int32_t n = 0;
  EXPECT_TRUE(reg.ReadInteger(LM, "\\K", "n", n));
}

TEST(StoreFiles, AnUnreadableFileIsReported) {
  test::TTempDir dir;
  const std::string file = dir.File("registry.db");
  test::WriteBytes(file, OurStore());
  chmod(file.c_str(), 0);
  if (geteuid() == 0) {
    // Root reads any file: ask as another user, through gridgoal-reg.
    ASSERT_EQ(chown(dir.Path().c_str(), 65534, 65534), 0);
    const auto result =
        test::RunProgram(GRIDGOAL_REG, {"query", "HKLM"}, {{"GRIDGOAL_REGISTRY", file}},
                         {.User = test::UnprivilegedUser()});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("cannot be read: Permission denied"), std::string::npos)
        << result.Err;
  } else {
    const TRegistry reg(file);
    try {
      reg.OpenKey(LM, "\\Software");
      ADD_FAILURE() << "no error";
    } catch (const TRegistryError& e) {
      EXPECT_NE(std::string(e.what()).find("cannot be read: Permission denied"), std::string::npos)
          << e.what();
    }
  }
  chmod(file.c_str(), 0600);
}

TEST(StoreFaults, AStoreDeletedWhileTheGameRunsIsReportedNotMadeAnew) {
  test::TTempDir dir;
  const std::string file = dir.File("registry.db");
  const TRegistry reg(file);
  std::string error;
  ASSERT_EQ(StartupCheck(reg, error), TStartupCheck::FirstStart);
  CreatePlayerRecord(reg, "Ann", "pw");
  const std::string kept = test::ReadBytes(file);
  const auto operations = test::TheGamesOperations(reg, "Ann");

  // Deleted: said so, and no empty store is made in its place (the time
  // stays with the game, to be written once the file is back).
  std::filesystem::remove(file);
  test::ExpectEachFails(operations, "The Gridgoal registry \"" + file + "\" is missing: it was moved or deleted");
  EXPECT_TRUE(test::Entries(dir.Path()).empty());
  test::WriteBytes(file, kept);
  EXPECT_TRUE(RecordPlayingTime(reg, "Ann", 30));
  EXPECT_TRUE(VerifyPlayerStore(reg).Sound());
}

}  // namespace
}  // namespace gridgoal
