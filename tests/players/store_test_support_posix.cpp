// Starting, killing and waiting for programs on POSIX systems.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "store_test_support.h"

extern char** environ;

namespace gridgoal::test {

namespace fs = std::filesystem;

// Every write of the store waits for the disk; on a busy machine that makes
// the tests slow without making them any stronger (a killed process loses
// nothing that the page cache holds). A memory file system serves them when
// the machine has one, unless TEST_TMPDIR asks for a particular place.
std::string TempFolderBase(bool onDisk) {
  std::error_code ec;
  if (!onDisk && !std::getenv("TEST_TMPDIR") && fs::is_directory("/dev/shm", ec) &&
      access("/dev/shm", W_OK) == 0)
    return "/dev/shm";
  return testing::TempDir();
}

namespace {

std::vector<std::string> Environment(const std::map<std::string, std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (!extra.count(name)) env.push_back(entry);
  }
  for (const auto& [name, value] : extra) env.push_back(name + "=" + value);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> ptrs;
  for (std::string& s : strings) ptrs.push_back(s.data());
  ptrs.push_back(nullptr);
  return ptrs;
}

// Waits for a child until `timeoutSeconds`, then kills it. The exit status,
// or -1 when it did not exit normally.
int WaitFor(pid_t pid, int timeoutSeconds, bool* timedOut) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      if (timedOut) *timedOut = true;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TRunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env, const TRunOptions& options) {
  TTempDir output;
  const std::string outFile = output.File("out");
  const std::string errFile = output.File("err");
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> envp = Environment(env);
  auto argPtrs = Pointers(argv);
  auto envPtrs = Pointers(envp);

  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(err, 2);
    if (!options.WorkingFolder.empty() && chdir(options.WorkingFolder.c_str()) != 0) _exit(126);
    if (options.FileSizeLimit >= 0) {
      // A write past the limit then fails as on a full disk, instead of
      // ending the program by a signal.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(options.FileSizeLimit),
                         static_cast<rlim_t>(options.FileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.User >= 0 && geteuid() == 0 && options.User != 0) {
      // The user we become may not reach the program where it was built
      // (a build below a private home, or in a mktemp -d folder): the
      // program is opened while we still can, and run from that file.
      // The working folder may be out of reach too; the store's path is
      // absolute.
      const int programFile = open(program.c_str(), O_RDONLY | O_CLOEXEC);
      if (programFile < 0 || chdir("/") != 0 || setgroups(0, nullptr) != 0 ||
          setgid(static_cast<gid_t>(options.User)) != 0 ||
          setuid(static_cast<uid_t>(options.User)) != 0)
        _exit(126);
      fexecve(programFile, argPtrs.data(), envPtrs.data());
      _exit(127);
    }
    execve(program.c_str(), argPtrs.data(), envPtrs.data());
    _exit(127);
  }
  TRunResult result;
  result.Status = WaitFor(pid, options.TimeoutSeconds, &result.TimedOut);
  result.Out = ReadBytes(outFile);
  result.Err = ReadBytes(errFile);
  return result;
}

int RunInChild(const std::function<int()>& body, int timeoutSeconds) {
  const pid_t pid = fork();
  if (pid == 0) {
    int status = 1;
    try {
      status = body();
    } catch (...) {
    }
    _exit(status);
  }
  return WaitFor(pid, timeoutSeconds, nullptr);
}

int UnprivilegedUser() { return geteuid() == 0 ? 65534 : static_cast<int>(geteuid()); }

TChild StartProgram(const std::string& program, const std::vector<std::string>& args) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  auto argPtrs = Pointers(argv);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    execv(program.c_str(), argPtrs.data());
    _exit(127);
  }
  close(fds[1]);
  return TChild{pid, fds[0]};
}

std::string ReadLine(const TChild& child) {
  std::string line;
  char c = 0;
  while (read(static_cast<int>(child.Out), &c, 1) == 1 && c != '\n') line.push_back(c);
  return line;
}

bool KillProgram(TChild& child) {
  if (child.Process < 0) return false;
  const pid_t pid = static_cast<pid_t>(child.Process);
  const bool sent = kill(pid, SIGKILL) == 0;
  int status = 0;
  waitpid(pid, &status, 0);
  child.Process = -1;
  return sent && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int WaitProgram(TChild& child) {
  if (child.Process < 0) return -1;
  int status = 0;
  waitpid(static_cast<pid_t>(child.Process), &status, 0);
  child.Process = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void CloseOutput(TChild& child) {
  if (child.Out >= 0) close(static_cast<int>(child.Out));
  child.Out = -1;
}

}  // namespace gridgoal::test
