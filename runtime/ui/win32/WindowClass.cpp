// One window class serves the forms, the custom controls and the notice
// strip; EDIT, BUTTON and COMBOBOX are the system's, subclassed as made.
#include "runtime/ui/win32/Backend.h"

#include <algorithm>
#include <mutex>

#include "runtime/ui/win32/WindowProcedure.h"
#include "runtime/ui/win32/WindowTable.h"

namespace savepane::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"SavepaneWindow";

void registerWindowClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance();
    wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kWindowClass;
    ::RegisterClassExW(&wc);
  });
}

// A child made inside a window not shown yet shows with it; one made inside
// a shown window waits for its own show(), as the controls expect.
DWORD childVisibility(DWORD style, HWND parent) {
  if ((style & WS_CHILD) && parent && parent != HWND_MESSAGE && !::IsWindowVisible(parent)) return style | WS_VISIBLE;
  return style;
}

HWND makeStandardWindow(StandardPeer* peer, const wchar_t* className, DWORD style, DWORD exStyle, HWND parent,
                        const PixelRect& place, const wchar_t* text, HFONT font) {
  static int nextId = 100;
  // A child needs a parent; a control made without a holder waits hidden in
  // the message-only window.
  const HWND h = ::CreateWindowExW(exStyle, className, text, style | WS_CHILD, place.left, place.top,
                                   std::max(0, place.width), std::max(0, place.height),
                                   parent ? parent : HWND_MESSAGE,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId++)), instance(), nullptr);
  if (!h) return nullptr;
  peer->hwnd = h;
  peer->originalProc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(h, GWLP_WNDPROC));
  setEntry(h, {peer, peer->originalProc});
  ::SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(standardProc));
  ::SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font : defaultGuiFont(layoutDpi())), FALSE);
  return h;
}

}  // namespace

HINSTANCE instance() { return ::GetModuleHandleW(nullptr); }

HWND createOwnWindow(ControlPeer* peer, DWORD style, DWORD exStyle, HWND parent, const wchar_t* title) {
  registerWindowClass();
  style = childVisibility(style, parent);
  return ::CreateWindowExW(exStyle, kWindowClass, title ? title : L"", style, 0, 0, 0, 0, parent, nullptr,
                           instance(), peer);
}

HWND createStandardWindow(StandardPeer* peer, const wchar_t* className, DWORD style, DWORD exStyle, HWND parent) {
  return makeStandardWindow(peer, className, childVisibility(style | WS_CHILD, parent), exStyle, parent, {}, L"",
                            nullptr);
}

HWND createStandardWindow(StandardPeer* peer, const wchar_t* className, DWORD style, DWORD exStyle, HWND parent,
                          const StandardLook& look) {
  style = look.visible ? style | WS_VISIBLE : style & ~static_cast<DWORD>(WS_VISIBLE);
  return makeStandardWindow(peer, className, style, exStyle, parent, look.place, look.text, look.font);
}

}  // namespace savepane::win32
