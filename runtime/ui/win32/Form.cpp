// The Win32 form: a top-level window with the fixed single border and the
// close box, its outer size in twips at its monitor's DPI, the lightweight
// controls painted on its client area, label clicks, shortcuts and the
// custom controls' access keys, dropped files and the close request.
#include "runtime/ui/win32/Backend.h"

#include <shellapi.h>

#include <algorithm>
#include <utility>
#include <filesystem>

#include "runtime/core/Convert.h"
#include "runtime/ui/DesignValues.h"
#include "runtime/ui/win32/Dpi.h"
#include "runtime/ui/win32/PictureDecoder.h"
#include "runtime/ui/win32/Wide.h"

namespace savepane {
namespace {

// There is no sizing frame and no minimise or maximise box. WS_CLIPCHILDREN keeps the form's own
// painting from covering its child windows.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

// The living forms, as pointers that own nothing: Form's constructor adds its peer and ~FormPeer
// takes it out. WM_CLOSE goes through the list to see whether a window is still shown.
std::vector<win32::FormPeer*>& forms() {
  static std::vector<win32::FormPeer*> all;
  return all;
}

// GetKeyState reports the keys as they were when the current message was generated, and a negative
// value means the key is down.
std::int16_t shiftState() {
  std::int16_t v = 0;
  if (::GetKeyState(VK_SHIFT) < 0) v |= kShiftMask;
  if (::GetKeyState(VK_CONTROL) < 0) v |= kCtrlMask;
  if (::GetKeyState(VK_MENU) < 0) v |= kAltMask;
  return v;
}

// A picture's pixels as an icon of the system.
HICON iconOf(const win32::DecodedPicture& picture, int size) {
  if (picture.width <= 0 || picture.height <= 0) return nullptr;
  BITMAPV5HEADER bi{};
  bi.bV5Size = sizeof bi;
  bi.bV5Width = size;
  bi.bV5Height = -size;
  bi.bV5Planes = 1;
  bi.bV5BitCount = 32;
  bi.bV5Compression = BI_BITFIELDS;
  bi.bV5RedMask = 0x00FF0000;
  bi.bV5GreenMask = 0x0000FF00;
  bi.bV5BlueMask = 0x000000FF;
  bi.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  ::HDC screen = ::GetDC(nullptr);
  HBITMAP colour =
      ::CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0);
  ::ReleaseDC(nullptr, screen);
  if (!colour) return nullptr;
  // Nearest-neighbour scaling to the icon's square.
  auto* out = static_cast<std::uint32_t*>(bits);
  // Each target pixel takes one source pixel by integer division: for a 32-pixel picture and a
  // size of 16, x = 5 reads column 10.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      out[y * size + x] = picture.argb[static_cast<std::size_t>(y * picture.height / size) * picture.width +
                                       x * picture.width / size];
  HBITMAP mask = ::CreateBitmap(size, size, 1, 1, nullptr);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colour;
  info.hbmMask = mask;
  // The system copies both bitmaps into the icon, so they are deleted right after, and the caller
  // owns only the icon.
  HICON icon = ::CreateIconIndirect(&info);
  ::DeleteObject(colour);
  ::DeleteObject(mask);
  return icon;
}

win32::DecodedPicture builtInPicture() {
  PixelImage icon = builtInIcon();
  return {icon.width, icon.height, std::move(icon.pixels)};
}

}  // namespace

