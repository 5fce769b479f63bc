// Player files on Windows, through the wide functions of the Windows API.

#include <windows.h>

#include <random>

#include "game/windows_paths.h"
#include "records/player_file_io.h"

namespace gridgoal {

namespace {

std::wstring TemporaryBeside(const std::wstring& file) {
  static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device entropy;
  std::wstring name = file + L".";
  for (int i = 0; i < 8; ++i) name.push_back(kLetters[entropy() % 36]);
  return name + L".tmp";
}

// What a path names, without opening it: a regular file, something else,
// or nothing.
enum class TKind { Missing, Regular, Other };
TKind KindOf(const std::wstring& file, DWORD& attributes) {
  attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? TKind::Missing : TKind::Other;
  }
  return attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE) ? TKind::Other : TKind::Regular;
}

}  // namespace

bool ReplaceFileWith(const std::string& file, const std::string& bytes) {
  if (IsWindowsDeviceName(file)) return false;
  const std::wstring target = WideText(file);
  DWORD attributes = 0;
  const TKind kind = KindOf(target, attributes);
  if (kind == TKind::Other || (kind == TKind::Regular && (attributes & FILE_ATTRIBUTE_READONLY))) return false;

  HANDLE out = INVALID_HANDLE_VALUE;
  std::wstring temp;
  for (int attempt = 0; attempt < 20 && out == INVALID_HANDLE_VALUE; ++attempt) {
    temp = TemporaryBeside(target);
    out = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  if (out == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool whole = WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                     written == bytes.size() && FlushFileBuffers(out);
  CloseHandle(out);
  // An existing file is replaced keeping its attributes and who may read
  // it (ReplaceFileW); a new one is moved into place.
  const bool placed =
      whole && (kind == TKind::Regular
                    ? ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                   nullptr, nullptr) != 0
                    : MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0);
  if (!placed) {
    DeleteFileW(temp.c_str());
    return false;
  }
  // Windows' ReplaceFileW keeps them itself; wine's leaves the new file's,
  // so they are put back (the same ones: nothing changes on Windows).
  if (kind == TKind::Regular) SetFileAttributesW(target.c_str(), attributes);
  return true;
}

std::optional<std::string> ReadRegularFileStart(const std::string& file, size_t size) {
  if (IsWindowsDeviceName(file)) return std::nullopt;
  const std::wstring name = WideText(file);
  DWORD attributes = 0;
  if (KindOf(name, attributes) != TKind::Regular) return std::nullopt;
  const HANDLE in = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) return std::nullopt;
  // Should something else have taken its place since, it is not read.
  BY_HANDLE_FILE_INFORMATION info{};
  bool failed = GetFileType(in) != FILE_TYPE_DISK || !GetFileInformationByHandle(in, &info) ||
                (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  std::string bytes(size, '\0');
  size_t done = 0;
  DWORD n = 0;
  while (!failed && done < size) {
    if (!ReadFile(in, bytes.data() + done, static_cast<DWORD>(size - done), &n, nullptr)) failed = true;
    if (failed || n == 0) break;
    done += n;
  }
  CloseHandle(in);
  if (failed) return std::nullopt;
  bytes.resize(done);
  return bytes;
}

}  // namespace gridgoal
