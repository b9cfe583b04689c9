// The Win32 user-control host: a child window of our class that keeps a
// retained DIB-section surface, on which the surface calls and the GDI
// calls of Gdi.h draw, and turns the window's messages into the host's
// handlers (the pointer captured while a button is held).
#include "runtime/ui/win32/Backend.h"

#include <algorithm>
#include <utility>
#include <cmath>

#include "runtime/core/Convert.h"
#include "runtime/ui/DesignValues.h"
#include "runtime/ui/win32/Dpi.h"
#include "runtime/ui/win32/Wide.h"

namespace savepane {
namespace {

// setExtenderRect and syncExtenderFromGeometry both round through here, which lets the second
// recognise a place that the first has set.
int toPixel(double v) { return static_cast<int>(roundHalfEven(v)); }

// The flags give the state after the event, so the message for a release no longer contains the
// released button.
std::int16_t buttonsOf(WPARAM w) {
  std::int16_t v = 0;
  if (w & MK_LBUTTON) v |= kLeftButton;
  if (w & MK_RBUTTON) v |= kRightButton;
  if (w & MK_MBUTTON) v |= kMiddleButton;
  return v;
}

std::int16_t shiftOf(WPARAM w) {
  std::int16_t v = 0;
  if (w & MK_SHIFT) v |= kShiftMask;
  if (w & MK_CONTROL) v |= kCtrlMask;
  // A mouse message carries Shift and Control in its flags but not Alt, so Alt is asked of the
  // keyboard state.
  if (::GetKeyState(VK_MENU) < 0) v |= kAltMask;
  return v;
}

// For key messages, whose w is the key's code and holds no modifier flags.
std::int16_t shiftNow() {
  std::int16_t v = 0;
  if (::GetKeyState(VK_SHIFT) < 0) v |= kShiftMask;
  if (::GetKeyState(VK_CONTROL) < 0) v |= kCtrlMask;
  if (::GetKeyState(VK_MENU) < 0) v |= kAltMask;
  return v;
}

// The code a control's key handler gets; 0 for a key it has no use for.
std::int16_t keyCode(WPARAM vk) {
  switch (vk) {
    case VK_TAB: return kKeyTab;
    case VK_RETURN: return kKeyReturn;
    case VK_ESCAPE: return kKeyEscape;
    case VK_SPACE: return kKeySpace;
    default: break;
  }
  // The virtual-key codes of letters and digits equal their ASCII capitals and digits, so they
  // pass unchanged. The lower-case range must stay out: 0x61 is 'a' in ASCII but the numeric pad's
  // 1 as a key.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return static_cast<std::int16_t>(vk);
  return 0;
}

}  // namespace

namespace win32 {

HostPeer::~HostPeer() {
  if (accessKeyForm) {
    auto& holders = accessKeyForm->accessKeyHolders;
    holders.erase(std::remove(holders.begin(), holders.end(), this), holders.end());
  }
  if (composeDc) {
    ::SelectObject(composeDc, composeInitial);
    ::DeleteDC(composeDc);
  }
  if (composeBitmap) ::DeleteObject(composeBitmap);
}

// Black when there is no host or the colour cannot be resolved.
ColorRef HostPeer::backgroundRgb() const {
  if (!host()) return 0;
  return rgbFromOle(host()->surfaceBackColor()).value_or(0);
}

// Background style 0 leaves the surface transparent, so that WM_PAINT shows the form's surface
// through it.
void HostPeer::erase() {
  if (!host() || host()->surfaceBackStyle() == 0) surface.clearTransparent(backgroundRgb());
  else surface.fill(backgroundRgb());
}

// Container units in one screen pixel. At 96 DPI a pixel is 15 twips, so 1500 twips make 100
// pixels; in pixel mode the units are pixels already.
double HostPeer::unitsPerPixel() const {
  if (host() && host()->containerScaleMode() == kPixelScaleMode) return 1.0;
  return twipsPerScreenPixel();
}

// Brings the surface to the window's visible size and returns whether that size changed.
bool HostPeer::syncSurface() {
  ::RECT r{};
  ::GetClientRect(hwnd, &r);
  int w = r.right, h = r.bottom;
  // Only the part the parent shows is kept: pixels beyond it nobody sees.
  if (const HWND parent = ::GetParent(hwnd); parent && (::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)) {
    ::RECT pr{}, mine{};
    ::GetClientRect(parent, &pr);
    ::GetWindowRect(hwnd, &mine);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<::POINT*>(&mine), 2);
    // In a parent 300 wide, a control 100 wide at 250 keeps 50 columns; at 320 the difference is
    // -20 and it keeps none. Only the right and bottom are cut, so surface and client coordinates
    // keep the same origin.
    w = std::clamp<int>(pr.right - mine.left, 0, w);
    h = std::clamp<int>(pr.bottom - mine.top, 0, h);
  }
  // An unchanged size returns before erase, which is what keeps the drawing of an auto-redraw
  // control.
  if (w == surfaceWidth && h == surfaceHeight) return false;
  // The new size is recorded before onResize runs, so a handler that leads back here finds nothing
  // left to do.
  surfaceWidth = w;
  surfaceHeight = h;
  surface.resize(w, h);
  erase();
  if (host()) host()->onResize();
  return true;
}

void HostPeer::paintCycle() {
  // While inPaint is set, the drawing calls do not ask for a repaint; otherwise painting would
  // keep causing the next paint. The former value is restored because WM_PAINT has already set it
  // around this call.
  const bool was = std::exchange(inPaint, true);
  erase();
  if (host()) host()->onPaint();
  inPaint = was;
}

void HostPeer::paintWindow(::HDC dc) {
  if (host()) {
    const bool was = std::exchange(inPaint, true);
    syncSurface();
    host()->onSurfaceNeeded();
    if (!host()->autoRedraw()) paintCycle();
    inPaint = was;
  }
  ::RECT client;
  ::GetClientRect(hwnd, &client);
  const int w = std::max(1L, client.right), h = std::max(1L, client.bottom);
  // Kept for a window the parent shows whole; one reaching beyond it (up to
  // the largest size a payload gives) gets a bitmap for this paint alone.
  const bool keep = w <= std::max(1, surfaceWidth) && h <= std::max(1, surfaceHeight);
  if (!composeDc) composeDc = ::CreateCompatibleDC(dc);
  if (!composeDc) return;
  HBITMAP once = nullptr;
  ::HGDIOBJ onceInitial = nullptr;
  if (!keep) {
    once = ::CreateCompatibleBitmap(dc, w, h);
    if (!once) return;
    onceInitial = ::SelectObject(composeDc, once);
  } else if (w > composeWidth || h > composeHeight) {
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, std::max(w, composeWidth), std::max(h, composeHeight));
    if (!bitmap) return;
    ::HGDIOBJ previous = ::SelectObject(composeDc, bitmap);
    if (composeBitmap) ::DeleteObject(composeBitmap);
    else composeInitial = previous;
    composeBitmap = bitmap;
    composeWidth = std::max(w, composeWidth);
    composeHeight = std::max(h, composeHeight);
  }
  ::HDC memory = composeDc;
  // What shows through a transparent surface: the form's own surface.
  ::POINT origin{0, 0};
  FormPeer* form = formPeerOf(hwnd);
  if (form && ::GetParent(hwnd) == form->hwnd) {
    ::MapWindowPoints(hwnd, form->hwnd, &origin, 1);
    form->copySurface(memory, origin, client);
  } else {
    ::FillRect(memory, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  }
  surface.blitTo(reinterpret_cast<std::uintptr_t>(memory), 0, 0, 0, 0, surface.width(), surface.height());
  ::BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  if (once) {
    ::SelectObject(composeDc, onceInitial);
    ::DeleteObject(once);
  }
}

void HostPeer::syncExtenderFromGeometry() {
  // setExtenderRect sets placing while it moves the window, so that the messages this causes do
  // not replace its exact values with rounded ones.
  if (placing || !host()) return;
  const double u = unitsPerPixel();
  UserControlHost& h = *host();
  const PixelRect g = h.geometry();
  double l = h.extenderLeft(), t = h.extenderTop(), w = h.extenderWidth(), ht = h.extenderHeight();
  // Keep the container's exact values while they still give this geometry.
  if (toPixel(l / u) != g.left) l = g.left * u;
  // With 15 units to a pixel, a top of 1507 rounds to pixel 100 and stays 1507 while the window is
  // there. Once the window is at 120 it becomes 1800.
  if (toPixel(t / u) != g.top) t = g.top * u;
  // A negative size is shown as 0, so it is clamped the same way before comparing.
  if (std::max(0, toPixel(w / u)) != g.width) w = g.width * u;
  if (std::max(0, toPixel(ht / u)) != g.height) ht = g.height * u;
  setExtenderFields(h, l, t, w, ht);
}

void HostPeer::remakeFont() {
  if (!host()) return;
  // Has to be repeated after each change of the host's font, since the surface draws with the GDI
  // font made here.
  font = GdiFont(fontRequestFor(host()->surfaceFont(), layoutDpi()));
  surface.selectFont(font.handle());
}

// True means the key is used up, even when the control is disabled. A hidden control takes no
// keys.
bool HostPeer::takeAccessKey(std::int16_t virtualKey) {
  if (!host() || !::IsWindowVisible(hwnd)) return false;
  for (char16_t ch : host()->accessKeys()) {
    // Given a value with nothing in its upper bits, CharUpperW treats it as one character and
    // returns the capital in place of a pointer. 'k' becomes 'K', 0x4B, which is also that key's
    // virtual-key code.
    const auto upper = static_cast<std::int16_t>(
        reinterpret_cast<std::uintptr_t>(::CharUpperW(reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(ch)))));
    if (upper != virtualKey) continue;
    // A disabled control takes its keys and does nothing with them.
    if (host()->isEnabled()) host()->onAccessKeyPress(ch);
    return true;
  }
  return false;
}

