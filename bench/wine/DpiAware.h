#pragma once
// Per-monitor DPI awareness, as the editor asks for it; looked up so that a
// system without the call still runs.
#include <windows.h>

inline void becomeDpiAware() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  HMODULE user = GetModuleHandleW(L"user32.dll");
  auto set = user ? reinterpret_cast<SetContext>(
                        reinterpret_cast<void*>(GetProcAddress(user, "SetProcessDpiAwarenessContext")))
                  : nullptr;
  if (set) set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));  // per monitor, version 2
}
