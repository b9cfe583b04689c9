#pragma once
// The process's own table of our windows: each with its peer and, for a
// standard control, the system class's procedure it was subclassed from.
// For runtime/ui/win32 only.
#include "runtime/ui/win32/Win32Peer.h"

namespace savepane::win32 {

struct WindowEntry {
  ControlPeer* peer = nullptr;
  WNDPROC original = nullptr;
};

// The window's entry; an empty one for a window not ours.
WindowEntry entryOf(HWND h);
void setEntry(HWND h, WindowEntry entry);
void forgetWindow(HWND h);
// The peer is going while its window may stay a moment longer.
void forgetPeer(HWND h);

}  // namespace savepane::win32
