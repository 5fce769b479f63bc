// The first start's set-up on Windows: the player file type among the
// user's own file types (HKEY_CURRENT_USER\Software\Classes), the program's
// companions found beside it.
#include <windows.h>

#include <algorithm>
#include <random>

#include "app/shell_integration.h"
#include "game/file_path.h"
#include "game/windows_paths.h"
#include "shell_integration_fixture.h"

namespace gridgoal::test {
namespace {

class WindowsShellIntegration : public ShellIntegration {
 protected:
  void SetUp() override {
    ShellIntegration::SetUp();
    Write(programDir_ / "Gridgoal.exe", "the program");
    platform_.ProgramFile = PathText(programDir_ / "Gridgoal.exe");
    platform_.ProgramName = "Gridgoal.exe";
    platform_.ProgramCompanions = {"Qt6Core.dll", "platforms"};
    Write(programDir_ / "Qt6Core.dll", "a library");
    Write(programDir_ / "platforms" / "qwindows.dll", "the platform plugin");
  }
  std::string Install() const {
    return PathText(
        (PathOf(platform_.OwnProgramsFolder) / "Velmora" / "Gridgoal 2.11").make_preferred());
  }
};

TEST_F(WindowsShellIntegration, CopiesTheProgramAndRegistersTheFileTypeForTheUser) {
  IntegrateWithShell(Reg, platform_);
  const std::string install = Install();
  EXPECT_EQ(InstallFolder(Reg, platform_), install);
  EXPECT_EQ(Read(PathOf(install) / "Gridgoal.exe"), "the program");
  EXPECT_EQ(Read(PathOf(install) / "Gridgoal.chm"), "the help");
  EXPECT_EQ(Read(PathOf(install) / "help" / "index.html"), "<p>pages</p>");
  EXPECT_EQ(Read(PathOf(install) / "Qt6Core.dll"), "a library");
  EXPECT_EQ(Read(PathOf(install) / "platforms" / "qwindows.dll"), "the platform plugin");

  // The four keys, as HKEY_CLASSES_ROOT names them; the paths in Windows'
  // own form, the command quoted.
  const std::string program = install + "\\Gridgoal.exe";
  EXPECT_EQ(classes_, (std::vector<std::pair<std::string, std::string>>{
                          {"\\.gdr", "GridgoalPlayerFile"},
                          {"\\GridgoalPlayerFile", "Gridgoal Player"},
                          {"\\GridgoalPlayerFile\\DefaultIcon", program + ",0"},
                          {"\\GridgoalPlayerFile\\Shell\\Install\\command",
                           "\"" + program + "\" /install \"%1\""}}));
  EXPECT_EQ(program.find('/'), std::string::npos) << program;
  EXPECT_EQ(typesChanged_, 1);
  // Neither the desktop's tools nor the store's own keys.
  EXPECT_TRUE(runs_.empty());
  EXPECT_FALSE(Reg.OpenKey(CR, "\\.gdr"));
}

TEST_F(WindowsShellIntegration, EveryStepFailsOnItsOwn) {
  // No help beside the program, a file where the install folder should be,
  // and a key that cannot be written: the rest is done all the same.
  fs::remove(programDir_ / "Gridgoal.chm");
  fs::remove_all(programDir_ / "help");
  Write(PathOf(platform_.OwnProgramsFolder) / "Velmora", "in the way");
  platform_.WriteUserClass = [this](const std::string& key, const std::string& value) {
    if (key == "\\.gdr") throw std::runtime_error("access denied");
    classes_.emplace_back(key, value);
    return key != "\\GridgoalPlayerFile";
  };
  IntegrateWithShell(Reg, platform_);
  EXPECT_EQ(classes_.size(), 3u);
  EXPECT_EQ(classes_.back().first, "\\GridgoalPlayerFile\\Shell\\Install\\command");
  EXPECT_EQ(typesChanged_, 1);
  EXPECT_EQ(Read(PathOf(platform_.OwnProgramsFolder) / "Velmora"), "in the way");
}

TEST(RealShellPlatform, NamesTheProgramItsCompanionsAndTheUsersProgramsFolder) {
  TTempStore place;
  const fs::path folder = PathOf(place.Folder()) / "Zo\xC3\xAB";
  for (const char* file :
       {"Gridgoal.exe", "Qt6Core.dll", "LIBGCC_S_SEH-1.DLL", "readme.txt", "Gridgoal.chm"})
    Write(folder / file, "x");
  Write(folder / "platforms" / "qwindows.dll", "x");
  Write(folder / "help" / "index.html", "x");
  const TShellPlatform platform = RealShellPlatform(PathText(folder / "Gridgoal.exe"), "<svg/>");
  EXPECT_EQ(platform.ProgramName, "Gridgoal.exe");
  std::vector<std::string> companions = platform.ProgramCompanions;
  std::sort(companions.begin(), companions.end());
  EXPECT_EQ(companions,
            (std::vector<std::string>{"LIBGCC_S_SEH-1.DLL", "Qt6Core.dll", "platforms"}));
  // %LOCALAPPDATA%\Programs, where programs installed for one user go.
  ASSERT_FALSE(platform.OwnProgramsFolder.empty());
  EXPECT_EQ(PathOf(platform.OwnProgramsFolder).filename(), fs::path("Programs"));
  EXPECT_TRUE(PathOf(platform.OwnProgramsFolder).is_absolute()) << platform.OwnProgramsFolder;
  EXPECT_TRUE(platform.WriteUserClass);
  EXPECT_TRUE(platform.FileTypesChanged);
}

// HKEY_CURRENT_USER in this process stands for a scratch key of its own, so
// the test writes none of the user's real file types.
class TScratchCurrentUser {
 public:
  TScratchCurrentUser() {
    std::random_device entropy;
    Path_ = L"Software\\Gridgoal-test-" + std::to_wstring(entropy());
    RegCreateKeyExW(HKEY_CURRENT_USER, Path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &Key_,
                    nullptr);
    Overridden_ = Key_ && RegOverridePredefKey(HKEY_CURRENT_USER, Key_) == ERROR_SUCCESS;
  }
  ~TScratchCurrentUser() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    if (Key_) RegCloseKey(Key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, Path_.c_str());
  }
  bool Ready() const { return Overridden_; }
  // The default value of `key` below the scratch key; nullopt when missing.
  std::optional<std::wstring> Default(const std::wstring& key) const {
    wchar_t data[1024];
    DWORD size = sizeof data;
    if (RegGetValueW(Key_, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, data, &size) !=
        ERROR_SUCCESS)
      return std::nullopt;
    return std::wstring(data);
  }

