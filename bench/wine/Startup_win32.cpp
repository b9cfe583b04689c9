// The Windows editor's start-up on a given finished-editor image (the full
// payload that bench/startup makes): the window built, shown and painted
// once, then exit. Prints its peak working set for run.sh, beside the bare
// window's. With --hold it then waits for a line on its input before it
// exits, for a screenshot of the window (same-window.sh).
#include "runtime/ui/win32/Win32Peer.h"
#include "window/MainWindow.h"

#include <ole2.h>
#include <psapi.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <filesystem>

#include "Hold.h"
#include "runtime/ui/win32/Dpi.h"

int main() {
  int argc = 0;
  LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (!argv || argc < 2 || argc > 3 || (argc == 3 && std::wcscmp(argv[2], L"--hold") != 0)) {
    std::fprintf(stderr, "usage: startup_win32 IMAGE [--hold]\n");
    return 2;
  }
  const std::filesystem::path image(argv[1]);
  const bool hold = argc == 3;
  ::LocalFree(argv);

  // As the editor's own start-up does.
  savepane::win32::enablePerMonitorDpiAwareness();
  ::OleInitialize(nullptr);
  savepane::MainWindow window;
  if (window.load(image) != savepane::MainWindow::PayloadStatus::Attached) {
    std::fprintf(stderr, "startup_win32: no payload behind the image\n");
    return 1;
  }
  window.centreOnScreen();
  window.show();
  // The first paint of the window and every child window happens here.
  ::RedrawWindow(savepane::win32::hwndOf(&window), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  ::GdiFlush();
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &pmc, sizeof pmc);
  std::printf("peak_kib %llu\n", static_cast<unsigned long long>(pmc.PeakWorkingSetSize / 1024));
  std::fflush(stdout);
  if (hold) holdAfterPaint();
  // As the bare window: no destroying, which without a window manager makes
  // wine wait for the window to be withdrawn.
  ::ExitProcess(0);
}
