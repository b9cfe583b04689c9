#pragma once
// --hold for the screenshot check (same-window.sh): the window stays after
// its first paint until a line arrives on the program's input. Wine copies
// a window's drawing to the X server while its thread waits for messages,
// so the messages are served a while before the window counts as shown.
#include <windows.h>

#include <cstdio>

inline void holdAfterPaint() {
  const ULONGLONG until = GetTickCount64() + 1000;
  while (GetTickCount64() < until) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  std::printf("painted\n");
  std::fflush(stdout);
  std::getchar();
}
