// Player files where only a POSIX system makes the conditions: mode bits,
// symbolic links, a named pipe, a device.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "transfer_fixture.h"

namespace gridgoal::test {
namespace {

TEST_F(TransferTest, AnExistingFileIsReplacedOnlyWhereWindowsWouldReplaceIt) {
  // Read-only (even for root): refused, the file as it was.
  WriteFile(File("ro.gdr"), "kept");
  ASSERT_EQ(chmod(File("ro.gdr").c_str(), 0444), 0);
  EXPECT_EQ(BackupPlayer(Reg, "Ann", File("ro.gdr")), TBackupOutcome::CannotWrite);
  EXPECT_EQ(ReadFile(File("ro.gdr")), "kept");
  struct stat info {};
  ASSERT_EQ(stat(File("ro.gdr").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0444u);
  // Writable: replaced, with the mode it had.
  WriteFile(File("rw.gdr"), "old");
  ASSERT_EQ(chmod(File("rw.gdr").c_str(), 0640), 0);
  EXPECT_EQ(BackupPlayer(Reg, "Ann", File("rw.gdr")), TBackupOutcome::Written);
  ASSERT_EQ(stat(File("rw.gdr").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(File("rw.gdr")).size(), 356u);
  // A link: the file it names is written, the link stays a link.
  WriteFile(File("named.gdr"), "old");
  ASSERT_EQ(symlink(File("named.gdr").c_str(), File("link.gdr").c_str()), 0);
  EXPECT_EQ(BackupPlayer(Reg, "Ann", File("link.gdr")), TBackupOutcome::Written);
  ASSERT_EQ(lstat(File("link.gdr").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadFile(File("named.gdr")).size(), 356u);
  // Not a regular file: left alone.
  ASSERT_EQ(mkfifo(File("pipe.gdr").c_str(), 0600), 0);
  EXPECT_EQ(BackupPlayer(Reg, "Ann", File("pipe.gdr")), TBackupOutcome::CannotWrite);
  ASSERT_EQ(lstat(File("pipe.gdr").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(TransferTest, AnythingButARegularFileIsNotOpenedAndNothingWaits) {
  ASSERT_EQ(mkfifo(File("pipe.gdr").c_str(), 0600), 0);
  // In a child of its own: should the load wait for a writer to the pipe,
  // it is killed instead of hanging the tests.
  const pid_t child = fork();
  if (child == 0) {
    TLoadError error = TLoadError::None;
    const bool loaded = LoadPlayerFile(File("pipe.gdr"), error).has_value();
    _exit(!loaded && error == TLoadError::CannotOpen ? 0 : 1);
  }
  int status = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "the load waited on the pipe";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  TLoadError error = TLoadError::None;
  EXPECT_FALSE(LoadPlayerFile("/dev/zero", error));  // a device: never read
  EXPECT_EQ(error, TLoadError::CannotOpen);
}

}  // namespace
}  // namespace gridgoal::test
