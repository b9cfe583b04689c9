// The window tests' hands on Win32. A helper thread watches the test
// thread's active window: a file dialog there gets the queued path in its
// name box and its OK command, as typing the name and Return would give.
// Clicks are the mouse messages the control gets from a real click. The
// screenshots are the Qt run's.
#include "support/WindowHands.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace savepane::test {
namespace {

// The explorer-style dialog's file name box (a combo box).
constexpr int kFileNameBox = 0x047C;

bool isFileDialog(HWND w) {
  wchar_t name[32] = {};
  ::GetClassNameW(w, name, 32);
  return std::wstring(name) == L"#32770" && ::IsWindowVisible(w) && ::GetDlgItem(w, kFileNameBox);
}

}  // namespace

struct FileDialogAnswers::State {
  DWORD thread = 0;
  std::mutex lock;
  std::deque<std::filesystem::path> answers;
  int seen = 0;
  int unexpected = 0;
  std::atomic<bool> done{false};
  std::thread worker;

  void run() {
    HWND answered = nullptr;
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      GUITHREADINFO info{};
      info.cbSize = sizeof(info);
      if (!::GetGUIThreadInfo(thread, &info) || !info.hwndActive) continue;
      HWND dialog = info.hwndActive;
      // One answer per dialog: the one answered may still be closing.
      if (dialog == answered && ::IsWindow(dialog)) continue;
      if (!isFileDialog(dialog)) continue;
      answered = dialog;
      std::filesystem::path path;
      {
        std::lock_guard<std::mutex> hold(lock);
        ++seen;
        if (answers.empty()) ++unexpected;
        else path = answers.front(), answers.pop_front();
      }
      if (path.empty()) {
        ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        continue;
      }
      ::SetDlgItemTextW(dialog, kFileNameBox, path.wstring().c_str());
      ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }
  }
};

FileDialogAnswers::FileDialogAnswers(std::deque<std::filesystem::path> answers) : state_(std::make_unique<State>()) {
  state_->thread = ::GetCurrentThreadId();
  state_->answers = std::move(answers);
  state_->worker = std::thread([s = state_.get()] { s->run(); });
}

FileDialogAnswers::~FileDialogAnswers() {
  state_->done = true;
  state_->worker.join();
}

int FileDialogAnswers::seen() const {
  std::lock_guard<std::mutex> hold(state_->lock);
  return state_->seen;
}

int FileDialogAnswers::unexpected() const {
  std::lock_guard<std::mutex> hold(state_->lock);
  return state_->unexpected;
}

void clickAtCentre(Control& control) {
  const HWND h = reinterpret_cast<HWND>(static_cast<std::intptr_t>(control.hwnd()));
  RECT r{};
  ::GetClientRect(h, &r);
  const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
  ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::SendMessageW(h, WM_LBUTTONUP, 0, at);
}

void saveShot(Control&, const char*) {}

}  // namespace savepane::test
