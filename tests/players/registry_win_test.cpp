// The store's place on Windows: the user's application data folder.
#include <shlobj.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "game/windows_paths.h"
#include "players/registry.h"
#include "store_test_support.h"

namespace gridgoal {
namespace {

constexpr TRootKey LM = TRootKey::LocalMachine;

// An environment variable set (UTF-8 text) or removed for the life of the
// object, as the C runtime's _wgetenv reads it.
class ScopedEnv {
 public:
  explicit ScopedEnv(const char* name) : Name_(WideText(name)) {
    if (const wchar_t* v = _wgetenv(Name_.c_str())) Old_ = v;
  }
  ~ScopedEnv() { Put(Old_); }
  void Set(const char* value) {
    Put(value ? std::optional<std::wstring>(WideText(value)) : std::nullopt);
  }

 private:
  void Put(const std::optional<std::wstring>& value) {
    // "NAME=" removes it.
    _wputenv((Name_ + L"=" + value.value_or(L"")).c_str());
  }
  std::wstring Name_;
  std::optional<std::wstring> Old_;
};

std::string KnownRoamingAppData() {
  wchar_t* folder = nullptr;
  std::string text;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder)) && folder)
    text = Utf8Text(folder);
  CoTaskMemFree(folder);
  return text;
}

TEST(RegistryLocation, TheUsersApplicationDataFolderHoldsTheStore) {
  ScopedEnv own("GRIDGOAL_REGISTRY"), appData("APPDATA");
  own.Set(nullptr);
  appData.Set("C:\\Users\\Zo\xC3\xAB\\AppData\\Roaming");
  EXPECT_EQ(TRegistry::DefaultFile(),
            "C:\\Users\\Zo\xC3\xAB\\AppData\\Roaming\\Velmora\\Gridgoal\\registry.db");
  // Without the variable, the folder as the system knows it.
  appData.Set(nullptr);
  const std::string known = KnownRoamingAppData();
  ASSERT_FALSE(known.empty());
  EXPECT_EQ(TRegistry::DefaultFile(), known + "\\Velmora\\Gridgoal\\registry.db");
  own.Set("D:\\elsewhere\\profiles.db");
  EXPECT_EQ(TRegistry::DefaultFile(), "D:\\elsewhere\\profiles.db");
}

TEST(RegistryLocation, TheFirstWriteMakesTheFoldersInApplicationData) {
  test::TTempDir dir;
  const std::string appData = dir.File("Zo\xC3\xAB");
  const std::map<std::string, std::string> env = {{"GRIDGOAL_REGISTRY", ""}, {"APPDATA", appData}};
  // A read makes nothing; the first write makes the folders and the store.
  EXPECT_EQ(test::RunProgram(GRIDGOAL_REG, {"query", "HKLM"}, env).Status, 0);
  EXPECT_TRUE(test::Entries(dir.Path()).empty());
  const auto set = test::RunProgram(GRIDGOAL_REG, {"set", "HKLM\\K", "v", "--dword", "7"}, env);
  ASSERT_EQ(set.Status, 0) << set.Err;
  const TRegistry store(appData + "\\Velmora\\Gridgoal\\registry.db");
  int32_t v = 0;
  ASSERT_TRUE(store.ReadInteger(LM, "\\K", "v", v));
  EXPECT_EQ(v, 7);
  EXPECT_EQ(test::Entries(appData + "\\Velmora\\Gridgoal"),
            std::vector<std::string>{"registry.db"});
}

}  // namespace
}  // namespace gridgoal
