// Player files on Windows: the read-only attribute, attributes kept by a
// replaced file, and the names Windows takes for devices, never opened.
#include <windows.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "game/windows_paths.h"
#include "players/named_pipe_win.h"
#include "transfer_fixture.h"

namespace gridgoal::test {
namespace {

DWORD Attributes(const std::string& file) { return GetFileAttributesW(WideText(file).c_str()); }

bool SetAttributes(const std::string& file, DWORD attributes) {
  return SetFileAttributesW(WideText(file).c_str(), attributes) != 0;
}

size_t EntriesIn(const std::string& folder) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(PathOf(folder))) {
    (void)entry;
    ++n;
  }
  return n;
}

TEST_F(TransferTest, AnExistingFileIsReplacedOnlyWhereWindowsWouldReplaceIt) {
  // Read-only: refused, the file as it was and still read-only.
  WriteFile(File("ro.gdr"), "kept");
  ASSERT_TRUE(SetAttributes(File("ro.gdr"), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(BackupPlayer(Reg, "Ann", File("ro.gdr")), TBackupOutcome::CannotWrite);
  EXPECT_EQ(ReadFile(File("ro.gdr")), "kept");
  EXPECT_TRUE(Attributes(File("ro.gdr")) & FILE_ATTRIBUTE_READONLY);
  // Writable: replaced, keeping the attributes it had.
  WriteFile(File("hidden.gdr"), "old");
  ASSERT_TRUE(SetAttributes(File("hidden.gdr"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(BackupPlayer(Reg, "Ann", File("hidden.gdr")), TBackupOutcome::Written);
  EXPECT_EQ(ReadFile(File("hidden.gdr")).size(), 356u);
  EXPECT_TRUE(Attributes(File("hidden.gdr")) & FILE_ATTRIBUTE_HIDDEN);
  // A folder: left alone.
  ASSERT_TRUE(std::filesystem::create_directory(PathOf(File("folder.gdr"))));
  EXPECT_EQ(BackupPlayer(Reg, "Ann", File("folder.gdr")), TBackupOutcome::CannotWrite);
  EXPECT_TRUE(std::filesystem::is_directory(PathOf(File("folder.gdr"))));
  // The store, ro.gdr, hidden.gdr, folder.gdr: no temporary file is left.
  EXPECT_EQ(EntriesIn(Folder()), 4u);
}

TEST_F(TransferTest, DeviceNamesAreNeverOpenedAndNothingWaits) {
  TPipe pipe(".gdr");
  ASSERT_TRUE(pipe.Made());
  const std::vector<std::string> devices = {
      "NUL",       "nul",  File("NUL.gdr"),         File("con.gdr"),
      File("AUX"), "COM1", File("lpt1.backup.gdr"), "CONIN$",
      pipe.Name()};
  for (const std::string& device : devices) {
    SCOPED_TRACE(device);
    // On a thread of its own: should the load read the console or the pipe,
    // it would wait for ever (and is left waiting: the process's end ends it).
    auto refused = std::make_shared<std::promise<bool>>();
    std::future<bool> result = refused->get_future();
    std::thread([device, refused] {
      TLoadError error = TLoadError::None;
      refused->set_value(!LoadPlayerFile(device, error).has_value() &&
                         error == TLoadError::CannotOpen);
    }).detach();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the load waited";
    EXPECT_TRUE(result.get());
    EXPECT_EQ(BackupPlayer(Reg, "Ann", device), TBackupOutcome::CannotWrite);
  }
  EXPECT_FALSE(pipe.SomebodyConnected());
  EXPECT_EQ(EntriesIn(Folder()), 1u);  // the store alone
}

}  // namespace
}  // namespace gridgoal::test