namespace win32 {

FormPeer::~FormPeer() {
  auto& all = forms();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  if (hwnd && ::IsWindow(hwnd)) {
    ::SendMessageW(hwnd, WM_SETICON, ICON_BIG, 0);
    ::SendMessageW(hwnd, WM_SETICON, ICON_SMALL, 0);
  }
  if (icon) ::DestroyIcon(icon);
  if (smallIcon) ::DestroyIcon(smallIcon);
  if (retainedDc) {
    ::SelectObject(retainedDc, retainedInitial);
    ::DeleteDC(retainedDc);
  }
  if (retainedBitmap) ::DeleteObject(retainedBitmap);
}

void FormPeer::applyOuterSize() {
  if (!hwnd || !form()) return;
  // At the screen's DPI (Twips.h), as everything placed in the window is.
  const PixelSize outer = form()->outerSizePixels();
  ::SetWindowPos(hwnd, nullptr, 0, 0, outer.width, outer.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Paints the background and then the labels and pictures in list order, so later items cover
// earlier ones. `origin` is the client point that lands on the DC's (0, 0): with an origin of (40,
// 30), a label at x = 50 is drawn at x = 10. `area` is in the DC's own coordinates, which is why
// it is filled before the origin moves.
void FormPeer::paintSurface(::HDC dc, ::POINT origin, const ::RECT& area) {
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  HBRUSH faceBrush = ::GetSysColorBrush(COLOR_BTNFACE);
  ::FillRect(dc, &area, faceBrush);
  if (!form()) return;
  // One restore at the end undoes the moved origin, the font and the colours together, so the
  // caller's DC comes back as it was.
  const int saved = ::SaveDC(dc);
  ::SetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
  ::SelectObject(dc, defaultGuiFont(layoutDpi()));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
  for (const Form::SurfaceItem& item : form()->surfaceItems()) {
    if (item.label) {
      const LabelControl& l = *item.label;
      if (!l.visible || l.rect.isEmpty()) continue;
      ::RECT r{l.rect.left, l.rect.top, l.rect.left + l.rect.width, l.rect.top + l.rect.height};
      if (l.opaque) {
        ::SetBkColor(dc, face);
        ::FillRect(dc, &r, faceBrush);
      }
      const std::wstring text = wide(l.caption);
      ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_LEFT | DT_TOP | DT_WORDBREAK);
    } else {
      const ImageControl& im = *item.image;
      if (!im.visible || im.picture.isNull()) continue;
      // The picture passes through a surface of its own so that its transparent parts blend with
      // what is already painted below.
      DibSurface pic;
      if (!pic.resize(im.picture.width, im.picture.height)) continue;
      pic.drawPixels(0, 0, im.picture.width, im.picture.height, im.picture.pixels);
      // Pictures are cropped and not scaled: one 160 wide in a rectangle 100 wide shows its left
      // 100 columns.
      const int w = std::min(im.rect.width, im.picture.width), h = std::min(im.rect.height, im.picture.height);
      if (w > 0 && h > 0) pic.blitTo(reinterpret_cast<std::uintptr_t>(dc), im.rect.left, im.rect.top, 0, 0, w, h);
    }
  }
  ::RestoreDC(dc, saved);
}

::HDC FormPeer::retainedSurface() {
  ::RECT client{};
  ::GetClientRect(hwnd, &client);
  const int w = std::max(1L, client.right), h = std::max(1L, client.bottom);
  if (!retainedDc) {
    retainedDc = ::CreateCompatibleDC(nullptr);
    if (!retainedDc) return nullptr;
  }
  if (w != retainedWidth || h != retainedHeight) {
    ::HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
    ::ReleaseDC(nullptr, screen);
    if (!bitmap) return nullptr;
    ::HGDIOBJ previous = ::SelectObject(retainedDc, bitmap);
    if (retainedBitmap) ::DeleteObject(retainedBitmap);
    else retainedInitial = previous;
    retainedBitmap = bitmap;
    retainedWidth = w;
    retainedHeight = h;
    retainedStale = true;
  }
  if (retainedStale) {
    paintSurface(retainedDc, {0, 0}, {0, 0, w, h});
    retainedStale = false;
  }
  return retainedDc;
}

void FormPeer::copySurface(::HDC dc, ::POINT origin, const ::RECT& area) {
  ::HDC from = retainedSurface();
  if (!from) {
    paintSurface(dc, origin, area);
    return;
  }
  ::BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, from, origin.x + area.left,
           origin.y + area.top, SRCCOPY);
}

// Tries the shortcuts first, then offers the key to the access key holders, but only when Alt
// alone is held. True means that the key has been used up.
bool FormPeer::handleKey(const MSG& msg) {
  const auto key = static_cast<std::int16_t>(msg.wParam);
  const std::int16_t shift = shiftState();
  for (const Shortcut& s : shortcuts) {
    // The modifiers must match exactly, so a shortcut for Ctrl and a key does not run when Shift
    // is held too.
    if (s.keyCode == key && s.shift == shift && s.action) {
      const auto action = s.action;  // the action may add shortcuts
      action();
      return true;
    }
  }
  if (shift == kAltMask && msg.message == WM_SYSKEYDOWN) {
    for (HostPeer* host : accessKeyHolders)
      if (host->takeAccessKey(key)) return true;
  }
  return false;
}

bool FormPeer::handleMessage(UINT m, WPARAM w, LPARAM l, LRESULT* result) {
  switch (m) {
    case WM_ERASEBKGND:
      *result = 1;
      return true;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      ::HDC dc = ::BeginPaint(hwnd, &ps);
      // From the retained copy, so that labels never flicker.
      copySurface(dc, {0, 0}, ps.rcPaint);
      ::EndPaint(hwnd, &ps);
      *result = 0;
      return true;
    }
    case WM_SYSCOLORCHANGE:
      surfaceStale();
      return false;
    case WM_ACTIVATE:
      if (LOWORD(w) == WA_INACTIVE) {
        const HWND focus = ::GetFocus();
        if (focus && ::IsChild(hwnd, focus)) lastFocus = focus;
        return false;
      }
      // As a dialog does: the control that had the focus has it again.
      if (lastFocus && ::IsWindow(lastFocus) && ::IsChild(hwnd, lastFocus) && !HIWORD(w)) {
        ::SetFocus(lastFocus);
        *result = 0;
        return true;
      }
      return false;
    case WM_PRINTCLIENT: {
      // What the client area shows, into a context of the caller's.
      ::RECT client;
      ::GetClientRect(hwnd, &client);
      // Drawn afresh: a reader wants what the controls hold now.
      paintSurface(reinterpret_cast<::HDC>(w), {0, 0}, client);
      *result = 0;
      return true;
    }
    case WM_SETCURSOR: {
      if (LOWORD(l) != HTCLIENT || reinterpret_cast<HWND>(w) != hwnd || !form()) return false;
      ::POINT p;
      ::GetCursorPos(&p);
      ::ScreenToClient(hwnd, &p);
      const LabelControl* label = form()->labelAt({p.x, p.y});
      const bool help = label && label->mousePointer == kPointerArrowQuestion;
      ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(help ? IDC_HELP : IDC_ARROW)));
      *result = TRUE;
      return true;
    }
    case WM_LBUTTONDOWN:
      pressed = form() ? form()->labelAt({xOfLParam(l), yOfLParam(l)}) : nullptr;
      return false;
    case WM_LBUTTONUP: {
      const LabelControl* label = form() ? form()->labelAt({xOfLParam(l), yOfLParam(l)}) : nullptr;
      const LabelControl* wasPressed = std::exchange(pressed, nullptr);
      if (label && label == wasPressed) form()->onLabelClick(*label);
      *result = 0;
      return true;
    }
    case WM_CLOSE:
      if (!form() || form()->onCloseRequest()) {
        ::ShowWindow(hwnd, SW_HIDE);
        // The program ends with its last window, as it does elsewhere.
        const bool anyShown = std::any_of(forms().begin(), forms().end(),
                                          [](FormPeer* f) { return f->hwnd && ::IsWindowVisible(f->hwnd); });
        if (!anyShown) ::PostQuitMessage(0);
      }
      *result = 0;
      return true;
    case WM_QUERYENDSESSION:
      // The window may ask while the system waits; FALSE keeps the session.
      *result = !form() || form()->onSessionEnding() ? TRUE : FALSE;
      return true;
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HDROP>(w);
      std::optional<NativePath> path;
      const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < count && !path; ++i) {
        const UINT n = ::DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(n + 1, L'\0');
        ::DragQueryFileW(drop, i, name.data(), n + 1);
        name.resize(n);
        const DWORD attributes = ::GetFileAttributesW(name.c_str());
        if (!name.empty() && attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
          path = NativePath::fromNative(std::move(name));
      }
      ::DragFinish(drop);
      if (path && acceptFiles) {
        // The handler may ask a question; let the drag finish before it does.
        Form* f = form();
        const HWND self = hwnd;
        postTask([f, self, p = *path] {
          if (::IsWindow(self) && peerOfHwnd(self) && peerOfHwnd(self)->owner == f) f->onFileDropped(p);
        });
      }
      *result = 0;
      return true;
    }
    case WM_DPICHANGED:
      // The layout was made at the start-up DPI and is not made again: on a
      // monitor of another DPI the window keeps its pixels rather than
      // growing around controls that would not.
      *result = 0;
      return true;
    default: return false;
  }
}

}  // namespace win32

