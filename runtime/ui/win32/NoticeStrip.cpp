// The notice strip: a child window of our class along the window's foot,
// its wrapped text on pale green, hidden again by a timer.
#include "runtime/ui/win32/Backend.h"

#include "runtime/ui/DesignValues.h"
#include "runtime/ui/Timer.h"
#include "runtime/ui/win32/Wide.h"

namespace savepane {

struct NoticePeer : ControlPeer {
  explicit NoticePeer(NoticeStrip* strip) : ControlPeer(strip) {
    timer.setSingleShot(true);
    timer.setOnTimeout([this] {
      if (hwnd) ::ShowWindow(hwnd, SW_HIDE);
    });
  }

  bool handleMessage(UINT m, WPARAM, LPARAM, LRESULT* result) override {
    if (m == WM_ERASEBKGND) {
      *result = 1;
      return true;
    }
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    ::HDC dc = ::BeginPaint(hwnd, &ps);
    ::RECT r;
    ::GetClientRect(hwnd, &r);
    HBRUSH brush = ::CreateSolidBrush(kNoticeStripColour);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
    ::InflateRect(&r, -kNoticeMarginX, -kNoticeMarginY);
    ::SelectObject(dc, win32::defaultGuiFont(win32::layoutDpi()));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, kNoticeTextColour);
    const std::wstring t = win32::wide(text);
    ::DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &r, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    ::EndPaint(hwnd, &ps);
    *result = 0;
    return true;
  }

  std::u16string text;
  Timer timer;
};

NoticeStrip::NoticeStrip(Form* window) : Control(window) {
  auto* peer = new NoticePeer(this);
  peer_ = peer;
  win32::createOwnWindow(peer, WS_CHILD | WS_CLIPSIBLINGS, 0, win32::parentHwndOf(window), nullptr);
  // Hidden until a notice comes, whether or not its window was shown.
  ::ShowWindow(peer->hwnd, SW_HIDE);
}

NoticeStrip::~NoticeStrip() = default;

void NoticeStrip::showNotice(const std::u16string& text, int milliseconds) {
  auto& p = *static_cast<NoticePeer*>(peer_);
  p.text = text;
  const HWND parent = ::GetParent(p.hwnd);
  ::RECT client{};
  ::GetClientRect(parent, &client);
  // As high as the wrapped text needs at the window's width.
  ::HDC dc = ::GetDC(p.hwnd);
  ::SelectObject(dc, win32::defaultGuiFont(win32::layoutDpi()));
  ::RECT measure{0, 0, std::max<LONG>(1, client.right - 2 * kNoticeMarginX), 0};
  const std::wstring t = win32::wide(text);
  ::DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &measure, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  ::ReleaseDC(p.hwnd, dc);
  const int h = measure.bottom + 2 * kNoticeMarginY;
  ::SetWindowPos(p.hwnd, HWND_TOP, 0, client.bottom - h, client.right, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ::InvalidateRect(p.hwnd, nullptr, FALSE);
  p.timer.start(milliseconds);
}

std::u16string NoticeStrip::text() const { return static_cast<NoticePeer*>(peer_)->text; }

}  // namespace savepane
