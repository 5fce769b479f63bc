#include "app/shell_integration.h"

#include <filesystem>
#include <fstream>

#include "app/version.h"
#include "game/file_path.h"

namespace gridgoal {

namespace fs = std::filesystem;

namespace {

constexpr char kWindowsKey[] = "\\Software\\Microsoft\\Windows\\CurrentVersion";

// Copies a file over an older copy: made whole beside it under another
// name, then put in its place, so a copy that fails keeps the old one.
// (std::filesystem's own overwrite cannot be used: on Windows it takes
// every existing file for the source itself, having no inode numbers to
// tell them apart, and refuses.)
void CopyFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::is_regular_file(from, ec)) return;
  fs::path temp = to;
  temp += ".new";
  fs::remove(temp, ec);
  if (fs::copy_file(from, temp, ec)) fs::rename(temp, to, ec);
  if (ec) fs::remove(temp, ec);
}

// A folder and everything in it, each file as CopyFile copies it.
void CopyTree(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::is_directory(from, ec)) return CopyFile(from, to);
  fs::create_directories(to, ec);
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
    CopyTree(it->path(), to / it->path().filename());
}

// Whether the program may make the install folder in `folder` (or has it).
bool MayInstallIn(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  const fs::path install = PathOf(folder) / "Velmora" / "Gridgoal " GRIDGOAL_PRODUCT_VERSION;
  fs::create_directories(install, ec);
  if (ec || !fs::is_directory(install, ec)) return false;
  // A folder can exist and still refuse new files (C:\Program Files to a
  // standard user, a folder made read-only).
  const fs::path probe = install / ".gridgoal-write-test";
  {
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    if (!out) return false;
  }
  fs::remove(probe, ec);
  return true;
}

}  // namespace

void Step(const std::function<void()>& step) {
  try {
    step();
  } catch (...) {
  }
}

std::string ProgramsFolder(const TRegistry& registry, const TShellPlatform& platform) {
  std::string folder;
  try {
    if (!registry.ReadText(TRootKey::LocalMachine, kWindowsKey, "ProgramFilesDir", folder)) folder.clear();
  } catch (...) {
    folder.clear();
  }
  // Without it, or where it may not be written, the user's own programs
  // folder: an empty text would put the program at the root of the disk.
  if (!folder.empty() && MayInstallIn(folder)) return folder;
  return platform.OwnProgramsFolder;
}

std::string InstallFolder(const TRegistry& registry, const TShellPlatform& platform) {
  return PathText((PathOf(ProgramsFolder(registry, platform)) / "Velmora" / "Gridgoal " GRIDGOAL_PRODUCT_VERSION)
                      .make_preferred());
}

std::string InstalledProgram(const std::string& installFolder, const TShellPlatform& platform) {
  return PathText((PathOf(installFolder) / PathOf(platform.ProgramName)).make_preferred());
}

std::string InstallCommand(const std::string& installFolder, const TShellPlatform& platform) {
  std::string command = "\"";
  command += InstalledProgram(installFolder, platform);
  command += "\" /install \"%1\"";
  return command;
}

std::vector<std::pair<std::string, std::string>> PlayerFileTypeKeys(const std::string& installFolder,
                                                                  const TShellPlatform& platform) {
  return {{"\\.gdr", "GridgoalPlayerFile"},
          {"\\GridgoalPlayerFile", "Gridgoal Player"},
          {"\\GridgoalPlayerFile\\DefaultIcon", InstalledProgram(installFolder, platform) + ",0"},
          {"\\GridgoalPlayerFile\\Shell\\Install\\command", InstallCommand(installFolder, platform)}};
}

void IntegrateWithShell(const TRegistry& registry, const TShellPlatform& platform) {
  // With no programs folder at all (no home folder), a relative install
  // folder would land wherever the program was started: nothing is set up.
  if (ProgramsFolder(registry, platform).empty()) return;
  const std::string folder = InstallFolder(registry, platform);
  const fs::path install = PathOf(folder);
  const fs::path programFolder = PathOf(platform.ProgramFile).parent_path();

  // The copies: the program, its help file and the help's pages; none when
  // the program runs from the install folder already (put there by the
  // Windows installer, or started from an earlier copy).
  Step([&] {
    std::error_code ec;
    fs::create_directories(install, ec);
  });
  std::error_code same;
  if (fs::equivalent(programFolder, install, same)) {
    RegisterPlayerFileType(registry, platform, folder);
    return;
  }
  Step([&] { CopyFile(PathOf(platform.ProgramFile), install / PathOf(platform.ProgramName)); });
  for (const std::string& companion : platform.ProgramCompanions)
    Step([&] { CopyTree(programFolder / PathOf(companion), install / PathOf(companion)); });
  Step([&] { CopyFile(programFolder / "Gridgoal.chm", install / "Gridgoal.chm"); });
  Step([&] {
    std::error_code ec;
    if (fs::is_directory(programFolder / "help", ec))
      CopyTree(programFolder / "help", install / "help");
  });

  RegisterPlayerFileType(registry, platform, folder);
}

}  // namespace gridgoal
