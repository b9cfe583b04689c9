/*
 * Reports the active window and the program's title, drains the calling thread's message queue,
 * and posts closures to the task window.
 */
#include "runtime/ui/win32/Backend.h"

#include "runtime/core/AppPaths.h"
#include "runtime/core/Convert.h"
#include "runtime/ui/Application.h"
#include "runtime/ui/DesignValues.h"

namespace savepane {

std::optional<std::int32_t> activeWindowHandle() {
  const HWND active = ::GetActiveWindow();
  // An active window without a peer, such as a system message box, counts as none.
  if (!active || !win32::peerOfHwnd(active)) return std::nullopt;
  return win32::handleOfHwnd(active);
}

std::int32_t moduleInstance() { return kModuleInstance; }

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
  // Reposted only after the loop: inside it, the next peek would fetch the quit again, without
  // end.
  if (quit) ::PostQuitMessage(quitCode);
}

void postTask(std::function<void()> task) {
  auto* held = new std::function<void()>(std::move(task));
  // The message carries the bare pointer, so a failed post must free the closure here.
  if (!::PostMessageW(win32::taskWindow(), win32::taskMessage(), 0, reinterpret_cast<LPARAM>(held))) delete held;
}

}  // namespace savepane
