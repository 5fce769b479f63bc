// The first start's set-up on a faked system: the program in a folder of
// its own, the user's folders in a temporary folder, the desktop's tools and
// Windows' file types recorded instead of used.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/shell_integration.h"
#include "players/accounts/accounts_fixture.h"

namespace gridgoal::test {

namespace fs = std::filesystem;
constexpr TRootKey CR = TRootKey::ClassesRoot;

inline std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class ShellIntegration : public StoreFixture {
 protected:
  void SetUp() override {
    // The running program, its help file and its pages, in a folder of
    // their own; the user's data folder apart.
    programDir_ = fs::path(Folder()) / "bin dir";
    Write(programDir_ / "Gridgoal", "the program");
    Write(programDir_ / "Gridgoal.chm", "the help");
    Write(programDir_ / "help" / "index.html", "<p>pages</p>");
    platform_.DataHome = (fs::path(Folder()) / "data home").string();
    platform_.ProgramFile = (programDir_ / "Gridgoal").string();
    platform_.ProgramName = "Gridgoal";
    platform_.OwnProgramsFolder = platform_.DataHome;
    Write(programDir_ / "libgui.so", "a library");
    Write(programDir_ / "plugins" / "one", "a plugin");
    platform_.ProgramCompanions = {"libgui.so", "plugins"};
    platform_.IconSvg = "<svg/>";
    platform_.Run = [this](const std::vector<std::string>& argv) {
      runs_.push_back(argv);
      return true;
    };
    // Windows' registration, recorded.
    platform_.WriteUserClass = [this](const std::string& key, const std::string& value) {
      classes_.emplace_back(key, value);
      return true;
    };
    platform_.FileTypesChanged = [this] { ++typesChanged_; };
  }
  std::string StoreText(TRootKey root, const char* key) {
    std::string text;
    EXPECT_TRUE(Reg.ReadString(root, key, "", text)) << key;
    return text;
  }
  // What a double-clicked player file runs, wherever this system keeps it:
  // Windows' own file types when the set-up wrote there, the store's
  // otherwise.
  std::string RegisteredInstallCommand() {
    const std::string key = "\\GridgoalPlayerFile\\Shell\\Install\\command";
    for (auto it = classes_.rbegin(); it != classes_.rend(); ++it)
      if (it->first == key) return it->second;
    return StoreText(CR, key.c_str());
  }

  fs::path programDir_;
  TShellPlatform platform_;
  std::vector<std::vector<std::string>> runs_;
  std::vector<std::pair<std::string, std::string>> classes_;
  int typesChanged_ = 0;
};

}  // namespace gridgoal::test