 private:
  std::wstring Path_;
  HKEY Key_ = nullptr;
  bool Overridden_ = false;
};

TEST(RealShellPlatform, WritesTheUsersOwnFileTypesAsUnicodeText) {
  TScratchCurrentUser user;
  ASSERT_TRUE(user.Ready());
  const TShellPlatform platform = RealShellPlatform("C:\\Gridgoal.exe", "");
  const std::string command = "\"C:\\Users\\Zo\xC3\xAB\\Programs\\Gridgoal.exe\" /install \"%1\"";
  ASSERT_TRUE(platform.WriteUserClass("\\GridgoalPlayerFile\\Shell\\Install\\command", command));
  ASSERT_TRUE(platform.WriteUserClass("\\.gdr", "GridgoalPlayerFile"));
  EXPECT_EQ(user.Default(L"Software\\Classes\\GridgoalPlayerFile\\Shell\\Install\\command"),
            WideText(command));
  EXPECT_EQ(user.Default(L"Software\\Classes\\.gdr"), L"GridgoalPlayerFile");
  // Written again: replaced.
  ASSERT_TRUE(platform.WriteUserClass("\\.gdr", "Other"));
  EXPECT_EQ(user.Default(L"Software\\Classes\\.gdr"), L"Other");
}

}  // namespace
}  // namespace gridgoal::test
