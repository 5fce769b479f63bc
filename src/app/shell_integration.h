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
#include <vector>

#include "players/registry.h"

namespace gridgoal {

// What the integration needs from the system, real or faked by tests.
struct TShellPlatform {
  std::string DataHome;     // the user's data folder: $XDG_DATA_HOME or ~/.local/share
  // The system's data folders, $XDG_DATA_DIRS, where an installed game
  // keeps its desktop entries.
  std::vector<std::string> DataDirs;
  std::string ProgramFile;  // the running program
  std::string IconSvg;      // the program's icon, for the desktop's icon theme
  // Runs a program found on the PATH with these arguments and waits for
  // it; false when it is not there or fails.
  std::function<bool(const std::vector<std::string>& argv)> Run;
};

// The platform as this system has it.
TShellPlatform RealShellPlatform(const std::string& programFile, const std::string& iconSvg);

// The store's "ProgramFilesDir" (under the key of the Windows version's
// programs folder) when set, else the user's data folder.
std::string ProgramsFolder(const TRegistry& registry, const TShellPlatform& platform);
// ProgramsFolder + "/Velmora/Gridgoal 2.11".
std::string InstallFolder(const TRegistry& registry, const TShellPlatform& platform);

// The command the file type's Install verb runs: the installed copy and
// the file, each quoted, so paths with spaces reach it whole.
std::string InstallCommand(const std::string& installFolder);

// The desktop's files: the MIME type of player files, and the desktop
// entry that installs one with the installed copy.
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

}  // namespace gridgoal
