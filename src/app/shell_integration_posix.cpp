// The first start's desktop integration on systems with a freedesktop.org
// desktop: the player file type as a shared-mime-info package, a desktop
// entry and icons in the user's data folder, and the store's keys.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/shell_integration.h"
#include "app/version.h"
#include "game/file_path.h"

extern char** environ;

namespace gridgoal {

namespace fs = std::filesystem;

namespace {

bool WriteFile(const fs::path& file, const std::string& text) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  return static_cast<bool>(out << text);
}

// The folders of a search path such as $XDG_DATA_DIRS; relative ones do
// not count.
std::vector<std::string> AbsoluteFolders(const std::string& list) {
  std::vector<std::string> folders;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = std::min(list.find(':', start), list.size());
    const std::string folder = list.substr(start, end - start);
    if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
    start = end + 1;
  }
  return folders;
}

// Whether the desktop entry in `file` installs player files: its main
// group names their MIME type and does not hide the entry.
bool EntryHandlesPlayerFiles(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bool inMainGroup = false, handles = false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inMainGroup) continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    while (!value.empty() && value[0] == ' ') value.erase(0, 1);
    if (key == "Hidden" && value == "true") return false;
    if (key == "MimeType") {
      size_t start = 0;
      while (start < value.size()) {
        const size_t end = std::min(value.find(';', start), value.size());
        if (value.compare(start, end - start, kPlayerMimeType) == 0) handles = true;
        start = end + 1;
      }
    }
  }
  return handles;
}

}  // namespace

TShellPlatform RealShellPlatform(const std::string& programFile, const std::string& iconSvg) {
  TShellPlatform platform;
  platform.ProgramFile = programFile;
  platform.ProgramName = "Gridgoal";
  platform.IconSvg = iconSvg;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
    platform.DataHome = data;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    platform.DataHome = (fs::path(home) / ".local" / "share").string();
  }
  platform.OwnProgramsFolder = platform.DataHome;
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  platform.DataDirs = AbsoluteFolders(dirs && *dirs ? dirs : "/usr/local/share/:/usr/share/");
  platform.Run = [](const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  return platform;
}

std::string MimePackage() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" + std::string(kPlayerMimeType) + "\">\n"
         "    <comment>Gridgoal Player</comment>\n"
         "    <icon name=\"application-x-gridgoal-player\"/>\n"
         "    <glob pattern=\"*.gdr\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::string DesktopExecArgument(const std::string& argument) {
  // Quoted, with the characters special inside quotes escaped; then the
  // value's own escaping doubles every backslash, and % is written %%.
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string value;
  for (char c : quoted) {
    if (c == '\\') value += "\\\\";
    else if (c == '%') value += "%%";
    else value += c;
  }
  return value;
}

std::string DesktopEntry(const std::string& installFolder) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Gridgoal Player Install\n"
         "Comment=Installs a Gridgoal player from a player file\n"
         "Exec=" + DesktopExecArgument(installFolder + "/Gridgoal") + " /install %f\n"
         "Icon=gridgoal\n"
         "MimeType=" + std::string(kPlayerMimeType) + ";\n"
         "NoDisplay=true\n"
         "Terminal=false\n"
         "X-Gridgoal-Version=" GRIDGOAL_PRODUCT_VERSION "\n";
}

bool SystemHandlesPlayerFiles(const TShellPlatform& platform) {
  for (const std::string& folder : platform.DataDirs) {
    std::error_code ec;
    // The user's own folder, should it be listed, is not the system's.
    if (!platform.DataHome.empty() && fs::equivalent(folder, platform.DataHome, ec)) continue;
    if (EntryHandlesPlayerFiles(fs::path(folder) / "applications" / kDesktopEntryName)) return true;
  }
  return false;
}

void RegisterPlayerFileType(const TRegistry& registry, const TShellPlatform& platform,
                            const std::string& folder) {
  // The player file type, the desktop's way, unless the system's own
  // installation of the game registers it already.
  const fs::path data(platform.DataHome);
  if (!platform.DataHome.empty() && !SystemHandlesPlayerFiles(platform)) {
    Step([&] { WriteFile(data / "mime" / "packages" / "gridgoal-player.xml", MimePackage()); });
    Step([&] { WriteFile(data / "applications" / kDesktopEntryName, DesktopEntry(folder)); });
    Step([&] {
      if (platform.IconSvg.empty()) return;
      const fs::path icons = data / "icons" / "hicolor" / "scalable";
      WriteFile(icons / "apps" / "gridgoal.svg", platform.IconSvg);
      WriteFile(icons / "mimetypes" / "application-x-gridgoal-player.svg", platform.IconSvg);
    });
    if (platform.Run) {
      Step([&] { platform.Run({"update-mime-database", (data / "mime").string()}); });
      Step([&] { platform.Run({"update-desktop-database", (data / "applications").string()}); });
      Step([&] { platform.Run({"xdg-mime", "default", kDesktopEntryName, kPlayerMimeType}); });
    }
  }

  // And the same in the store, as the Windows registry has it.
  for (const auto& [key, value] : PlayerFileTypeKeys(folder, platform))
    Step([&] {
      if (registry.CreateKey(TRootKey::ClassesRoot, key))
        registry.WriteString(TRootKey::ClassesRoot, key, "", value);
    });
}

}  // namespace gridgoal
