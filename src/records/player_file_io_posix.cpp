// Player files on POSIX systems.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "records/player_file_io.h"

namespace gridgoal {

bool ReplaceFileWith(const std::string& file, const std::string& bytes) {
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
}

std::optional<std::string> ReadRegularFileStart(const std::string& file, size_t size) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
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
}

}  // namespace gridgoal
