// Stands in for a running game that keeps its save open: holds the file
// named on its command line for reading and writing until its standard
// input closes, then exits. It lets others
//   file-holder read PATH    only read the file meanwhile, as games do
//   file-holder write PATH   read and write it, but not delete or rename it
// Prints "held" once the file is held, or why not.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc == 3 ? argv[1] : L"";
  if (mode != L"read" && mode != L"write") {
    std::fputs("usage: file-holder read|write PATH\n", stderr);
    return 2;
  }
  const DWORD share = mode == L"read" ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE file = ::CreateFileW(argv[2], GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::printf("cannot open: error %lu\n", ::GetLastError());
    return 1;
  }
  std::puts("held");
  std::fflush(stdout);
  char c;
  DWORD n = 0;
  HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  while (::ReadFile(in, &c, 1, &n, nullptr) && n > 0) {
  }
  ::CloseHandle(file);
  return 0;
}
