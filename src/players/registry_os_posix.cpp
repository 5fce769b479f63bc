// The store's operating-system needs on POSIX systems.

#include "players/registry_os.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <vector>

#include "players/registry_file.h"

namespace gridgoal {

namespace fs = std::filesystem;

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


// --- The store file on disk ------------------------------------------------

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "a special file";
}

TPathState StateOf(const struct stat& st) {
  TPathState state;
  state.Exists = true;
  state.Regular = S_ISREG(st.st_mode);
  if (!state.Regular) state.Kind = KindOf(st.st_mode);
  state.Id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  state.Size = st.st_size;
  state.Mode = st.st_mode & 07777;
  state.Owner = st.st_uid;
  return state;
}

void CreateFolders(const std::string& file, const fs::path& folder) {
  if (folder.empty()) return;
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return;
  CreateFolders(file, folder.parent_path());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    FailStore(file, "cannot be created: folder \"" + folder.string() + "\": " + std::strerror(errno) + ".");
}


// The name a creation builds the new file under: the store's name, a dot and
// six letters or digits (mkstemp's XXXXXX), and SQLite's "-journal" beside it.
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

// True when a rollback of this journal would leave its database empty: the
// journal of a creation that was cut off.
bool JournalOfACreation(const std::string& journal, const TCreation& creation) {
  const int fd = open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char h[28] = {};
  const bool whole = pread(fd, h, sizeof h, 0) == static_cast<ssize_t>(sizeof h);
  close(fd);
  return whole && creation.CreationJournal(h, sizeof h);
}

// One leftover of a creation, judged while we hold its lock (a creation in
// progress holds it, so it is never taken away from under one). It is
// removed only when nothing can be lost: it is another name of the store
// itself (killed after linking it), empty (killed right after making it), a
// store exactly as created (killed before linking it; its change counter is
// still 1 and it holds no key of anyone's), or a file whose journal would
// empty it.
void RemoveIfStale(const std::string& path, const TPathState& store, const TCreation& creation) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  bool stale = false;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0) {
    unsigned char h[100] = {};
    const ssize_t got = pread(fd, h, sizeof h, 0);
    const bool fresh = got > 0 && creation.UntouchedStore(h, static_cast<size_t>(got));
    stale = (store.Exists && StateOf(st).Id == store.Id) || st.st_size == 0 || fresh ||
            JournalOfACreation(path + "-journal", creation);
    if (stale) {
      unlink(path.c_str());
      unlink((path + "-journal").c_str());
    }
  }
  close(fd);
}

// A journal whose database is gone serves nothing.
void RemoveOrphanJournal(const std::string& journal) {
  std::error_code ec;
  const std::string database = journal.substr(0, journal.size() - 8);
  if (fs::symlink_status(database, ec).type() != fs::file_type::not_found) return;
  struct stat st {};
  if (lstat(journal.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) unlink(journal.c_str());
}

// What killed creations of this store left beside it. Best effort: what
// cannot be looked at or removed stays.
void RemoveLeftovers(const std::string& file, const TCreation& creation) {
  const std::string base = fs::path(file).filename().string();
  const TPathState store = StatPath(file);
  std::error_code ec;
  std::vector<std::string> journals;
  for (fs::directory_iterator it(Folder(file), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    bool journal = false;
    if (!IsTemporaryName(base, name, &journal)) continue;
    if (journal)
      journals.push_back(it->path().string());
    else
      RemoveIfStale(it->path().string(), store, creation);
  }
  for (const std::string& journal : journals) RemoveOrphanJournal(journal);
}

}  // namespace

// A stat, never an open: a named pipe at the path must not block us.
TPathState StatPath(const std::string& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    FailStore(file, std::string("cannot be read: ") + std::strerror(errno) + ".");
  }
  return StateOf(st);
}

