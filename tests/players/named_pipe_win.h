// A pipe of our own that nobody writes to: opened and read, it would wait
// for ever. Whether anybody connected to it tells whether it was opened.
#pragma once

#include <windows.h>

#include <random>
#include <string>

#include "game/windows_paths.h"

namespace gridgoal::test {

class TPipe {
 public:
  // `suffix` ends the pipe's name (".gdr" for a pipe named like a player file).
  explicit TPipe(const std::string& suffix = "") {
    std::random_device entropy;
    Name_ = "\\\\.\\pipe\\gridgoal-test-" + std::to_string(entropy()) + suffix;
    Pipe_ = CreateNamedPipeW(WideText(Name_).c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                             PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    Connected_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    Wait_.hEvent = Connected_;
    ConnectNamedPipe(Pipe_, &Wait_);
  }
  ~TPipe() {
    CancelIo(Pipe_);
    CloseHandle(Pipe_);
    CloseHandle(Connected_);
  }
  TPipe(const TPipe&) = delete;
  TPipe& operator=(const TPipe&) = delete;
  bool Made() const { return Pipe_ != INVALID_HANDLE_VALUE; }
  const std::string& Name() const { return Name_; }
  bool SomebodyConnected() const { return WaitForSingleObject(Connected_, 0) == WAIT_OBJECT_0; }

 private:
  std::string Name_;
  HANDLE Pipe_ = INVALID_HANDLE_VALUE;
  HANDLE Connected_ = nullptr;
  OVERLAPPED Wait_{};
};

}  // namespace gridgoal::test
