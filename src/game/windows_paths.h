// Windows only: the program's UTF-8 text to the system's UTF-16 and back,
// for the wide functions of the Windows API, and the names Windows takes for
// devices.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace gridgoal {

inline std::wstring WideText(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

inline std::string Utf8Text(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string text(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr,
                      nullptr);
  return text;
}

// Names that Windows takes for a device in any folder and with any
// extension ("C:\\games\\NUL.db" is the null device), and paths into the
// device namespace (\\.\\pipe\\...): never to be opened as files.
inline bool IsWindowsDeviceName(const std::string& file) {
  if (file.rfind("\\\\.\\", 0) == 0 || file.rfind("//./", 0) == 0) return true;
  const size_t slash = file.find_last_of("\\/:");
  std::string name = file.substr(slash == std::string::npos ? 0 : slash + 1);
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL" || name == "CONIN$" ||
      name == "CONOUT$")
    return true;
  return name.size() == 4 && (name.rfind("COM", 0) == 0 || name.rfind("LPT", 0) == 0) && name[3] >= '1' &&
         name[3] <= '9';
}

}  // namespace gridgoal