bool HostPeer::hits(int x, int y) const { return host() && host()->onHitTest(x, y) != kHitResultOutside; }

bool HostPeer::handleMessage(UINT m, WPARAM w, LPARAM l, LRESULT* result) {
  *result = 0;
  switch (m) {
    case WM_ERASEBKGND:
      *result = 1;
      return true;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      ::HDC dc = ::BeginPaint(hwnd, &ps);
      paintWindow(dc);
      ::EndPaint(hwnd, &ps);
      return true;
    }
    case WM_PRINTCLIENT:
      paintWindow(reinterpret_cast<::HDC>(w));
      return true;
    case WM_SIZE:
      syncExtenderFromGeometry();
      syncSurface();
      ::InvalidateRect(hwnd, nullptr, FALSE);
      return true;
    case WM_MOVE:
      syncExtenderFromGeometry();
      return true;
    case WM_SHOWWINDOW:
      if (w && l == 0 && host()) host()->onShow();
      return false;
    case WM_ENABLE:
      if (host()) host()->onEnabledChanged();
      return true;
    case WM_NCHITTEST: {
      ::POINT p{xOfLParam(l), yOfLParam(l)};
      ::ScreenToClient(hwnd, &p);
      // A point the control does not take goes to the window beneath.
      *result = ::GetCapture() == hwnd || hits(p.x, p.y) ? HTCLIENT : HTTRANSPARENT;
      return true;
    }
    case WM_MOUSEACTIVATE:
      // A click never gives the focus, nor activates anything by itself.
      *result = MA_ACTIVATE;
      return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      if (!host()) return true;
      const int x = xOfLParam(l), y = yOfLParam(l);
      if (!hits(x, y)) return true;
      ::SetCapture(hwnd);
      const std::int16_t button = m == WM_LBUTTONDOWN ? kLeftButton : m == WM_RBUTTONDOWN ? kRightButton : kMiddleButton;
      if (button == kLeftButton) leftPressed = true;
      host()->onMouseDown(button, shiftOf(w), x, y);
      return true;
    }
    case WM_LBUTTONDBLCLK:
      if (!host() || !hits(xOfLParam(l), yOfLParam(l))) return true;
      ::SetCapture(hwnd);
      // The second press of a double click is the double click alone; its
      // release raises no click.
      leftPressed = false;
      host()->onDblClick();
      return true;
    case WM_MOUSEMOVE: {
      const int x = xOfLParam(l), y = yOfLParam(l);
      const std::int16_t buttons = buttonsOf(w);
      if (!host() || (buttons == 0 && !hits(x, y))) return true;
      host()->onMouseMove(buttons, shiftOf(w), x, y);
      return true;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      if (!host()) return true;
      const int x = xOfLParam(l), y = yOfLParam(l);
      const std::int16_t button = m == WM_LBUTTONUP ? kLeftButton : m == WM_RBUTTONUP ? kRightButton : kMiddleButton;
      ::RECT client;
      ::GetClientRect(hwnd, &client);
      const bool inside = x >= 0 && y >= 0 && x < client.right && y < client.bottom;
      const bool click = button == kLeftButton && leftPressed && inside;
      if (button == kLeftButton) leftPressed = false;
      if (buttonsOf(w) == 0 && ::GetCapture() == hwnd) ::ReleaseCapture();
      // The handler may run pending events, which may delete this control.
      const HWND self = hwnd;
      UserControlHost* h = host();
      h->onMouseUp(button, shiftOf(w), x, y);
      if (click && ::IsWindow(self) && peerOfHwnd(self) == this && host() == h) h->onClick();
      return true;
    }
    case WM_CAPTURECHANGED:
      leftPressed = leftPressed && reinterpret_cast<HWND>(l) == hwnd;
      return true;
    case WM_SETFOCUS:
      if (host()) host()->onGotFocus();
      return true;
    case WM_KILLFOCUS:
      if (host()) host()->onLostFocus();
      return true;
    case WM_GETDLGCODE:
      *result = DLGC_WANTCHARS | DLGC_WANTARROWS;
      return true;
    case WM_KEYDOWN: {
      const bool repeat = (l & (1L << 30)) != 0;
      const std::int16_t code = keyCode(w);
      if (!host() || repeat || code == 0) return false;
      return host()->onKeyDown(code, shiftNow());
    }
    default: return false;
  }
}

}  // namespace win32

