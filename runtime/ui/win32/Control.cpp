// Control's members on the peer's HWND.
#include "runtime/ui/win32/Win32Peer.h"

#include <shellapi.h>

#include <algorithm>
#include <utility>

#include "runtime/ui/win32/Backend.h"
#include "runtime/ui/win32/WindowTable.h"

namespace savepane {

ControlPeer::~ControlPeer() {
  if (hwnd && ::IsWindow(hwnd)) {
    win32::forgetPeer(hwnd);
    const HWND h = hwnd;
    hwnd = nullptr;
    ::DestroyWindow(h);
  }
}

void destroyPeer(ControlPeer* peer) {
  if (!peer) return;
  peer->owner = nullptr;
  delete peer;
}

void ControlPeer::setExtenderFields(UserControlHost& host, double left, double top, double width, double height) {
  host.extLeft_ = left;
  host.extTop_ = top;
  host.extWidth_ = width;
  host.extHeight_ = height;
}

namespace win32 {

HWND hwndOf(const Control* control) { return control && control->peer() ? control->peer()->hwnd : nullptr; }

HWND parentHwndOf(const Control* holder) { return hwndOf(holder); }

}  // namespace win32

std::int32_t Control::hwnd() const { return win32::handleOfHwnd(peer_->hwnd); }

PixelRect Control::geometry() const {
  ::RECT r{};
  const HWND h = peer_->hwnd;
  if (!h) return {};
  if (!holder() || !(::GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD)) {
    ::GetClientRect(h, &r);
    ::POINT origin{0, 0};
    ::ClientToScreen(h, &origin);
    return {origin.x, origin.y, r.right, r.bottom};
  }
  ::GetWindowRect(h, &r);
  ::MapWindowPoints(nullptr, ::GetParent(h), reinterpret_cast<::POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void Control::setGeometry(const PixelRect& rect) {
  ::SetWindowPos(peer_->hwnd, nullptr, rect.left, rect.top, std::max(0, rect.width),
                 peer_->windowHeightFor(std::max(0, rect.height)), SWP_NOZORDER | SWP_NOACTIVATE);
}

void Control::move(int left, int top) {
  ::SetWindowPos(peer_->hwnd, nullptr, left, top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
}

void Control::resize(int width, int height) {
  ::SetWindowPos(peer_->hwnd, nullptr, 0, 0, std::max(0, width), peer_->windowHeightFor(std::max(0, height)),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

int Control::width() const { return geometry().width; }
int Control::height() const { return geometry().height; }

void Control::show() { setVisible(true); }
void Control::hide() { setVisible(false); }

void Control::setVisible(bool visible) {
  const HWND h = peer_->hwnd;
  if (!h) return;
  if (visible && !(::GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD)) {
    ::ShowWindow(h, SW_SHOW);
    ::SetForegroundWindow(h);
    if (auto* form = dynamic_cast<win32::FormPeer*>(peer_)) {
      const HWND focus = std::exchange(form->pendingFocus, nullptr);
      if (focus && ::IsWindow(focus) && ::IsChild(h, focus)) ::SetFocus(focus);
    }
  } else {
    ::ShowWindow(h, visible ? SW_SHOWNOACTIVATE : SW_HIDE);
  }
}

bool Control::isHidden() const { return !(::GetWindowLongPtrW(peer_->hwnd, GWL_STYLE) & WS_VISIBLE); }
bool Control::isVisible() const { return ::IsWindowVisible(peer_->hwnd) != FALSE; }

bool Control::isEnabled() const {
  // Disabled with any window it sits in, as the platform's input sees it.
  for (HWND h = peer_->hwnd; h; h = ::GetParent(h)) {
    if (!::IsWindowEnabled(h)) return false;
    if (!(::GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD)) break;
  }
  return true;
}

void Control::setEnabled(bool enabled) { ::EnableWindow(peer_->hwnd, enabled ? TRUE : FALSE); }

bool Control::hasFocus() const { return peer_->hwnd && ::GetFocus() == peer_->hwnd; }
void Control::setFocus() {
  const HWND h = peer_->hwnd;
  const HWND root = ::GetAncestor(h, GA_ROOT);
  // Focus given to a control of a window not shown yet waits for the show:
  // taken now, it would make the hidden window the active one.
  auto* form = dynamic_cast<win32::FormPeer*>(win32::peerOfHwnd(root));
  if (form && root != h && !::IsWindowVisible(root)) {
    form->pendingFocus = h;
    return;
  }
  ::SetFocus(h);
}

std::u16string Control::toolTip() const { return peer_->toolTip; }

void Control::setToolTip(const std::u16string& tip) {
  peer_->toolTip = tip;
  win32::setToolTipOf(peer_->hwnd, tip);
}

void Control::setAcceptDrops(bool on) {
  // Unchanged, the style is not written again (a trip to the window server).
  const bool now = (::GetWindowLongPtrW(peer_->hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
  if (now != on) ::DragAcceptFiles(peer_->hwnd, on ? TRUE : FALSE);
}

void Control::update() {
  // A window not shown paints whole once it shows.
  if (::IsWindowVisible(peer_->hwnd)) ::InvalidateRect(peer_->hwnd, nullptr, FALSE);
}

}  // namespace savepane
