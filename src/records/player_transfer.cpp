#include "records/player_transfer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "players/cp1252.h"
#include "players/player_store.h"
#include "players/record_scan.h"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace gridgoal {

namespace {

constexpr TRootKey kRoot = TRootKey::LocalMachine;

// Writes `bytes` to a new file beside `file`, flushes it to the disk and
// renames it over `file`. False, with nothing left behind, on any failure.
// An existing file is replaced as Windows replaces one: only a regular
// file that may be written (a read-only one is refused, whoever we are),
// and the new one keeps its mode; a link is followed to the file it names.
bool ReplaceFile(const std::string& file, const std::string& bytes) {
#ifdef _WIN32
  const std::string temp = file + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
      std::remove(temp.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) std::remove(temp.c_str());
  return !ec;
#else
  std::string target = file;
  struct stat existing {};
  const bool exists = stat(file.c_str(), &existing) == 0;
  if (exists) {
    if (!S_ISREG(existing.st_mode) || !(existing.st_mode & S_IWUSR) ||
        access(file.c_str(), W_OK) != 0)
      return false;
    char* real = realpath(file.c_str(), nullptr);
    if (!real) return false;
    target = real;
    std::free(real);
  }
  std::string temp = target + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  if (exists) {
    // The replaced file's owner and group where we may give them, and its
    // mode.
    if (existing.st_uid != geteuid() || existing.st_gid != getegid())
      (void)!fchown(fd, existing.st_uid, existing.st_gid);
    fchmod(fd, existing.st_mode & 07777);
  } else {
    // The mode a new file of the user's would have.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool written = done == bytes.size() && fsync(fd) == 0;
  if (close(fd) != 0 || !written || rename(temp.c_str(), target.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
#endif
}

// The first `size` bytes of a regular file (fewer when it is shorter);
// nullopt when it cannot be opened or read. Anything but a regular file
// is never opened at all: a named pipe with no writer would wait for one
// for ever, and opening a device may do something.
std::optional<std::string> ReadFileStart(const std::string& file, size_t size) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
#ifdef _WIN32
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(size, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
#else
  // Should something else have taken its place since, the open does not
  // wait, and fstat tells.
  const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::string bytes(size, '\0');
  size_t done = 0;
  bool failed = fstat(fd, &info) != 0 || !S_ISREG(info.st_mode);
  while (!failed && done < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  if (failed) return std::nullopt;
  bytes.resize(done);
  return bytes;
#endif
}

}  // namespace

TBackupOutcome BackupPlayer(const TRegistry& registry, const std::string& name,
                            const std::string& file) {
  const std::string key = FindPlayerKey(registry, name);
  if (!registry.OpenKey(kRoot, key)) return TBackupOutcome::NoPlayer;
  // A value that cannot be read stops the backup before any file is made:
  // a file without it could never be installed.
  TPlayerFileRecord record;
  const std::string storedName = ReadRecordText(registry, key, "Name");
  record.Password = ReadRecordString(registry, key, "Password");
  const std::string stored = ReadRecordText(registry, key, kVerificationValue);
  for (size_t i = 0; i < 13; ++i)
    record.Counters[i] = ReadCounter(registry, key, kPlayerCounterNames[i]);

  const auto ansiName = Utf8ToCp1252(storedName);
  if (!ansiName) return TBackupOutcome::CannotWrite;
  record.Name = *ansiName;
  record.Verification =
      stored == PlayerTag(registry, storedName) ? PlayerFileTag(record) : stored;
  const auto bytes = EncodePlayerFile(record);
  if (!bytes || !ReplaceFile(file, *bytes)) return TBackupOutcome::CannotWrite;
  return TBackupOutcome::Written;
}

std::optional<TPlayerFileRecord> LoadPlayerFile(const std::string& file, TLoadError& error) {
  const auto bytes = ReadFileStart(file, kPlayerFileSize);
  if (!bytes) {
    error = TLoadError::CannotOpen;
    return std::nullopt;
  }
  TPlayerFileError fileError = TPlayerFileError::None;
  auto record = DecodePlayerFile(*bytes, fileError);
  error = fileError == TPlayerFileError::None    ? TLoadError::None
          : fileError == TPlayerFileError::Short ? TLoadError::Short
                                                 : TLoadError::Corrupted;
  // The tag is checked over the name's bytes as the file holds them; the
  // name itself ends at its first zero byte, as a text control shows it
  // and as the store would read it back.
  if (record) record->Name.resize(std::strlen(record->Name.c_str()));
  return record;
}

TInstallOutcome InstallPlayer(const TRegistry& registry, const TPlayerFileRecord& record,
                              const std::string& name) {
  TRegistry::TWriteSection write(registry);
  std::vector<std::string> subkeys;
  registry.SubkeyNames(kRoot, kPlayersKey, subkeys);
  bool taken = false;
  for (const std::string& subkey : subkeys) {
    std::string recordName;
    if (registry.ReadText(kRoot, PlayerKeyPath(subkey), "Name", recordName) && recordName == name)
      taken = true;
  }
  if (taken)
    WritePlayerListTag(registry);  // rewritten all the same
  else
    WritePlayerRecord(registry, name, record.Password, record.Counters);  // the list tag too
  write.Commit();
  return taken ? TInstallOutcome::NameTaken : TInstallOutcome::Installed;
}

}  // namespace gridgoal
