// The store's operating-system needs on Windows.

#include "players/registry_os.h"

#include <windows.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>

namespace gridgoal {

namespace {

// Past SQLite's lock bytes (0x40000000 to 0x400001FF) on the page it keeps
// free for them, which it never reads or writes: Windows' locks keep other
// handles from reading the bytes they cover.
constexpr DWORD kGate = 0x40000400, kRoom = kGate + 1;

// How often a waiting writer looks at the locks: the same for every writer,
// so that the one who has waited longest has no worse chances than one who
// has just come.
constexpr auto kLookEvery = std::chrono::milliseconds(1);

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::string LastError() { return "Windows error " + std::to_string(GetLastError()); }

}  // namespace

TWriterTurn::TWriterTurn(std::string storeFile) : File_(std::move(storeFile)) {}

TWriterTurn::~TWriterTurn() {
  Give();
  Close();
}

bool TWriterTurn::Open() {
  if (Handle_ != -1) return true;
  const HANDLE h =
      CreateFileA(File_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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

// A file open without FILE_SHARE_DELETE cannot be replaced or removed: it
// is always the one at its path.
bool TWriterTurn::StillNamed() const { return true; }

bool TWriterTurn::Take(Clock::time_point deadline, const std::function<void()>& waiting) {
  if (Held_) return true;
  if (!Open()) return true;
  while (!TryLock(0)) {
    if (Clock::now() >= deadline) return false;
    waiting();
    std::this_thread::sleep_for(kLookEvery);
  }
  while (!TryLock(1)) {
    if (Clock::now() >= deadline) {
      Unlock(0);
      return false;
    }
    waiting();
    std::this_thread::sleep_for(kLookEvery);
  }
  Unlock(0);
  Held_ = true;
  return true;
}

void TWriterTurn::Give() noexcept {
  if (!Held_) return;
  Unlock(1);
  Held_ = false;
}

std::string MakePrivateTemporary(const std::string& near) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device entropy;
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::string name = near + ".";
    for (int i = 0; i < 8; ++i) name.push_back(kLetters[entropy() % 36]);
    name += ".tmp";
    // The user's own profile folder keeps it from other users.
    const HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return name;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) throw std::runtime_error(LastError());
  }
  throw std::runtime_error("no free temporary name");
}

void ReplaceFile(const std::string& from, const std::string& to) {
  if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    throw std::runtime_error(LastError());
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace gridgoal
