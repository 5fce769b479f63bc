// The store's operating-system needs on Windows. File names are UTF-8 text
// in the program and UTF-16 at the system: every call here goes through the
// wide functions, so a profile folder with any name works.

#include "players/registry_os.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <vector>

#include "game/windows_paths.h"
#include "players/registry_file.h"

namespace gridgoal {

namespace fs = std::filesystem;

namespace {

std::wstring Wide(const std::string& text) { return WideText(text); }
std::string Utf8(const std::wstring& wide) { return Utf8Text(wide); }

fs::path PathOf(const std::string& file) { return fs::path(Wide(file)); }

// The system's own words for an error, without the line break it ends with.
std::string SystemMessage(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.'))
    text.pop_back();
  if (text.empty()) return "Windows error " + std::to_string(error);
  return Utf8(text);
}

std::string LastError() { return SystemMessage(GetLastError()); }

bool IsMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
         error == ERROR_BAD_NETPATH;
}

bool IsDeviceName(const std::string& file) { return IsWindowsDeviceName(file); }

TPathState StateOf(HANDLE h) {
  TPathState state;
  state.Exists = true;
  const DWORD type = GetFileType(h);
  if (type == FILE_TYPE_CHAR) {
    state.Kind = "a device";
    return state;
  }
  if (type == FILE_TYPE_PIPE) {
    state.Kind = "a named pipe";
    return state;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (type != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info)) {
    state.Kind = "a special file";
    return state;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    state.Kind = "a folder";
    return state;
  }
  state.Regular = true;
  state.Id = {info.dwVolumeSerialNumber,
              (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  state.Size = static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  return state;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens what is at the path (a folder too) with `access`. INVALID_HANDLE_VALUE
// with the system's error in `error` when it cannot.
HANDLE OpenPath(const std::string& file, DWORD access, DWORD share, DWORD& error) {
  const HANDLE h = CreateFileW(Wide(file).c_str(), access, share, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  error = h == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  return h;
}

[[noreturn]] void FailUnreadable(const std::string& file, DWORD error) {
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
    FailStore(file, "cannot be read: another program holds it open and lets nobody else read it.");
  FailStore(file, "cannot be read: " + SystemMessage(error) + ".");
}

std::string Folder(const std::string& file) {
  const fs::path folder = PathOf(file).parent_path();
  return folder.empty() ? std::string(".") : Utf8(folder.wstring());
}

// The name a creation builds the new file under: the store's name, a dot and
// six letters or digits, and SQLite's "-journal" beside it.
bool IsTemporaryName(const std::string& base, const std::string& name, bool* journal) {
  if (name.size() <= base.size() + 1 || name.compare(0, base.size(), base) != 0 || name[base.size()] != '.')
    return false;
  std::string rest = name.substr(base.size() + 1);
  *journal = rest.size() > 8 && rest.compare(rest.size() - 8, 8, "-journal") == 0;
  if (*journal) rest.resize(rest.size() - 8);
  return rest.size() == 6 && std::all_of(rest.begin(), rest.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

// Reads the start of a file open in `h`.
size_t ReadStart(HANDLE h, unsigned char* bytes, size_t size) {
  size_t got = 0;
  DWORD n = 0;
  while (got < size && ReadFile(h, bytes + got, static_cast<DWORD>(size - got), &n, nullptr) && n > 0)
    got += n;
  return got;
}

// One leftover of a creation. A creation in progress keeps its file open,
// so a file nobody else has open (we open it sharing nothing) is one whose
// creation was killed. It is removed only when nothing can be lost: it is
// empty, a store exactly as created, or a file whose journal would empty it.
void RemoveIfStale(const std::string& path, const TCreation& creation) {
  DWORD error = 0;
  const HANDLE h = OpenPath(path, GENERIC_READ, 0, error);
  if (h == INVALID_HANDLE_VALUE) return;
  const TPathState state = StateOf(h);
  bool stale = false;
  if (state.Regular) {
    unsigned char header[100] = {};
    const size_t got = ReadStart(h, header, sizeof header);
    stale = state.Size == 0 || creation.UntouchedStore(header, got);
    if (!stale) {
      const HANDLE j = OpenPath(path + "-journal", GENERIC_READ, FILE_SHARE_READ, error);
      if (j != INVALID_HANDLE_VALUE) {
        unsigned char start[28] = {};
        stale = creation.CreationJournal(start, ReadStart(j, start, sizeof start));
        CloseHandle(j);
      }
    }
  }
  CloseHandle(h);
  if (stale) {
    DeleteFileW(Wide(path).c_str());
    DeleteFileW(Wide(path + "-journal").c_str());
  }
}

void RemoveLeftovers(const std::string& file, const TCreation& creation) {
  const std::string base = Utf8(PathOf(file).filename().wstring());
  std::error_code ec;
  std::vector<std::string> journals;
  for (fs::directory_iterator it(PathOf(Folder(file)), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = Utf8(it->path().filename().wstring());
    bool journal = false;
    if (!IsTemporaryName(base, name, &journal)) continue;
    if (journal)
      journals.push_back(Utf8(it->path().wstring()));
    else
      RemoveIfStale(Utf8(it->path().wstring()), creation);
  }
  // A journal whose database is gone serves nothing.
  for (const std::string& journal : journals) {
    const std::string database = journal.substr(0, journal.size() - 8);
    if (GetFileAttributesW(Wide(database).c_str()) == INVALID_FILE_ATTRIBUTES &&
        IsMissing(GetLastError()))
      DeleteFileW(Wide(journal).c_str());
  }
}

std::string RandomLetters(int count) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device entropy;
  std::string letters;
  for (int i = 0; i < count; ++i) letters.push_back(kLetters[entropy() % 36]);
  return letters;
}

// Past SQLite's lock bytes (0x40000000 to 0x400001FF) on the page it keeps
// free for them, which it never reads or writes: Windows' locks keep other
// handles from reading the bytes they cover.
constexpr DWORD kGate = 0x40000400, kRoom = kGate + 1;

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

// --- The store file on disk ------------------------------------------------

TPathState StatPath(const std::string& file) {
  if (IsDeviceName(file)) {
    TPathState state;
    state.Exists = true;
    state.Kind = "a device";
    return state;
  }
  // Only the attributes: that is never refused for a file another program
  // holds open, and never waits.
  DWORD error = 0;
  const HANDLE h = OpenPath(file, FILE_READ_ATTRIBUTES, kShareAll, error);
  if (h == INVALID_HANDLE_VALUE) {
    if (IsMissing(error)) return {};
    FailUnreadable(file, error);
  }
  const TPathState state = StateOf(h);
  CloseHandle(h);
  return state;
}

bool ReadFileStart(const std::string& file, unsigned char* bytes, size_t size, size_t& got,
                   TPathState& state) {
  got = 0;
  if (IsDeviceName(file)) {
    state = StatPath(file);
    return true;
  }
  DWORD error = 0;
  const HANDLE h = OpenPath(file, GENERIC_READ, kShareAll, error);
  if (h == INVALID_HANDLE_VALUE) {
    if (IsMissing(error)) return false;
    // A folder cannot be opened for reading; it is still a folder.
    if (error == ERROR_ACCESS_DENIED) {
      state = StatPath(file);
      if (state.Exists && !state.Regular) return true;
    }
    FailUnreadable(file, error);
  }
  state = StateOf(h);
  if (state.Regular) {
    DWORD n = 0;
    while (got < size) {
      if (!ReadFile(h, bytes + got, static_cast<DWORD>(size - got), &n, nullptr)) {
        const DWORD readError = GetLastError();
        CloseHandle(h);
        FailUnreadable(file, readError);
      }
      if (n == 0) break;
      got += n;
    }
  }
  CloseHandle(h);
  return true;
}

std::string WhyNotWritable(const std::string& file) {
  const DWORD attributes = GetFileAttributesW(Wide(file).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    return "the file is read-only";
  return "";
}

void CreateInOneStep(const std::string& file, const TCreation& creation) {
  std::error_code ec;
  const fs::path target = PathOf(file);
  if (!target.parent_path().empty() && !fs::is_directory(target.parent_path(), ec)) {
    fs::create_directories(target.parent_path(), ec);
    if (ec)
      FailStore(file, "cannot be created: folder \"" + Utf8(target.parent_path().wstring()) +
                          "\": " + SystemMessage(static_cast<DWORD>(ec.value())) + ".");
  }
  RemoveLeftovers(file, creation);
  // Our handle stays open while the store is built: a cleaner in another
  // process sees the file in use and leaves it.
  std::string temp;
  HANDLE held = INVALID_HANDLE_VALUE;
  for (int attempt = 0; held == INVALID_HANDLE_VALUE; ++attempt) {
    temp = file + "." + RandomLetters(6);
    held = CreateFileW(Wide(temp).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || attempt == 20))
      FailStore(file, "cannot be created: " + LastError() + ".");
  }
  const std::string failure = creation.Build(temp);
  CloseHandle(held);
  if (!failure.empty()) {
    DeleteFileW(Wide(temp).c_str());
    DeleteFileW(Wide(temp + "-journal").c_str());
    FailStore(file, "cannot be created: " + failure + ".");
  }
  // Without MOVEFILE_REPLACE_EXISTING: when another process made the store
  // first, theirs stays and ours goes.
  if (!MoveFileExW(Wide(temp).c_str(), Wide(file).c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    DeleteFileW(Wide(temp).c_str());
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
      FailStore(file, "cannot be created: " + SystemMessage(error) + ".");
  }
}

void RemoveCreationLeftovers(const std::string& file, const TCreation& creation) {
  RemoveLeftovers(file, creation);
}

// The store lives in the user's own profile, which Windows keeps from other
// users; a file has no mode bits to put right.
void MakePrivateAgain(const std::string&, const TPathState&) {}

std::string DefaultStoreFile() {
  std::string appData = EnvironmentText("APPDATA");
  if (appData.empty()) {
    wchar_t* folder = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder)) && folder)
      appData = Utf8(folder);
    CoTaskMemFree(folder);
  }
  if (appData.empty())
    throw TRegistryError("", "The Gridgoal registry has no place: there is no application data folder.");
  return Utf8((PathOf(appData) / L"Velmora" / L"Gridgoal" / L"registry.db").wstring());
}

std::string EnvironmentText(const char* name) {
  const wchar_t* value = _wgetenv(Wide(name).c_str());
  return value ? Utf8(value) : std::string();
}

// --- Writers' turns ----------------------------------------------------------

bool TWriterTurn::Open() {
  if (Handle_ != -1) return true;
  const HANDLE h = CreateFileW(Wide(File_).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  Handle_ = reinterpret_cast<std::intptr_t>(h);
  return true;
}

void TWriterTurn::Close() noexcept {
  if (Handle_ != -1) CloseHandle(AsHandle(Handle_));
  Handle_ = -1;
  Held_ = false;
}

bool TWriterTurn::TryLock(int room) noexcept {
  OVERLAPPED where{};
  where.Offset = room ? kRoom : kGate;
  return LockFileEx(AsHandle(Handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &where) != 0;
}

void TWriterTurn::Unlock(int room) noexcept {
  OVERLAPPED where{};
  where.Offset = room ? kRoom : kGate;
  UnlockFileEx(AsHandle(Handle_), 0, 1, 0, &where);
}

// The file we hold may have been renamed or replaced (we let others delete
// and rename it): it is still named when the path leads to the same file.
bool TWriterTurn::StillNamed() const {
  BY_HANDLE_FILE_INFORMATION held{};
  if (!GetFileInformationByHandle(AsHandle(Handle_), &held)) return false;
  DWORD error = 0;
  const HANDLE named = OpenPath(File_, FILE_READ_ATTRIBUTES, kShareAll, error);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool same = GetFileInformationByHandle(named, &info) &&
                    info.dwVolumeSerialNumber == held.dwVolumeSerialNumber &&
                    info.nFileIndexHigh == held.nFileIndexHigh && info.nFileIndexLow == held.nFileIndexLow;
  CloseHandle(named);
  return same;
}

// --- Whole copies -----------------------------------------------------------

std::string MakePrivateTemporary(const std::string& file) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    const std::string name = file + "." + RandomLetters(8) + ".tmp";
    // The user's own profile folder keeps it from other users.
    const HANDLE h = CreateFileW(Wide(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return name;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) throw std::runtime_error(LastError());
  }
  throw std::runtime_error("no free temporary name");
}

void PutFileInPlace(const std::string& from, const std::string& to) {
  if (!MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    throw std::runtime_error(LastError());
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(PathOf(a), PathOf(b), ec) && !ec;
}

}  // namespace gridgoal
