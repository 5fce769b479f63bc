// The first start's set-up with a freedesktop.org desktop: the MIME type,
// the desktop entry, the icons, the desktop's tools, and the store's keys.
#include <cstdlib>

#include "app/shell_integration.h"
#include "shell_integration_fixture.h"

namespace gridgoal::test {
namespace {

TEST_F(ShellIntegration, CopiesTheProgramAndRegistersThePlayerFileType) {
  IntegrateWithShell(Reg, platform_);
  const fs::path data(platform_.DataHome);
  const fs::path install = data / "Velmora" / "Gridgoal 2.11";
  EXPECT_EQ(InstallFolder(Reg, platform_), install.string());
  EXPECT_EQ(Read(install / "Gridgoal"), "the program");
  EXPECT_EQ(Read(install / "Gridgoal.chm"), "the help");
  EXPECT_EQ(Read(install / "help" / "index.html"), "<p>pages</p>");
  EXPECT_EQ(Read(install / "libgui.so"), "a library");
  EXPECT_EQ(Read(install / "plugins" / "one"), "a plugin");

  EXPECT_EQ(Read(data / "mime" / "packages" / "gridgoal-player.xml"), MimePackage());
  EXPECT_NE(MimePackage().find("<glob pattern=\"*.gdr\"/>"), std::string::npos);
  EXPECT_NE(MimePackage().find("<comment>Gridgoal Player</comment>"), std::string::npos);
  const std::string entry = Read(data / "applications" / kDesktopEntryName);
  EXPECT_EQ(entry, DesktopEntry(install.string()));
  EXPECT_NE(entry.find("\nExec=\"" + install.string() + "/Gridgoal\" /install %f\n"),
            std::string::npos);
  EXPECT_NE(entry.find("\nMimeType=application/x-gridgoal-player;\n"), std::string::npos);
  EXPECT_EQ(Read(data / "icons" / "hicolor" / "scalable" / "apps" / "gridgoal.svg"), "<svg/>");
  EXPECT_EQ(Read(data / "icons" / "hicolor" / "scalable" / "mimetypes" /
                 "application-x-gridgoal-player.svg"),
            "<svg/>");
  EXPECT_EQ(runs_,
            (std::vector<std::vector<std::string>>{
                {"update-mime-database", (data / "mime").string()},
                {"update-desktop-database", (data / "applications").string()},
                {"xdg-mime", "default", kDesktopEntryName, "application/x-gridgoal-player"}}));

  // The four keys of the file type in the store; the command quoted.
  EXPECT_EQ(StoreText(CR, "\\.gdr"), "GridgoalPlayerFile");
  EXPECT_EQ(StoreText(CR, "\\GridgoalPlayerFile"), "Gridgoal Player");
  EXPECT_EQ(StoreText(CR, "\\GridgoalPlayerFile\\DefaultIcon"), install.string() + "/Gridgoal,0");
  EXPECT_EQ(StoreText(CR, "\\GridgoalPlayerFile\\Shell\\Install\\command"),
            "\"" + install.string() + "/Gridgoal\" /install \"%1\"");
}

TEST_F(ShellIntegration, EveryStepFailsOnItsOwn) {
  // No help beside the program, a file where the install folder should be,
  // and no desktop tools: the rest is done all the same.
  fs::remove(programDir_ / "Gridgoal.chm");
  fs::remove_all(programDir_ / "help");
  Write(fs::path(platform_.DataHome) / "Velmora", "in the way");
  platform_.Run = [](const std::vector<std::string>&) { return false; };
  IntegrateWithShell(Reg, platform_);
  const fs::path data(platform_.DataHome);
  EXPECT_TRUE(fs::exists(data / "mime" / "packages" / "gridgoal-player.xml"));
  EXPECT_TRUE(fs::exists(data / "applications" / kDesktopEntryName));
  EXPECT_EQ(StoreText(CR, "\\.gdr"), "GridgoalPlayerFile");
  EXPECT_FALSE(fs::exists(data / "Velmora" / "Gridgoal 2.11" / "Gridgoal.chm"));
}

// The game installed for the whole system (the package): its own entry,
// MIME type and icons serve the user, so the first start adds none that
// would shadow them, and sets no default; the copy and the keys stay.
TEST_F(ShellIntegration, TheSystemsEntryIsNeitherShadowedNorOutlived) {
  const fs::path system = fs::path(Folder()) / "system share";
  Write(system / "applications" / kDesktopEntryName,
        "[Desktop Entry]\nType=Application\nExec=/usr/games/gridgoal /install %f\n"
        "MimeType=application/x-gridgoal-player;\n");
  platform_.DataDirs = {(fs::path(Folder()) / "no such share").string(), system.string()};
  IntegrateWithShell(Reg, platform_);

  const fs::path data(platform_.DataHome);
  const fs::path install = data / "Velmora" / "Gridgoal 2.11";
  EXPECT_EQ(Read(install / "Gridgoal"), "the program");
  EXPECT_EQ(Read(install / "help" / "index.html"), "<p>pages</p>");
  EXPECT_EQ(StoreText(CR, "\\.gdr"), "GridgoalPlayerFile");
  EXPECT_EQ(StoreText(CR, "\\GridgoalPlayerFile\\Shell\\Install\\command"),
            InstallCommand(install.string(), platform_));
  for (const char* folder : {"applications", "mime", "icons"})
    EXPECT_FALSE(fs::exists(data / folder)) << folder;
  EXPECT_TRUE(runs_.empty());
}

TEST_F(ShellIntegration, OnlyAVisibleEntryForPlayerFilesIsTheSystems) {
  struct Case {
    const char* entry;  // nullptr: no file
    bool handles;
  };
  const fs::path system = fs::path(Folder()) / "share";
  platform_.DataDirs = {system.string()};
  for (const Case& c :
       {Case{nullptr, false},
        Case{"[Desktop Entry]\nMimeType=application/x-gridgoal-player;\n", true},
        Case{"[Desktop Entry]\r\nMimeType = text/plain;application/x-gridgoal-player\r\n", true},
        Case{"[Desktop Entry]\nMimeType=application/x-gridgoal-player2;\n", false},
        Case{"[Desktop Entry]\nMimeType=application/x-gridgoal-player;\nHidden=true\n", false},
        Case{"[Desktop Action Play]\nMimeType=application/x-gridgoal-player;\n", false},
        Case{"", false}}) {
    fs::remove_all(system);
    if (c.entry) Write(system / "applications" / kDesktopEntryName, c.entry);
    EXPECT_EQ(SystemHandlesPlayerFiles(platform_), c.handles) << (c.entry ? c.entry : "(no entry)");
  }
  // The user's own data folder, listed among the system's, is still the user's.
  Write(fs::path(platform_.DataHome) / "applications" / kDesktopEntryName,
        "[Desktop Entry]\nMimeType=application/x-gridgoal-player;\n");
  platform_.DataDirs = {platform_.DataHome};
  EXPECT_FALSE(SystemHandlesPlayerFiles(platform_));
}

TEST_F(ShellIntegration, TheSystemsDataFoldersComeFromTheEnvironment) {
  const char* saved = std::getenv("XDG_DATA_DIRS");
  const std::string before = saved ? saved : "";
  unsetenv("XDG_DATA_DIRS");
  EXPECT_EQ(RealShellPlatform("/p", "").DataDirs,
            (std::vector<std::string>{"/usr/local/share/", "/usr/share/"}));
  setenv("XDG_DATA_DIRS", "/opt/share:relative/share::/usr/share", 1);
  EXPECT_EQ(RealShellPlatform("/p", "").DataDirs,
            (std::vector<std::string>{"/opt/share", "/usr/share"}));
  if (saved)
    setenv("XDG_DATA_DIRS", before.c_str(), 1);
  else
    unsetenv("XDG_DATA_DIRS");
}

TEST(DesktopExecArgument, QuotesAsTheDesktopEntryFormatWants) {
  struct Case {
    const char* argument;
    const char* written;
  };
  for (const Case& c :
       {Case{"/opt/Gridgoal", "\"/opt/Gridgoal\""},
        Case{"/home/a b/Gridgoal 2.11/Gridgoal", "\"/home/a b/Gridgoal 2.11/Gridgoal\""},
        // A quote: escaped inside the quotes, then that backslash
        // doubled by the value's own escaping.
        Case{"/x\"y", "\"/x\\\\\"y\""}, Case{"/x$y`z", "\"/x\\\\$y\\\\`z\""},
        Case{"/x\\y", "\"/x\\\\\\\\y\""}, Case{"/100%/g", "\"/100%%/g\""}})
    EXPECT_EQ(DesktopExecArgument(c.argument), c.written) << c.argument;
}

}  // namespace
}  // namespace gridgoal::test
