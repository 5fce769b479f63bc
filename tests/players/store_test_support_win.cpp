// Starting, killing and waiting for programs on Windows, through the wide
// functions: arguments, environment and paths are UTF-8 text in the tests.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <stdexcept>

#include "game/windows_paths.h"
#include "store_test_support.h"

namespace gridgoal::test {

std::string TempFolderBase(bool) { return testing::TempDir(); }

namespace {

// The exit code our kill gives a program: an error status, as a crash's
// is, that no program of ours exits with.
constexpr DWORD kKilled = 0xC0DE0009;

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// One argument as the C runtime's command-line parser reads it back: quoted
// when it holds a blank or a quote, backslashes doubled before a quote.
std::wstring QuotedArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
    return argument;
  std::wstring quoted = L"\"";
  for (size_t i = 0;; ++i) {
    size_t backslashes = 0;
    while (i < argument.size() && argument[i] == L'\\') {
      ++backslashes;
      ++i;
    }
    if (i == argument.size()) {
      quoted.append(backslashes * 2, L'\\');
      break;
    }
    if (argument[i] == L'"') {
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    quoted.push_back(argument[i]);
  }
  return quoted + L"\"";
}

std::wstring CommandLine(const std::string& program, const std::vector<std::string>& args) {
  std::wstring line = QuotedArgument(WideText(program));
  for (const std::string& argument : args) line += L" " + QuotedArgument(WideText(argument));
  return line;
}

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// The current environment with `extra` put in (names compare without
// regard to case, as Windows compares them), as CreateProcessW takes it.
std::wstring EnvironmentBlock(const std::map<std::string, std::string>& extra) {
  std::vector<std::wstring> entries;
  std::vector<std::wstring> names;
  for (const auto& [name, value] : extra) names.push_back(Upper(WideText(name)));
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
    const std::wstring text = entry;
    // "=C:=C:\\..." entries keep the drives' folders; their name starts
    // after the first "=".
    const std::wstring name = Upper(text.substr(0, text.find(L'=', 1)));
    if (std::find(names.begin(), names.end(), name) == names.end()) entries.push_back(text);
  }
  FreeEnvironmentStringsW(block);
  for (const auto& [name, value] : extra)
    entries.push_back(WideText(name) + L"=" + WideText(value));
  std::wstring result;
  for (const std::wstring& entry : entries) result += entry + L'\0';
  return result + L'\0';
}

// An inheritable handle for the child's standard input (the null device)
// or for its output (a new file).
HANDLE Inheritable(const std::wstring& file, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE h =
      CreateFileW(file.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                  write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open a child's standard handle");
  return h;
}

// The test's own error output, for a child to write its complaints to;
// the null device when there is none.
HANDLE InheritableErrorOutput() {
  HANDLE copy = nullptr;
  const HANDLE own = GetStdHandle(STD_ERROR_HANDLE);
  if (own && own != INVALID_HANDLE_VALUE &&
      DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE,
                      DUPLICATE_SAME_ACCESS))
    return copy;
  return Inheritable(L"NUL", true);
}

PROCESS_INFORMATION Start(const std::string& program, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env, HANDLE in, HANDLE out,
                          HANDLE err, const std::string& folder = "") {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  std::wstring line = CommandLine(program, args);
  std::wstring environment = EnvironmentBlock(env);
  PROCESS_INFORMATION process{};
  // No console: its standard handles are the ones given. (A console of its
  // own would be a console host process, which under wine can outlive the
  // program and keep the test's output open.)
  if (!CreateProcessW(WideText(program).c_str(), line.data(), nullptr, nullptr, TRUE,
                      CREATE_UNICODE_ENVIRONMENT | DETACHED_PROCESS, environment.data(),
                      folder.empty() ? nullptr : WideText(folder).c_str(), &startup, &process))
    throw std::runtime_error("cannot start " + program + ": Windows error " +
                             std::to_string(GetLastError()));
  CloseHandle(process.hThread);
  return process;
}

int ExitStatus(HANDLE process) {
  DWORD code = 0;
  if (!GetExitCodeProcess(process, &code)) return -1;
  // A crash ends a program with an error status (0xC0000005, ...), as our
  // kill does.
  return (code & 0xC0000000u) == 0xC0000000u ? -1 : static_cast<int>(code);
}

// A Windows program's text output ends its lines with "\r\n".
std::string PlainLines(std::string text) {
  size_t kept = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) text[kept++] = text[i];
  text.resize(kept);
  return text;
}

}  // namespace

TRunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env, const TRunOptions& options) {
  if (options.FileSizeLimit >= 0 || options.User >= 0)
    throw std::logic_error("RunProgram: a file size limit and another user are POSIX only");
  TTempDir output;
  const std::string outFile = output.File("out");
  const std::string errFile = output.File("err");
  const HANDLE in = Inheritable(L"NUL", false);
  const HANDLE out = Inheritable(WideText(outFile), true);
  const HANDLE err = Inheritable(WideText(errFile), true);
  PROCESS_INFORMATION process{};
  try {
    process = Start(program, args, env, in, out, err, options.WorkingFolder);
  } catch (...) {
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    throw;
  }
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
  TRunResult result;
  if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(options.TimeoutSeconds) * 1000) !=
      WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, kKilled);
    WaitForSingleObject(process.hProcess, INFINITE);
    result.TimedOut = true;
  }
  result.Status = result.TimedOut ? -1 : ExitStatus(process.hProcess);
  CloseHandle(process.hProcess);
  result.Out = PlainLines(ReadBytes(outFile));
  result.Err = PlainLines(ReadBytes(errFile));
  return result;
}

TChild StartProgram(const std::string& program, const std::vector<std::string>& args) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
  // Only the child's end is inherited.
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  const HANDLE in = Inheritable(L"NUL", false);
  const HANDLE err = InheritableErrorOutput();
  PROCESS_INFORMATION process{};
  try {
    process = Start(program, args, {}, in, write, err);
  } catch (...) {
    CloseHandle(in);
    CloseHandle(err);
    CloseHandle(read);
    CloseHandle(write);
    throw;
  }
  CloseHandle(in);
  CloseHandle(err);
  CloseHandle(write);
  return TChild{reinterpret_cast<std::intptr_t>(process.hProcess),
                reinterpret_cast<std::intptr_t>(read)};
}

std::string ReadLine(const TChild& child) {
  std::string line;
  char c = 0;
  DWORD n = 0;
  while (ReadFile(AsHandle(child.Out), &c, 1, &n, nullptr) && n == 1 && c != '\n')
    line.push_back(c);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool KillProgram(TChild& child) {
  if (child.Process == -1) return false;
  const HANDLE process = AsHandle(child.Process);
  const bool sent = TerminateProcess(process, kKilled) != 0;
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  const bool killed = sent && GetExitCodeProcess(process, &code) && code == kKilled;
  CloseHandle(process);
  child.Process = -1;
  return killed;
}

int WaitProgram(TChild& child) {
  if (child.Process == -1) return -1;
  const HANDLE process = AsHandle(child.Process);
  WaitForSingleObject(process, INFINITE);
  const int status = ExitStatus(process);
  CloseHandle(process);
  child.Process = -1;
  return status;
}

void CloseOutput(TChild& child) {
  if (child.Out != -1) CloseHandle(AsHandle(child.Out));
  child.Out = -1;
}

}  // namespace gridgoal::test