namespace {
// The cast holds because Form's constructor makes peer_ a FormPeer.
win32::FormPeer& formPeer(ControlPeer* p) { return *static_cast<win32::FormPeer*>(p); }
}  // namespace

// The order matters: creating a window already sends it messages, so the peer is set and listed
// before that, while the size and the icons need the window to exist.
Form::Form(Control* owner) : Control(owner) {
  auto* peer = new win32::FormPeer(this);
  peer_ = peer;
  forms().push_back(peer);
  win32::createOwnWindow(peer, kFormStyle, WS_EX_CONTROLPARENT, win32::hwndOf(owner), nullptr);
  peer->applyOuterSize();
  setBuiltInIcon();
}

Form::~Form() = default;

void Form::setOuterWidthTwips(double twips) {
  outerWidthTwips_ = twips;
  formPeer(peer_).applyOuterSize();
}

void Form::setOuterHeightTwips(double twips) {
  outerHeightTwips_ = twips;
  formPeer(peer_).applyOuterSize();
}

void Form::centreOnScreen() {
  const HWND h = peer_->hwnd;
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  // The call fails unless cbSize is set. Without monitor data the window stays where it is.
  if (!::GetMonitorInfoW(::MonitorFromWindow(h, MONITOR_DEFAULTTOPRIMARY), &mi)) return;
  const ::RECT avail = mi.rcWork;
  ::RECT outer;
  ::GetWindowRect(h, &outer);
  const int w = outer.right - outer.left, ht = outer.bottom - outer.top;
  // A window larger than the screen starts at its top-left, so that its
  // title bar can always be reached.
  const int x = std::max<int>(avail.left, avail.left + (avail.right - avail.left - w) / 2);
  // With a work area 1040 high, a window of 600 starts at 220; one of 1200 would start at -80 and
  // is held at 0.
  const int y = std::max<int>(avail.top, avail.top + (avail.bottom - avail.top - ht) / 2);
  ::SetWindowPos(h, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::u16string Form::caption() const {
  const int n = ::GetWindowTextLengthW(peer_->hwnd);
  // One more character than the text, for the terminating null; the count from the second call
  // then sets the real length.
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  const int got = ::GetWindowTextW(peer_->hwnd, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(std::max(0, got)));
  return win32::utf16(text);
}

void Form::setCaption(const std::u16string& caption) { ::SetWindowTextW(peer_->hwnd, win32::wide(caption).c_str()); }

namespace {
// The window gets the new icons before the old ones are destroyed, so it never refers to a dead
// handle. The peer owns both until the next change or its own end.
void setIcons(win32::FormPeer& peer, const win32::DecodedPicture& picture) {
  HICON big = iconOf(picture, ::GetSystemMetrics(SM_CXICON));
  HICON small = iconOf(picture, ::GetSystemMetrics(SM_CXSMICON));
  ::SendMessageW(peer.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  ::SendMessageW(peer.hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  if (peer.icon) ::DestroyIcon(peer.icon);
  if (peer.smallIcon) ::DestroyIcon(peer.smallIcon);
  peer.icon = big;
  peer.smallIcon = small;
}
}  // namespace

bool Form::setIcon(std::span<const std::uint8_t> data) {
  // Each failure returns before setIcons, so the icons shown so far stay.
  if (data.empty()) return false;
  const auto picture = win32::decodePicture(data, win32::layoutDpi());
  if (!picture || picture->width <= 0 || picture->height <= 0) return false;
  setIcons(formPeer(peer_), *picture);
  return true;
}

void Form::setBuiltInIcon() { setIcons(formPeer(peer_), builtInPicture()); }

void Form::surfaceChanged() {
  formPeer(peer_).surfaceStale();
  // The custom controls show the surface through their transparent parts,
  // so they paint again too. A hidden window paints whole when it shows.
  if (::IsWindowVisible(peer_->hwnd)) ::RedrawWindow(peer_->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void Form::setTabOrder(const std::vector<Control*>& order) {
  // Tab follows the windows' stacking order: each goes behind the one before.
  for (std::size_t i = 1; i < order.size(); ++i)
    ::SetWindowPos(order[i]->peer()->hwnd, order[i - 1]->peer()->hwnd, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form::addShortcut(std::int16_t keyCode, std::int16_t shift, std::function<void()> action) {
  // Added at the end, so when two shortcuts share the same keys, handleKey runs the earlier one.
  formPeer(peer_).shortcuts.push_back({keyCode, shift, std::move(action)});
}

void Form::setAcceptFileDrops(bool on) {
  // WM_DROPFILES tests this flag as well, so a drop still waiting when dropping is turned off is
  // ignored.
  formPeer(peer_).acceptFiles = on;
  ::DragAcceptFiles(peer_->hwnd, on ? TRUE : FALSE);
}

void Form::setSessionEndBlock(const std::u16string& reason) {
  win32::FormPeer& peer = formPeer(peer_);
  if (reason == peer.sessionEndBlock) return;
  if (!peer.sessionEndBlock.empty()) ::ShutdownBlockReasonDestroy(peer.hwnd);
  peer.sessionEndBlock = reason;
  // A system that does not take the reason still waits for the answer.
  if (!reason.empty()) ::ShutdownBlockReasonCreate(peer.hwnd, win32::wide(reason).c_str());
}

bool Form::close() {
  ::SendMessageW(peer_->hwnd, WM_CLOSE, 0, 0);
  // SendMessageW returns only after WM_CLOSE has been handled, so a window still visible here
  // means that the request was refused.
  return !::IsWindowVisible(peer_->hwnd);
}

}  // namespace savepane
