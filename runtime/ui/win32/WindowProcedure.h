#pragma once
// The window procedures of our windows: the one class's and the subclass
// procedure of the standard controls. For runtime/ui/win32 only.
#include "runtime/ui/win32/Win32Peer.h"

namespace savepane::win32 {

LRESULT CALLBACK windowProc(HWND h, UINT m, WPARAM w, LPARAM l);
// Their peer first, then the system's class.
LRESULT CALLBACK standardProc(HWND h, UINT m, WPARAM w, LPARAM l);

}  // namespace savepane::win32
