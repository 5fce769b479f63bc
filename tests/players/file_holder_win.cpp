// Test helper on Windows: another program that holds a file open and lets
// nobody else open it (share mode 0), as some editors and backup programs
// do.
//
//   file_holder FILE
//     opens FILE for reading and writing, sharing nothing, prints "held" and
//     waits to be killed; exit status 1 when it cannot open it.

#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // The arguments come in the program's code page.
  const int n = MultiByteToWideChar(CP_ACP, 0, argv[1], -1, nullptr, 0);
  std::wstring file(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, argv[1], -1, file.data(), n);
  const HANDLE h = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  std::printf("held\n");
  std::fflush(stdout);
  Sleep(INFINITE);
  return 0;
}
