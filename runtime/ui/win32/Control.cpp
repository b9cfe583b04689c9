// Control's members on the peer's HWND, the one window class and procedure
// every window of ours shares, the handle calls and the application calls.
#include "runtime/ui/win32/Win32Peer.h"

#include <shellapi.h>

#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "runtime/core/AppPaths.h"
#include "runtime/core/Convert.h"
#include "runtime/ui/win32/Backend.h"
#include "runtime/ui/win32/Dpi.h"
#include "runtime/ui/win32/MessageLoop.h"
#include "runtime/ui/Twips.h"
#include "runtime/ui/win32/Wide.h"

namespace savepane {
namespace {

// Our windows, each with its peer and, for a standard control, the system
// class's procedure it was subclassed from. Kept in the process: a window
// property is a round trip to the window server under wine on every
// message, thousands of them at start-up. The class's procedure outlives
// the peer: a window being destroyed after its peer went still needs its
// class to clean up (a combo box its list). Any thread may ask, so a lock.
struct WindowEntry {
  ControlPeer* peer = nullptr;
  WNDPROC original = nullptr;
};
std::mutex windowsLock;
std::unordered_map<HWND, WindowEntry>& windows() {
  static std::unordered_map<HWND, WindowEntry> all;
  return all;
}

WindowEntry entryOf(HWND h) {
  std::lock_guard lock(windowsLock);
  const auto it = windows().find(h);
  return it == windows().end() ? WindowEntry{} : it->second;
}

void setEntry(HWND h, WindowEntry entry) {
  std::lock_guard lock(windowsLock);
  windows()[h] = entry;
}

void forgetWindow(HWND h) {
  std::lock_guard lock(windowsLock);
  windows().erase(h);
}

// The peer is going while its window may stay a moment longer.
void forgetPeer(HWND h) {
  std::lock_guard lock(windowsLock);
  const auto it = windows().find(h);
  if (it != windows().end()) it->second.peer = nullptr;
}

constexpr wchar_t kWindowClass[] = L"SavepaneWindow";
// A task for the message loop (postTask): its lParam is a std::function.
const UINT kTaskMessage = WM_APP + 1;

LRESULT CALLBACK windowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(l);
    if (auto* peer = static_cast<ControlPeer*>(cs->lpCreateParams)) {
      peer->hwnd = h;
      setEntry(h, {peer, nullptr});
    }
  }
  ControlPeer* peer = win32::peerOfHwnd(h);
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
        if (ControlPeer* child = win32::peerOfHwnd(reinterpret_cast<HWND>(l)))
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

// The subclass procedure of the standard controls: their peer first, then
// the system's class.
LRESULT CALLBACK standardProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  const WindowEntry entry = entryOf(h);
  if (!entry.original) return ::DefWindowProcW(h, m, w, l);
  auto* peer = static_cast<win32::StandardPeer*>(entry.peer);
  LRESULT result = 0;
  if (peer && peer->handleMessage(m, w, l, &result)) return result;
  if (m == WM_NCDESTROY) {
    forgetWindow(h);
    if (peer) peer->hwnd = nullptr;
  }
  return ::CallWindowProcW(entry.original, h, m, w, l);
}

}  // namespace

