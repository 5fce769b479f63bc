// The program's first start on a computer: a copy of itself and its help
// in the programs folder, and the player file type registered with the
// desktop, so that opening a .gdr file installs the player.
//
// It runs once, when the main window creates the player store; every step
// that fails is left undone without a word, and the next one still runs.
//
// Where the game was installed for the whole system (the Debian package, or
// a `cmake --install`), that installation's own desktop entry, MIME type and
// icons serve every user: the first start then writes none of its own, so
// that nothing in the user's folders outlives or shadows the system's
// handler (a user entry of the same id would hide it, and keep running the
// copy after an upgrade or a removal). The copy and the store's keys are
// made all the same.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "players/registry.h"

namespace gridgoal {

// What the integration needs from the system, real or faked by tests.
struct TShellPlatform {
  std::string ProgramFile;  // the running program
  std::string ProgramName;  // its name in the install folder: "Gridgoal", "Gridgoal.exe"
  // What the program needs beside it to start, copied with it: files and
  // folders by their names in the program's folder (on Windows the Qt and
  // runtime libraries and the platform plugin's folder).
  std::vector<std::string> ProgramCompanions;
  // The user's own programs folder, for the copy when the store names none
  // or names one that may not be written: ~/.local/share (the data folder),
  // %LOCALAPPDATA%\Programs on Windows.
  std::string OwnProgramsFolder;

  // A freedesktop.org desktop:
  std::string DataHome;  // the user's data folder: $XDG_DATA_HOME or ~/.local/share
  // The system's data folders, $XDG_DATA_DIRS, where an installed game
  // keeps its desktop entries.
  std::vector<std::string> DataDirs;
  std::string IconSvg;  // the program's icon, for the desktop's icon theme
  // Runs a program found on the PATH with these arguments and waits for
  // it; false when it is not there or fails.
  std::function<bool(const std::vector<std::string>& argv)> Run;

  // Windows: writes the default value of a key of the user's own file
  // types (HKEY_CURRENT_USER\Software\Classes, which a standard user may
  // write and the system merges into HKEY_CLASSES_ROOT); false when it
  // cannot. And tells the shell that the file types changed.
  std::function<bool(const std::string& key, const std::string& value)> WriteUserClass;
  std::function<void()> FileTypesChanged;
};

// The platform as this system has it.
TShellPlatform RealShellPlatform(const std::string& programFile, const std::string& iconSvg);

// The store's "ProgramFilesDir" (under the key of the Windows version's
// programs folder) when set and the program may install there, else the
// user's own programs folder.
std::string ProgramsFolder(const TRegistry& registry, const TShellPlatform& platform);
// ProgramsFolder + "/Velmora/Gridgoal 2.11" (with the system's separators).
std::string InstallFolder(const TRegistry& registry, const TShellPlatform& platform);
// The copy of the program in the install folder.
std::string InstalledProgram(const std::string& installFolder, const TShellPlatform& platform);

// The command the file type's Install verb runs: the installed copy and
// the file, each quoted, so paths with spaces reach it whole.
std::string InstallCommand(const std::string& installFolder, const TShellPlatform& platform);

// The four keys of the player file type under HKEY_CLASSES_ROOT and the
// default value of each.
std::vector<std::pair<std::string, std::string>> PlayerFileTypeKeys(const std::string& installFolder,
                                                                  const TShellPlatform& platform);

// A freedesktop.org desktop's files: the MIME type of player files, and the
// desktop entry that installs one with the installed copy.
inline constexpr char kPlayerMimeType[] = "application/x-gridgoal-player";
inline constexpr char kDesktopEntryName[] = "gridgoal-player-install.desktop";
std::string MimePackage();
std::string DesktopEntry(const std::string& installFolder);
// One argument of a desktop entry's Exec line, quoted as the desktop entry
// format requires.
std::string DesktopExecArgument(const std::string& argument);

// True when a system data folder holds the desktop entry that installs
// player files (not hidden, and naming their MIME type).
bool SystemHandlesPlayerFiles(const TShellPlatform& platform);

void IntegrateWithShell(const TRegistry& registry, const TShellPlatform& platform);

// The system's part of it, one for each kind of system: registers the player
// file type for the copy in `installFolder`.
void RegisterPlayerFileType(const TRegistry& registry, const TShellPlatform& platform,
                            const std::string& installFolder);

// Each step of the integration: whatever goes wrong in it stays in it.
void Step(const std::function<void()>& step);

}  // namespace gridgoal
