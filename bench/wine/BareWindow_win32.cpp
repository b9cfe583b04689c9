// One window with one line of CJK text, shown and painted once, then exit:
// what any Win32 program pays to start under the same system. Prints its
// peak working set for run.sh, as the Linux start-up programs do.
#include <windows.h>
#include <psapi.h>

#include <cstdio>

#include "DpiAware.h"

namespace {

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int main() {
  becomeDpiAware();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"BareWindow";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"bare", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                                CW_USEDEFAULT, CW_USEDEFAULT, 676, 634, nullptr, nullptr, instance, nullptr);
  HWND label = CreateWindowExW(0, L"STATIC", L"\u6280\u80FD\u4FEE\u6539", WS_CHILD | WS_VISIBLE, 20, 20, 200, 20,
                               window, nullptr, instance, nullptr);
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  ShowWindow(window, SW_SHOW);
  // The first paint of the window and its child happens here.
  UpdateWindow(window);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
  std::printf("peak_kib %llu\n", static_cast<unsigned long long>(pmc.PeakWorkingSetSize / 1024));
  std::fflush(stdout);
  // Ends without destroying the window: without a window manager, wine waits
  // up to two seconds for a destroyed window to be withdrawn, which no
  // program start-up pays on a desktop.
  ExitProcess(0);
}
