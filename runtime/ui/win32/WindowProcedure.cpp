// Every message of our windows reaches the window's peer first; what the
// peer leaves goes to the system's procedure.
#include "runtime/ui/win32/WindowProcedure.h"

#include "runtime/ui/win32/Backend.h"
#include "runtime/ui/win32/WindowTable.h"

namespace savepane::win32 {

LRESULT CALLBACK windowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(l);
    if (auto* peer = static_cast<ControlPeer*>(cs->lpCreateParams)) {
      peer->hwnd = h;
      setEntry(h, {peer, nullptr});
    }
  }
  ControlPeer* peer = peerOfHwnd(h);
  LRESULT result = 0;
  if (peer && peer->handleMessage(m, w, l, &result)) return result;
  switch (m) {
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      // A standard control's notifications are its own peer's business.
      if (l) {
        if (ControlPeer* child = peerOfHwnd(reinterpret_cast<HWND>(l)))
          if (child->handleNotification(m, w, l, &result)) return result;
      }
      break;
    case WM_NCDESTROY:
      forgetWindow(h);
      if (peer) peer->hwnd = nullptr;
      break;
    default: break;
  }
  return ::DefWindowProcW(h, m, w, l);
}

LRESULT CALLBACK standardProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  const WindowEntry entry = entryOf(h);
  if (!entry.original) return ::DefWindowProcW(h, m, w, l);
  auto* peer = static_cast<StandardPeer*>(entry.peer);
  LRESULT result = 0;
  if (peer && peer->handleMessage(m, w, l, &result)) return result;
  if (m == WM_NCDESTROY) {
    forgetWindow(h);
    if (peer) peer->hwnd = nullptr;
  }
  return ::CallWindowProcW(entry.original, h, m, w, l);
}

}  // namespace savepane::win32
