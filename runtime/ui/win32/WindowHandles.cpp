#include "runtime/ui/win32/Win32Peer.h"

#include "runtime/ui/WindowHandles.h"

namespace savepane {

// A handle is the HWND's value (Win32Peer.h): no registry to ask but ours.
Control* controlOf(std::int32_t handle) {
  const HWND h = win32::hwndOfHandle(handle);
  if (!handle || !::IsWindow(h)) return nullptr;
  ControlPeer* peer = win32::peerOfHwnd(h);
  return peer ? peer->owner : nullptr;
}

}  // namespace savepane
