// The first start's shell integration on Windows: the player file type
// among the user's own file types, which a standard user may write.

#include <windows.h>
#include <shlobj.h>

#include <cwctype>
#include <filesystem>

#include "app/shell_integration.h"
#include "game/file_path.h"
#include "game/windows_paths.h"

namespace gridgoal {

namespace {

std::string KnownFolder(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path)) && path) folder = Utf8Text(path);
  CoTaskMemFree(path);
  return folder;
}

bool WriteUserClass(const std::string& key, const std::string& value) {
  // The keys are written as HKEY_CLASSES_ROOT names them, from its root.
  const std::wstring path = L"Software\\Classes" + WideText(key);
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle,
                      nullptr) != ERROR_SUCCESS)
    return false;
  const std::wstring data = WideText(value);
  const LONG written =
      RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                     static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
  return written == ERROR_SUCCESS;
}

}  // namespace

TShellPlatform RealShellPlatform(const std::string& programFile, const std::string& iconSvg) {
  TShellPlatform platform;
  platform.ProgramFile = programFile;
  platform.ProgramName = "Gridgoal.exe";
  // The libraries beside the program and the platform plugin's folder:
  // the copy does not start without them.
  std::error_code ec;
  const std::filesystem::path folder = PathOf(programFile).parent_path();
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path name = it->path().filename();
    std::wstring extension = name.extension().wstring();
    for (wchar_t& c : extension) c = static_cast<wchar_t>(towlower(c));
    if (extension == L".dll") platform.ProgramCompanions.push_back(PathText(name));
  }
  if (std::filesystem::is_directory(folder / "platforms", ec)) platform.ProgramCompanions.push_back("platforms");
  platform.IconSvg = iconSvg;
  // %LOCALAPPDATA%\Programs: where programs installed for one user go
  // (older systems do not name it; it is the same folder).
  platform.OwnProgramsFolder = KnownFolder(FOLDERID_UserProgramFiles);
  if (platform.OwnProgramsFolder.empty()) {
    const std::string local = KnownFolder(FOLDERID_LocalAppData);
    if (!local.empty()) platform.OwnProgramsFolder = local + "\\Programs";
  }
  platform.WriteUserClass = WriteUserClass;
  platform.FileTypesChanged = [] { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); };
  return platform;
}

void RegisterPlayerFileType(const TRegistry&, const TShellPlatform& platform, const std::string& installFolder) {
  if (!platform.WriteUserClass) return;
  for (const auto& [key, value] : PlayerFileTypeKeys(installFolder, platform))
    Step([&] { platform.WriteUserClass(key, value); });
  if (platform.FileTypesChanged) Step(platform.FileTypesChanged);
}

}  // namespace gridgoal
