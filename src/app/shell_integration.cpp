#include "app/shell_integration.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/version.h"

#ifndef _WIN32
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace gridgoal {

namespace fs = std::filesystem;

namespace {

constexpr char kWindowsKey[] = "\\Software\\Microsoft\\Windows\\CurrentVersion";

// Each step of the integration: whatever goes wrong in it stays in it.
template <class F>
void Step(F&& step) {
  try {
    step();
  } catch (...) {
  }
}

bool WriteFile(const fs::path& file, const std::string& text) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  return static_cast<bool>(out << text);
}

void CopyFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::is_regular_file(from, ec)) return;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
}

}  // namespace

TShellPlatform RealShellPlatform(const std::string& programFile, const std::string& iconSvg) {
  TShellPlatform platform;
  platform.ProgramFile = programFile;
  platform.IconSvg = iconSvg;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
    platform.DataHome = data;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    platform.DataHome = (fs::path(home) / ".local" / "share").string();
  }
  platform.Run = [](const std::vector<std::string>& argv) {
#ifdef _WIN32
    (void)argv;
    return false;
#else
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
  };
  return platform;
}

std::string ProgramsFolder(const TRegistry& registry, const TShellPlatform& platform) {
  std::string folder;
  try {
    if (registry.ReadText(TRootKey::LocalMachine, kWindowsKey, "ProgramFilesDir", folder) &&
        !folder.empty())
      return folder;
  } catch (...) {
  }
  // Without it, the user's own data folder: an empty text would put the
  // program at the root of the file system.
  return platform.DataHome;
}

std::string InstallFolder(const TRegistry& registry, const TShellPlatform& platform) {
  return ProgramsFolder(registry, platform) + "/Velmora/Gridgoal " GRIDGOAL_PRODUCT_VERSION;
}

std::string InstallCommand(const std::string& installFolder) {
  return "\"" + installFolder + "/Gridgoal\" /install \"%1\"";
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

void IntegrateWithShell(const TRegistry& registry, const TShellPlatform& platform) {
  const std::string folder = InstallFolder(registry, platform);
  const fs::path install(folder);
  const fs::path programFolder = fs::path(platform.ProgramFile).parent_path();

  // The copies: the program, its help file and the help's pages.
  Step([&] {
    std::error_code ec;
    fs::create_directories(install, ec);
  });
  Step([&] { CopyFile(platform.ProgramFile, install / "Gridgoal"); });
  Step([&] { CopyFile(programFolder / "Gridgoal.chm", install / "Gridgoal.chm"); });
  Step([&] {
    std::error_code ec;
    if (fs::is_directory(programFolder / "help", ec))
      fs::copy(programFolder / "help", install / "help",
               fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  });

  // The player file type, the desktop's way.
  const fs::path data(platform.DataHome);
  if (!platform.DataHome.empty()) {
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
  const std::string program = folder + "/Gridgoal";
  const std::pair<const char*, std::string> keys[4] = {
      {"\\.gdr", "GridgoalPlayerFile"},
      {"\\GridgoalPlayerFile", "Gridgoal Player"},
      {"\\GridgoalPlayerFile\\DefaultIcon", program + ",0"},
      {"\\GridgoalPlayerFile\\Shell\\Install\\command", InstallCommand(folder)}};
  for (const auto& [key, value] : keys)
    Step([&] {
      if (registry.CreateKey(TRootKey::ClassesRoot, key))
        registry.WriteString(TRootKey::ClassesRoot, key, "", value);
    });
}

}  // namespace gridgoal