namespace {
win32::HostPeer& hostOf(ControlPeer* p) { return *static_cast<win32::HostPeer*>(p); }
}  // namespace

UserControlHost::UserControlHost(Control* holder) : Control(holder) {
  auto* peer = new win32::HostPeer(this);
  peer_ = peer;
  const HWND parent = win32::parentHwndOf(holder);
  // Without a holder it waits, hidden, as a window of its own.
  const DWORD style = parent ? WS_CHILD | WS_CLIPSIBLINGS : WS_POPUP;
  win32::createOwnWindow(peer, style, 0, parent, nullptr);
  // font_ is set before remakeFont, as in setSurfaceFont, because that call builds the GDI font
  // from the host's present font.
  font_ = ambientFont();
  peer->remakeFont();
  peer->syncSurface();
  dc_ = win32::handleOfHdc(reinterpret_cast<::HDC>(peer->surface.dc()));
  ::SetBkColor(reinterpret_cast<::HDC>(peer->surface.dc()), peer->backgroundRgb());
  peer->erase();
  peer->syncExtenderFromGeometry();
}

UserControlHost::~UserControlHost() {
  // Nothing reaches the control's handlers from here on.
  if (peer_) peer_->owner = nullptr;
}

void UserControlHost::setAutoRedraw(bool on) {
  auto& p = hostOf(peer_);
  if (autoRedraw_ != on) {
    autoRedraw_ = on;
    // No real size is -1, so syncSurface cannot return early: it makes the surface anew, erases it
    // and calls onResize.
    p.surfaceWidth = p.surfaceHeight = -1;
    p.syncSurface();
  }
  update();
}

