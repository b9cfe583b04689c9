#pragma once
// A hand for the system's message boxes in tests: a helper thread finds the
// box once it is the test thread's active window, reads its texts and
// buttons, and answers it with the button's own messages (or Escape).
#include "runtime/ui/win32/Win32Peer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace savepane::test {

struct SeenButton {
  std::u16string caption;
  ::RECT place{};
  bool isDefault = false;
  int textWidth = 0;
};

struct Seen {
  bool found = false;
  std::vector<SeenButton> buttons;  // left to right
  std::u16string text;              // every static text, one after another
  HWND owner = nullptr;
  bool ownerEnabled = true;
  ::RECT client{};
};

enum class Act { Click, Escape };

inline std::u16string textOf(HWND w) {
  std::wstring t(static_cast<std::size_t>(::GetWindowTextLengthW(w)) + 1, L'\0');
  t.resize(static_cast<std::size_t>(::GetWindowTextW(w, t.data(), static_cast<int>(t.size()))));
  return std::u16string(t.begin(), t.end());
}

inline std::wstring classOf(HWND w) {
  wchar_t name[32] = {};
  ::GetClassNameW(w, name, 32);
  return name;
}

// Waits for a box whose title holds `title` to be this thread's active window, reads it, then
// clicks the button captioned `click` or presses Escape. `whileUp` runs on the hand's thread
// once the box is up, before the answer, while the test's thread waits in the box.
class BoxHand {
 public:
  BoxHand(std::u16string title, Act act, std::u16string click = {}, std::function<void()> whileUp = {})
      : title_(std::move(title)), act_(act), click_(std::move(click)), whileUp_(std::move(whileUp)),
        thread_(::GetCurrentThreadId()), worker_([this] { run(); }) {}
  ~BoxHand() { finish(); }
  const Seen& seen() {
    finish();
    return seen_;
  }
  // Stops waiting for a box that has not come.
  void stop() { stopped_ = true; }

 private:
  void finish() {
    if (worker_.joinable()) worker_.join();
  }

  HWND findBox() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!::GetGUIThreadInfo(thread_, &info) || !info.hwndActive) return nullptr;
    HWND box = info.hwndActive;
    return classOf(box) == L"#32770" && textOf(box).find(title_) != std::u16string::npos && ::IsWindowVisible(box)
               ? box
               : nullptr;
  }

  void run() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    HWND box = nullptr;
    while (!(box = findBox())) {
      if (stopped_ || std::chrono::steady_clock::now() > deadline) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    seen_.found = true;
    if (whileUp_) whileUp_();
    seen_.owner = ::GetWindow(box, GW_OWNER);
    seen_.ownerEnabled = seen_.owner && ::IsWindowEnabled(seen_.owner);
    ::GetClientRect(box, &seen_.client);
    std::vector<std::pair<SeenButton, HWND>> buttons;
    ::HDC dc = ::GetDC(nullptr);
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (classOf(child) == L"Static") seen_.text += textOf(child);
      if (classOf(child) != L"Button") continue;
      SeenButton b;
      b.caption = textOf(child);
      ::GetWindowRect(child, &b.place);
      ::MapWindowPoints(nullptr, box, reinterpret_cast<::POINT*>(&b.place), 2);
      b.isDefault = (::GetWindowLongW(child, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
      const ::HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<::HGDIOBJ>(::SendMessageW(child, WM_GETFONT, 0, 0)));
      ::RECT extent{};
      const std::wstring w(b.caption.begin(), b.caption.end());
      ::DrawTextW(dc, w.c_str(), static_cast<int>(w.size()), &extent, DT_CALCRECT | DT_SINGLELINE);
      ::SelectObject(dc, old);
      b.textWidth = extent.right - extent.left;
      buttons.emplace_back(b, child);
    }
    ::ReleaseDC(nullptr, dc);
    std::sort(buttons.begin(), buttons.end(),
              [](const auto& a, const auto& b) { return a.first.place.left < b.first.place.left; });
    for (const auto& [b, w] : buttons) seen_.buttons.push_back(b);

    if (act_ == Act::Click) {
      for (const auto& [b, w] : buttons)
        if (b.caption == click_) ::PostMessageW(w, BM_CLICK, 0, 0);
    } else {
      GUITHREADINFO info{};
      info.cbSize = sizeof(info);
      ::GetGUIThreadInfo(thread_, &info);
      HWND target = info.hwndFocus ? info.hwndFocus : box;
      ::PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 1);
      ::PostMessageW(target, WM_KEYUP, VK_ESCAPE, 0xC0000001);
    }
  }

  std::u16string title_;
  Act act_;
  std::u16string click_;
  std::function<void()> whileUp_;
  DWORD thread_;
  Seen seen_;
  std::atomic<bool> stopped_{false};
  std::thread worker_;
};

}  // namespace savepane::test
