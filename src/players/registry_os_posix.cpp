// The store's operating-system needs on POSIX systems.

#include "players/registry_os.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>

namespace gridgoal {

namespace {

// Open file description locks belong to the open file, not to the process:
// two connections of one process to the same store exclude each other too,
// and they never touch SQLite's own locks, which are the process's. Where
// there are none, writers go without turns, as SQLite alone would have them.
#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK;
constexpr bool kTurns = true;
#else
constexpr int kSetLock = F_SETLK;
constexpr bool kTurns = false;
#endif

// Past SQLite's lock bytes (0x40000000 to 0x400001FF) on the page it keeps
// free for them.
constexpr off_t kGate = 0x40000400, kRoom = kGate + 1;

// How often a waiting writer looks at the locks: the same for every writer,
// so that the one who has waited longest has no worse chances than one who
// has just come. A look is one system call.
constexpr auto kLookEvery = std::chrono::milliseconds(1);

bool LockByte(int fd, off_t byte, short type) noexcept {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  while (fcntl(fd, kSetLock, &lock) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

std::string Folder(const std::string& file) {
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  return folder.empty() ? "." : folder.string();
}

void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

}  // namespace

TWriterTurn::TWriterTurn(std::string storeFile) : File_(std::move(storeFile)) {}

TWriterTurn::~TWriterTurn() {
  Give();
  Close();
}

bool TWriterTurn::Open() {
  if (Handle_ >= 0) return true;
  if (!kTurns) return false;
  // Kept open as long as the connection lasts: closing a descriptor of the
  // file would drop the process's other POSIX locks on it, SQLite's.
  const int fd = open(File_.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  Handle_ = fd;
  return true;
}

void TWriterTurn::Close() noexcept {
  if (Handle_ >= 0) close(static_cast<int>(Handle_));
  Handle_ = -1;
  Held_ = false;
}

bool TWriterTurn::TryLock(int room) noexcept {
  return LockByte(static_cast<int>(Handle_), room ? kRoom : kGate, F_WRLCK);
}

void TWriterTurn::Unlock(int room) noexcept {
  LockByte(static_cast<int>(Handle_), room ? kRoom : kGate, F_UNLCK);
}

bool TWriterTurn::StillNamed() const {
  struct stat held {
  }, named{};
  return fstat(static_cast<int>(Handle_), &held) == 0 && stat(File_.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool TWriterTurn::Take(Clock::time_point deadline, const std::function<void()>& waiting) {
  if (Held_) return true;
  // A store file replaced while we waited is another queue; the turn is
  // taken again in the new one.
  for (int attempt = 0; attempt < 3; ++attempt) {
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
    if (StillNamed()) return true;
    Give();
    Close();
  }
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
    const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      close(fd);
      return name;
    }
    if (errno != EEXIST) throw std::runtime_error(std::strerror(errno));
  }
  throw std::runtime_error("no free temporary name");
}

void ReplaceFile(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) throw std::runtime_error(std::strerror(errno));
  SyncFolder(Folder(to));
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace gridgoal