PixelImage UserControlHost::surfaceImage() {
  auto& p = hostOf(peer_);
  // The order is that of WM_PAINT: size, then content, then a paint cycle if the drawing is not
  // kept.
  p.syncSurface();  // the parent may have grown or shrunk since the last paint
  onSurfaceNeeded();
  // Without auto-redraw: what one repaint would put on the screen.
  if (!autoRedraw_) p.paintCycle();
  PixelImage image(p.surface.width(), p.surface.height());
  image.pixels = p.surface.pixels();
  return image;
}

void UserControlHost::clear() {
  hostOf(peer_).erase();
  // The next print starts at the top left again.
  pen_ = {0, 0};
  if (!hostOf(peer_).inPaint) update();
}

bool UserControlHost::line(double x1, double y1, double x2, double y2, OleColor color) {
  const auto rgb = rgbFromOle(color);
  // A colour that cannot be resolved draws nothing and returns false.
  if (!rgb) return false;
  auto& p = hostOf(peer_);
  p.surface.line(toPixel(x1), toPixel(y1), toPixel(x2), toPixel(y2), *rgb);
  if (!p.inPaint) update();
  return true;
}

bool UserControlHost::outline(double x1, double y1, double x2, double y2, OleColor color) {
  const auto rgb = rgbFromOle(color);
  if (!rgb) return false;
  auto& p = hostOf(peer_);
  p.surface.outline(toPixel(x1), toPixel(y1), toPixel(x2), toPixel(y2), *rgb);
  if (!p.inPaint) update();
  return true;
}

