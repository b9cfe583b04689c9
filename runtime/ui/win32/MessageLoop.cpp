// The message loop, what it does before translating (shortcuts, access
// keys, Tab), and the tasks posted to it.
#include "runtime/ui/win32/MessageLoop.h"

#include <functional>
#include <memory>

#include "runtime/ui/win32/Backend.h"

namespace savepane::win32 {
namespace {

// A task for the message loop (postTask): its lParam is a std::function.
const UINT kTaskMessage = WM_APP + 1;

// The window tasks are posted to: a message-only one, so that the loop of a
// modal dialog delivers them too.
struct TaskPeer : ControlPeer {
  TaskPeer() : ControlPeer(nullptr) {}
  bool handleMessage(UINT m, WPARAM, LPARAM l, LRESULT* result) override {
    if (m != taskMessage()) return false;
    runTask(l);
    *result = 0;
    return true;
  }
};

}  // namespace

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

HWND taskWindow() {
  static TaskPeer* peer = [] {
    auto* p = new TaskPeer;
    createOwnWindow(p, 0, 0, HWND_MESSAGE, nullptr);
    return p;
  }();
  return peer->hwnd;
}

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

}  // namespace savepane::win32