ControlPeer::~ControlPeer() {
  if (hwnd && ::IsWindow(hwnd)) {
    forgetPeer(hwnd);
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

HINSTANCE instance() { return ::GetModuleHandleW(nullptr); }

ControlPeer* peerOfHwnd(HWND hwnd) {
  if (!hwnd) return nullptr;
  return entryOf(hwnd).peer;
}

HWND hwndOf(const Control* control) { return control && control->peer() ? control->peer()->hwnd : nullptr; }

HWND parentHwndOf(const Control* holder) { return hwndOf(holder); }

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

HWND createOwnWindow(ControlPeer* peer, DWORD style, DWORD exStyle, HWND parent, const wchar_t* title) {
  registerWindowClass();
  style = childVisibility(style, parent);
  return ::CreateWindowExW(exStyle, kWindowClass, title ? title : L"", style, 0, 0, 0, 0, parent, nullptr,
                           instance(), peer);
}

namespace {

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

HWND createStandardWindow(StandardPeer* peer, const wchar_t* className, DWORD style, DWORD exStyle, HWND parent) {
  return makeStandardWindow(peer, className, childVisibility(style | WS_CHILD, parent), exStyle, parent, {}, L"",
                            nullptr);
}

HWND createStandardWindow(StandardPeer* peer, const wchar_t* className, DWORD style, DWORD exStyle, HWND parent,
                          const StandardLook& look) {
  style = look.visible ? style | WS_VISIBLE : style & ~static_cast<DWORD>(WS_VISIBLE);
  return makeStandardWindow(peer, className, style, exStyle, parent, look.place, look.text, look.font);
}

int dpiOf(HWND h) { return dpiOfWindow(reinterpret_cast<std::uintptr_t>(h)); }

int layoutDpi() { return static_cast<int>(std::lround(kTwipsPerInch / twipsPerScreenPixel())); }

const std::u16string& defaultFace() {
  static const std::u16string face = faceInstalled(u"Microsoft YaHei") ? u"Microsoft YaHei" : u"SimSun";
  return face;
}

HFONT defaultGuiFont(int dpi) {
  static std::deque<std::pair<int, HFONT>> fonts;
  for (const auto& [d, f] : fonts)
    if (d == dpi) return f;
  // The face payloads name and the system maps to its CJK face.
  LOGFONTW lf{};
  lf.lfHeight = -::MulDiv(9, dpi, 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  const std::wstring face = wide(defaultFace());
  wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  HFONT f = ::CreateFontIndirectW(&lf);
  if (!f) f = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  fonts.emplace_back(dpi, f);
  return f;
}

FormPeer* formPeerOf(HWND h) {
  // Up the parents as the process knows them: GetAncestor asks the server.
  while (h && (::GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
  return dynamic_cast<FormPeer*>(peerOfHwnd(h));
}

void runTask(LPARAM l) {
  std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(l));
  if (*task) (*task)();
}

UINT taskMessage() { return kTaskMessage; }

// A message the loop handles itself: tasks, shortcuts and access keys, Tab
// between the controls. True when it was used up.
bool preTranslate(MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN && msg.message != WM_CHAR &&
      msg.message != WM_SYSCHAR)
    return false;
  FormPeer* form = formPeerOf(msg.hwnd);
  if (!form) return false;
  if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && form->handleKey(msg)) return true;
  // A custom control wants its keys itself, Tab excepted.
  const bool toHost = dynamic_cast<HostPeer*>(peerOfHwnd(msg.hwnd)) != nullptr;
  if (toHost && (msg.wParam != VK_TAB || msg.message != WM_KEYDOWN)) return false;
  return ::IsDialogMessageW(form->hwnd, &msg) != FALSE;
}

int runMessageLoop() {
  MSG msg{};
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (preTranslate(msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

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

Control* controlOf(std::int32_t handle) {
  const HWND h = win32::hwndOfHandle(handle);
  if (!handle || !::IsWindow(h)) return nullptr;
  ControlPeer* peer = win32::peerOfHwnd(h);
  return peer ? peer->owner : nullptr;
}

// --- Application.h ---

std::optional<std::int32_t> activeWindowHandle() {
  const HWND active = ::GetActiveWindow();
  if (!active || !win32::peerOfHwnd(active)) return std::nullopt;
  return win32::handleOfHwnd(active);
}

std::int32_t moduleInstance() { return 0x00400000; }

std::u16string applicationTitle() { return fromUtf8(appBaseName()); }

void processPendingEvents() {
  MSG msg;
  bool quit = false;
  int quitCode = 0;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Not ours to take: the main loop still has to see it.
      quit = true;
      quitCode = static_cast<int>(msg.wParam);
      continue;
    }
    if (win32::preTranslate(msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  if (quit) ::PostQuitMessage(quitCode);
}

namespace {

// The window tasks are posted to: a message-only one, so that the loop of a
// modal dialog delivers them too.
struct TaskPeer : ControlPeer {
  TaskPeer() : ControlPeer(nullptr) {}
  bool handleMessage(UINT m, WPARAM, LPARAM l, LRESULT* result) override {
    if (m != win32::taskMessage()) return false;
    win32::runTask(l);
    *result = 0;
    return true;
  }
};

HWND taskWindow() {
  static TaskPeer* peer = [] {
    auto* p = new TaskPeer;
    win32::createOwnWindow(p, 0, 0, HWND_MESSAGE, nullptr);
    return p;
  }();
  return peer->hwnd;
}

}  // namespace

void postTask(std::function<void()> task) {
  auto* held = new std::function<void()>(std::move(task));
  if (!::PostMessageW(taskWindow(), win32::taskMessage(), 0, reinterpret_cast<LPARAM>(held))) delete held;
}

}  // namespace savepane