bool UserControlHost::focusRect(double x1, double y1, double x2, double y2) {
  auto& p = hostOf(peer_);
  p.surface.focusRect(toPixel(x1), toPixel(y1), toPixel(x2), toPixel(y2));
  if (!p.inPaint) update();
  return true;
}

double UserControlHost::textWidth(const std::u16string& text) const {
  return hostOf(peer_).surface.textExtent(text).width;
}

double UserControlHost::textHeight(const std::u16string&) const {
  // The text cell is one line high whatever the characters.
  return hostOf(peer_).surface.textExtent(u"Xg").height;
}

bool UserControlHost::print(const std::u16string& text) {
  auto& p = hostOf(peer_);
  const auto colour = rgbFromOle(foreColor_).value_or(0);
  const int width = p.surface.textExtent(text).width;
  if (!text.empty())
    p.surface.textOut(toPixel(pen_.x), toPixel(pen_.y), text, colour, fontTransparent_, p.backgroundRgb());
  // The pen moves right by the text's width in pixels and keeps its y, so successive prints
  // continue one line: from 10, a text 35 wide leaves it at 45.
  pen_.x += width;
  if (!p.inPaint) update();
  return true;
}

bool UserControlHost::setSurfaceBackColor(OleColor color) {
  if (!rgbFromOle(color)) return false;
  // Stored before backgroundRgb is called, which reads the host's back colour. A colour that
  // cannot be resolved has returned above and leaves the old one in force.
  backColor_ = color;
  // A new background erases what was drawn, as on the platform's surface.
  ::SetBkColor(reinterpret_cast<::HDC>(hostOf(peer_).surface.dc()), hostOf(peer_).backgroundRgb());
  clear();
  return true;
}

bool UserControlHost::setSurfaceBackStyle(int style) {
  // 0 is transparent and 1 is filled; another value changes nothing. An accepted one erases the
  // drawing, even if the style was the same.
  if (style != 0 && style != 1) return false;
  backStyle_ = style;
  clear();
  return true;
}

void UserControlHost::setFontTransparent(bool on) {
  fontTransparent_ = on;
  // Styled pens fill their gaps only on an opaque background.
  ::SetBkMode(reinterpret_cast<::HDC>(hostOf(peer_).surface.dc()), on ? TRANSPARENT : OPAQUE);
}

void UserControlHost::setSurfaceFont(const PersistedFont& font) {
  font_ = font;
  hostOf(peer_).remakeFont();
}

void UserControlHost::setFontUnderline(bool on) {
  if (on) font_.style |= PersistedFont::kUnderline;
  else font_.style &= static_cast<std::uint8_t>(~PersistedFont::kUnderline);
  // Only the underline bit has changed, but a GDI font cannot be altered once made, so a new one
  // is built.
  hostOf(peer_).remakeFont();
}

void UserControlHost::refresh() { update(); }

bool UserControlHost::enabledFlag() const { return ::IsWindowEnabled(peer_->hwnd) != FALSE; }

void UserControlHost::setTabStop(bool on) {
  const HWND h = peer_->hwnd;
  LONG_PTR style = ::GetWindowLongPtrW(h, GWL_STYLE);
  // The other style bits are kept; only the tab stop is switched.
  style = on ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
  ::SetWindowLongPtrW(h, GWL_STYLE, style);
}