bool ReadFileStart(const std::string& file, unsigned char* bytes, size_t size, size_t& got,
                   TPathState& state) {
  got = 0;
  const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return false;
    FailStore(file, std::string("cannot be read: ") + std::strerror(errno) + ".");
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    const int err = errno;
    close(fd);
    FailStore(file, std::string("cannot be read: ") + std::strerror(err) + ".");
  }
  state = StateOf(st);
  ssize_t n = 0;
  while (state.Regular && got < size && (n = read(fd, bytes + got, size - got)) > 0)
    got += static_cast<size_t>(n);
  const int readErrno = errno;
  close(fd);
  if (n < 0) FailStore(file, std::string("cannot be read: ") + std::strerror(readErrno) + ".");
  return true;
}

// SQLite calls a folder in which it may not create its journal "a readonly
// database"; this says what stands in the way.
std::string WhyNotWritable(const std::string& file) {
  if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
    if (errno == EROFS) return "it is on a read-only file system";
    if (errno == EACCES) return "the file is read-only for you";
  }
  const std::string folder = Folder(file);
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    if (errno == EROFS) return "it is on a read-only file system";
    if (errno == EACCES)
      return "you may not create files in its folder \"" + folder +
             "\", and every change needs a journal file there";
  }
  return "";
}

void CreateInOneStep(const std::string& file, const TCreation& creation) {
  const fs::path target(file);
  const std::string folder = Folder(file);
  CreateFolders(file, target.parent_path());
  RemoveLeftovers(file, creation);
  std::string temp;
  int fd = -1;
  // The lock tells a cleaner in another process that this file is in use.
  // One that took the file away in the moment before we locked it makes us
  // start again with another.
  for (int attempt = 0; fd < 0; ++attempt) {
    temp = file + ".XXXXXX";
    fd = mkstemp(temp.data());
    if (fd < 0) FailStore(file, std::string("cannot be created: ") + std::strerror(errno) + ".");
    flock(fd, LOCK_EX);
    struct stat held {}, named {};
    if (fstat(fd, &held) != 0 || stat(temp.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev) {
      close(fd);
      fd = -1;
      if (attempt == 3) FailStore(file, "cannot be created: its temporary file kept disappearing.");
    }
  }
  fchmod(fd, 0600);
  if (const std::string failure = creation.Build(temp); !failure.empty()) {
    unlink(temp.c_str());
    close(fd);
    FailStore(file, "cannot be created: " + failure + ".");
  }
  if (link(temp.c_str(), file.c_str()) != 0) {
    const int err = errno;
    if (err == EEXIST) {
      // Another process made it first; use theirs.
    } else if (err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EMLINK) {
      // A file system without hard links.
      std::error_code ec;
      if (!fs::exists(target, ec) && rename(temp.c_str(), file.c_str()) != 0) {
        const int renameErr = errno;
        unlink(temp.c_str());
        close(fd);
        FailStore(file, std::string("cannot be created: ") + std::strerror(renameErr) + ".");
      }
    } else {
      unlink(temp.c_str());
      close(fd);
      FailStore(file, std::string("cannot be created: ") + std::strerror(err) + ".");
    }
  }
  unlink(temp.c_str());
  close(fd);
  SyncFolder(folder);
}

void RemoveCreationLeftovers(const std::string& file, const TCreation& creation) {
  RemoveLeftovers(file, creation);
}

void MakePrivateAgain(const std::string& file, const TPathState& state) {
  if (state.Owner == geteuid() && (state.Mode & 0177) != 0) chmod(file.c_str(), state.Mode & 0600);
}

std::string DefaultStoreFile() {
  if (const std::string data = EnvironmentText("XDG_DATA_HOME"); !data.empty() && data[0] == '/')
    return (fs::path(data) / "gridgoal" / "registry.db").string();
  std::string home = EnvironmentText("HOME");
  if (home.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  if (home.empty()) throw TRegistryError("", "The Gridgoal registry has no place: there is no home folder.");
  return (fs::path(home) / ".local" / "share" / "gridgoal" / "registry.db").string();
}

std::string EnvironmentText(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// --- Writers' turns ----------------------------------------------------------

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

void PutFileInPlace(const std::string& from, const std::string& to) {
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
