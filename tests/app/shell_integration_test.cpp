// The first start's set-up: where the copy goes, on every system.
#include "app/shell_integration.h"

#include "shell_integration_fixture.h"

namespace gridgoal::test {
namespace {

TEST_F(ShellIntegration, TheStoresProgramsFolderComesFirst) {
  const std::string programs = Folder() + "/Program Files";
  ASSERT_TRUE(Reg.CreateKey(TRootKey::LocalMachine, "\\Software\\Microsoft\\Windows\\CurrentVersion"));
  ASSERT_TRUE(Reg.WriteString(TRootKey::LocalMachine, "\\Software\\Microsoft\\Windows\\CurrentVersion",
                              "ProgramFilesDir", programs));
  EXPECT_EQ(ProgramsFolder(Reg, platform_), programs);
  IntegrateWithShell(Reg, platform_);
  EXPECT_EQ(Read(fs::path(programs) / "Velmora" / "Gridgoal 2.11" / "Gridgoal"), "the program");
}

TEST_F(ShellIntegration, AProgramsFolderThatMayNotBeWrittenGivesWayToTheUsersOwn) {
  // A file where the folder should be stands for any folder the user may
  // not write in (C:\Program Files to a standard user).
  const std::string programs = Folder() + "/Program Files";
  Write(programs, "not a folder");
  ASSERT_TRUE(Reg.CreateKey(TRootKey::LocalMachine, "\\Software\\Microsoft\\Windows\\CurrentVersion"));
  ASSERT_TRUE(Reg.WriteString(TRootKey::LocalMachine, "\\Software\\Microsoft\\Windows\\CurrentVersion",
                              "ProgramFilesDir", programs));
  EXPECT_EQ(ProgramsFolder(Reg, platform_), platform_.OwnProgramsFolder);
  IntegrateWithShell(Reg, platform_);
  EXPECT_EQ(Read(fs::path(platform_.OwnProgramsFolder) / "Velmora" / "Gridgoal 2.11" / "Gridgoal"), "the program");
  EXPECT_EQ(Read(programs), "not a folder");
}

TEST_F(ShellIntegration, ANewerProgramReplacesTheCopyOfAnOlderOne) {
  IntegrateWithShell(Reg, platform_);
  Write(programDir_ / "Gridgoal", "the newer program");
  Write(programDir_ / "Gridgoal.chm", "the newer help");
  Write(programDir_ / "help" / "index.html", "<p>newer pages</p>");
  Write(programDir_ / "libgui.so", "a newer library");
  Write(programDir_ / "plugins" / "one", "a newer plugin");
  IntegrateWithShell(Reg, platform_);
  const fs::path install = fs::path(InstallFolder(Reg, platform_));
  EXPECT_EQ(Read(install / "Gridgoal"), "the newer program");
  EXPECT_EQ(Read(install / "Gridgoal.chm"), "the newer help");
  EXPECT_EQ(Read(install / "help" / "index.html"), "<p>newer pages</p>");
  EXPECT_EQ(Read(install / "libgui.so"), "a newer library");
  EXPECT_EQ(Read(install / "plugins" / "one"), "a newer plugin");
  // Nothing of the copying is left beside them.
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(install))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 5u);
}

TEST_F(ShellIntegration, AProgramInTheInstallFolderAlreadyIsLeftAsItIs) {
  // Put there by an installer: nothing is copied onto itself, and the file
  // type names it.
  const fs::path install = fs::path(platform_.DataHome) / "Velmora" / "Gridgoal 2.11";
  Write(install / "Gridgoal", "the installed program");
  Write(install / "libgui.so", "its library");
  platform_.ProgramFile = (install / "Gridgoal").string();
  IntegrateWithShell(Reg, platform_);
  EXPECT_EQ(Read(install / "Gridgoal"), "the installed program");
  EXPECT_EQ(Read(install / "libgui.so"), "its library");
  EXPECT_EQ(RegisteredInstallCommand(), InstallCommand(install.string(), platform_));
}

TEST_F(ShellIntegration, WithNoProgramsFolderAtAllNothingIsSetUp) {
  // No home folder: a relative install folder would land in the folder the
  // program was started from.
  platform_.OwnProgramsFolder.clear();
  platform_.DataHome.clear();
  const fs::path started = fs::current_path();
  fs::current_path(Folder());
  IntegrateWithShell(Reg, platform_);
  fs::current_path(started);
  EXPECT_FALSE(fs::exists(fs::path(Folder()) / "Velmora"));
  std::string text;
  EXPECT_FALSE(Reg.ReadString(CR, "\\.gdr", "", text));
  EXPECT_TRUE(classes_.empty());
  EXPECT_TRUE(runs_.empty());
}

}  // namespace
}  // namespace gridgoal::test