void UserControlHost::setAccessKeys(const std::u16string& keys) {
  auto& p = hostOf(peer_);
  accessKeys_ = keys;
  win32::FormPeer* form = win32::formPeerOf(p.hwnd);
  // If the control has moved to another form since it registered, it leaves the old form's list
  // first, so that form no longer offers it keys.
  if (p.accessKeyForm && p.accessKeyForm != form) {
    auto& holders = p.accessKeyForm->accessKeyHolders;
    holders.erase(std::remove(holders.begin(), holders.end(), &p), holders.end());
    p.accessKeyForm = nullptr;
  }
  // A repeated call with new keys does not register the peer twice. Empty keys leave it
  // registered, but takeAccessKey then matches nothing.
  if (form && !p.accessKeyForm) {
    form->accessKeyHolders.push_back(&p);
    p.accessKeyForm = form;
  }
}

PersistedFont UserControlHost::ambientFont() const {
  if (ambientFont_) return *ambientFont_;
  // The controls' own font: 9 points of the window's face (an ASCII name).
  PersistedFont f;
  f.charset = PersistedFont::kDefaultCharset;
  f.weight = PersistedFont::kNormalWeight;
  f.sizeTenThousandths = kDefaultFontPoints * 10000;
  f.faceBytes = toUtf8(win32::defaultFace());
  return f;
}

void UserControlHost::setExtenderRect(double left, double top, double width, double height) {
  auto& p = hostOf(peer_);
  extLeft_ = left;
  extTop_ = top;
  extWidth_ = width;
  extHeight_ = height;
  const double u = p.unitsPerPixel();
  // Moving the window sends WM_SIZE and WM_MOVE during the call, and placing makes
  // syncExtenderFromGeometry ignore them. A left of 1507 thus stays 1507 although the window
  // stands at pixel 100.
  p.placing = true;
  setGeometry({toPixel(left / u), toPixel(top / u), std::max(0, toPixel(width / u)), std::max(0, toPixel(height / u))});
  p.placing = false;
  // The control draws at its new size now, shown or not.
  p.syncSurface();
  update();
}

bool UserControlHost::zOrder(int position) {
  // 0 brings the control to the front and 1 sends it to the back; other positions are refused.
  if (position != 0 && position != 1) return false;
  ::SetWindowPos(peer_->hwnd, position == 0 ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

std::optional<int> UserControlHost::containerScaleMode() const {
  const HWND parent = peer_ ? ::GetParent(peer_->hwnd) : nullptr;
  // Without a form as container there is no scale mode, and unitsPerPixel then falls back to
  // twips.
  if (!parent || !(::GetWindowLongPtrW(peer_->hwnd, GWL_STYLE) & WS_CHILD)) return std::nullopt;
  win32::FormPeer* form = win32::formPeerOf(parent);
  if (!form) return std::nullopt;
  return form->scaleMode;
}

bool UserControlHost::setContainerScaleMode(int mode) {
  const HWND parent = peer_ ? ::GetParent(peer_->hwnd) : nullptr;
  if (!parent || !(::GetWindowLongPtrW(peer_->hwnd, GWL_STYLE) & WS_CHILD)) return false;
  win32::FormPeer* form = win32::formPeerOf(parent);
  if (!form) return false;
  // The mode belongs to the form, so its other controls are measured by it too. Extender values
  // already stored are not converted here.
  form->scaleMode = mode;
  return true;
}

PixelPoint UserControlHost::cursorClientPos() const {
  ::POINT p{};
  ::GetCursorPos(&p);
  ::ScreenToClient(peer_->hwnd, &p);
  // The position may be negative or beyond the client area when the pointer is elsewhere.
  return {p.x, p.y};
}

void UserControlHost::messageBox(const std::u16string& text) {
  // The owner is the top-level window, which MessageBoxW disables until the box is closed; the
  // call does not return before that.
  const HWND owner = ::GetAncestor(peer_->hwnd, GA_ROOT);
  ::MessageBoxW(owner, win32::wide(text).c_str(), win32::wide(applicationTitle()).c_str(), MB_OK);
}

}  // namespace savepane
