#pragma once
// The Win32 backend's inside: the peer every control keeps (its HWND and the
// control it belongs to) and the conversions between the interface's handle
// numbers and the system's handles. For runtime/ui/win32 only.
//
// Handles: the interface's window handle of a control IS its HWND's value,
// and a device context handle (Gdi.h's HDC) IS the real HDC's value. Win64
// keeps both kinds of handle within 32 significant bits (sign-extended to
// the pointer's width), so the numbers round-trip through std::int32_t with
// the casts below and handleOf/controlOf need no registry: a window that is
// gone fails IsWindow or carries no peer, and the system does not hand the
// number of a live window to another one.
//
// Include order: the interface headers declare constants under the
// platform's own names (WS_EX_CLIENTEDGE, PS_SOLID, BF_RECT ...), which
// <windows.h> defines as macros. They are therefore all included here
// before <windows.h>; a backend file includes this header first, or the
// interface headers before <windows.h>. Inside namespace savepane the
// interface's RECT, POINT, HDC, CreatePen ... hide the system's: name the
// system's as ::RECT, ::HDC, ::CreatePen.
#include <cstdint>
#include <string>

#include "runtime/ui/Application.h"
#include "runtime/ui/CommonDialogs.h"
#include "runtime/ui/Control.h"
#include "runtime/ui/Form.h"
#include "runtime/ui/Gdi.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/NoticeStrip.h"
#include "runtime/ui/Shell.h"
#include "runtime/ui/StandardControls.h"
#include "runtime/ui/SystemColors.h"
#include "runtime/ui/UserControlHost.h"
#include "runtime/ui/WindowHandles.h"
#include "runtime/ui/WindowStyles.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace savepane {

// Every control's platform half. The window procedure finds it in the
// process's own table of our windows (peerOfHwnd); `owner` is cleared before the window goes
// (destroyPeer), so no message reaches a control that is being destroyed.
struct ControlPeer {
  explicit ControlPeer(Control* o) : owner(o) {}
  virtual ~ControlPeer();  // destroys the window if it is still there
  ControlPeer(const ControlPeer&) = delete;
  ControlPeer& operator=(const ControlPeer&) = delete;

  // A message for the window (the peer's own class) or, for a standard
  // control, one its subclass procedure saw. Returns true when handled,
  // with the result in *result.
  virtual bool handleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    (void)message, (void)wParam, (void)lParam, (void)result;
    return false;
  }
  // What the parent got about this window (WM_COMMAND, WM_CTLCOLOR...).
  // Kept apart from handleMessage: a combo box's own list sends the combo
  // box WM_COMMAND too, with the same codes.
  virtual bool handleNotification(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    (void)message, (void)wParam, (void)lParam, (void)result;
    return false;
  }

  // The window height that shows `height` pixels of the control (a
  // drop-down list's window also holds its list's height).
  virtual int windowHeightFor(int height) const { return height; }

  HWND hwnd = nullptr;
  Control* owner = nullptr;
  std::u16string toolTip;
  bool explicitlyHidden = false;

  // The extender follows the window's geometry (UserControlHost's friend).
  static void setExtenderFields(UserControlHost& host, double left, double top, double width, double height);
};

namespace win32 {

inline std::int32_t handleOfHwnd(HWND hwnd) {
  return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(hwnd));
}
inline HWND hwndOfHandle(std::int32_t handle) {
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle));
}
inline std::int32_t handleOfHdc(::HDC dc) {
  return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(dc));
}
inline ::HDC hdcOfHandle(std::int32_t handle) {
  return reinterpret_cast<::HDC>(static_cast<std::intptr_t>(handle));
}

// The peer behind one of our windows; null for a window that is not ours.
ControlPeer* peerOfHwnd(HWND hwnd);
// The control's window; null for a null control.
HWND hwndOf(const Control* control);
// The window a holder gives its children; null for none.
HWND parentHwndOf(const Control* holder);
// The module the program runs from (window classes are registered on it).
HINSTANCE instance();

}  // namespace win32
}  // namespace savepane
