// The window tests' hands on Win32. A helper thread watches the test
// thread's active window: a file dialog there gets the queued path in its
// name box and its OK command, as typing the name and Return would give; a
// message box is read and its button clicked. Typing is the keyboard
// messages an edit box gets from real keys.
// Clicks are the mouse messages the control gets from a real click. The
// screenshots are the Qt run's.
#include "support/WindowHands.h"

#include <windows.h>

#include "runtime/ui/Application.h"
#include "support/WaitFor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace savepane::test {
namespace {

// The explorer-style dialog's file name box (a combo box).
constexpr int kFileNameBox = 0x047C;

std::wstring classOf(HWND w) {
  wchar_t name[32] = {};
  ::GetClassNameW(w, name, 32);
  return name;
}

std::u16string textOf(HWND w) {
  std::wstring t(static_cast<std::size_t>(::GetWindowTextLengthW(w)) + 1, L'\0');
  t.resize(static_cast<std::size_t>(::GetWindowTextW(w, t.data(), static_cast<int>(t.size()))));
  return std::u16string(t.begin(), t.end());
}

HWND hwndOf(Control& c) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(c.hwnd())); }

bool isDialog(HWND w) { return classOf(w) == L"#32770" && ::IsWindowVisible(w); }
bool isFileDialog(HWND w) { return isDialog(w) && ::GetDlgItem(w, kFileNameBox); }
bool isMessageBox(HWND w) { return isDialog(w) && !::GetDlgItem(w, kFileNameBox); }

// The test thread's active window, or null.
HWND activeWindowOf(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  return ::GetGUIThreadInfo(thread, &info) ? info.hwndActive : nullptr;
}

// What a message box shows: its texts, and its buttons left to right with
// their captions, access marks aside.
struct SeenBox {
  std::u16string text;
  std::vector<HWND> buttons;
  std::vector<std::u16string> captions;
};

SeenBox readBox(HWND box) {
  SeenBox seen;
  std::vector<std::pair<LONG, HWND>> buttons;
  for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const std::wstring kind = classOf(child);
    if (kind == L"Static" && ::GetWindowTextLengthW(child) > 0) {
      if (!seen.text.empty()) seen.text += u'\n';
      seen.text += textOf(child);
    }
    if (kind != L"Button" || !::IsWindowVisible(child)) continue;
    RECT place{};
    ::GetWindowRect(child, &place);
    buttons.emplace_back(place.left, child);
  }
  std::sort(buttons.begin(), buttons.end());
  for (const auto& [left, b] : buttons) {
    std::u16string caption = textOf(b);
    caption.erase(std::remove(caption.begin(), caption.end(), u'&'), caption.end());
    seen.buttons.push_back(b);
    seen.captions.push_back(std::move(caption));
  }
  return seen;
}

// The English caption a standard button has in the program's boxes.
std::u16string captionOf(StandardButton b) {
  switch (b) {
    case StandardButton::None: return {};
    case StandardButton::Ok: return u"OK";
    case StandardButton::Cancel: return u"Cancel";
    case StandardButton::Save: return u"Save";
    case StandardButton::Discard: return u"Don't Save";
  }
  return {};
}

// Each hand's state runs on a helper thread that watches the thread which
// made it, until the hand goes.
template <class State>
void startWatching(State& s) {
  s.thread = ::GetCurrentThreadId();
  s.worker = std::thread([&s] { s.run(); });
}

template <class State>
void stopWatching(State& s) {
  s.stop = true;
  s.worker.join();
}

// What `read` gives of a state the helper thread writes.
template <class State, class Read>
auto underLock(const State& s, Read read) {
  std::lock_guard<std::mutex> hold(s.lock);
  return read();
}

}  // namespace

// What every hand's state holds: the thread it watches, its helper thread
// and the lock over what the helper writes.
struct HandWatch {
  DWORD thread = 0;
  mutable std::mutex lock;
  std::atomic<bool> stop{false};
  std::thread worker;

  // Waits for the watched thread's next active window that `wanted` takes,
  // other than `last` while that is still closing; null once stopped.
  template <class Wanted>
  HWND next(HWND last, Wanted wanted) const {
    while (!stop) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      HWND w = activeWindowOf(thread);
      if (w && wanted(w) && !(w == last && ::IsWindow(w))) return w;
    }
    return nullptr;
  }
};

struct FileDialogAnswers::State : HandWatch {
  std::deque<std::filesystem::path> answers;
  int seen = 0;
  int unexpected = 0;

  void run() {
    HWND answered = nullptr;
    while (HWND dialog = next(answered, isFileDialog)) {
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
  state_->answers = std::move(answers);
  startWatching(*state_);
}

FileDialogAnswers::~FileDialogAnswers() { stopWatching(*state_); }

int FileDialogAnswers::seen() const {
  return underLock(*state_, [this] { return state_->seen; });
}

int FileDialogAnswers::unexpected() const {
  return underLock(*state_, [this] { return state_->unexpected; });
}

struct MessageBoxAnswer::State : HandWatch {
  std::u16string button;
  bool done = false;
  std::u16string text;
  std::vector<std::u16string> captions;

  void run() {
    HWND box = next(nullptr, isMessageBox);
    if (!box) return;
    const SeenBox seen = readBox(box);
    HWND chosen = nullptr;
    for (std::size_t i = 0; i < seen.captions.size(); ++i)
      if (seen.captions[i] == button) chosen = seen.buttons[i];
    {
      std::lock_guard<std::mutex> hold(lock);
      done = true;
      text = seen.text;
      captions = seen.captions;
    }
    if (chosen) ::PostMessageW(chosen, BM_CLICK, 0, 0);
    else ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
  }
};

MessageBoxAnswer::MessageBoxAnswer(std::u16string button, const char*) : state_(std::make_unique<State>()) {
  state_->button = std::move(button);
  startWatching(*state_);
}

MessageBoxAnswer::~MessageBoxAnswer() { stopWatching(*state_); }

bool MessageBoxAnswer::seen() const {
  return underLock(*state_, [this] { return state_->done; });
}

std::u16string MessageBoxAnswer::text() const {
  return underLock(*state_, [this] { return state_->text; });
}

std::vector<std::u16string> MessageBoxAnswer::captions() const {
  return underLock(*state_, [this] { return state_->captions; });
}

struct MessageBoxAnswers::State : HandWatch {
  std::deque<StandardButton> answers;
  std::vector<std::u16string> texts;
  int unexpected = 0;

  void run() {
    HWND answered = nullptr;
    while (HWND box = next(answered, isMessageBox)) {
      answered = box;
      const SeenBox seen = readBox(box);
      std::u16string want = u"Cancel";
      {
        std::lock_guard<std::mutex> hold(lock);
        texts.push_back(seen.text);
        if (answers.empty()) ++unexpected;
        else want = captionOf(answers.front()), answers.pop_front();
      }
      HWND chosen = nullptr;
      for (std::size_t i = 0; i < seen.captions.size(); ++i)
        if (seen.captions[i] == want) chosen = seen.buttons[i];
      if (chosen) ::PostMessageW(chosen, BM_CLICK, 0, 0);
      else ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    }
  }
};

MessageBoxAnswers::MessageBoxAnswers(std::deque<StandardButton> answers) : state_(std::make_unique<State>()) {
  state_->answers = std::move(answers);
  startWatching(*state_);
}

MessageBoxAnswers::~MessageBoxAnswers() { stopWatching(*state_); }

int MessageBoxAnswers::seen() const {
  return underLock(*state_, [this] { return static_cast<int>(state_->texts.size()); });
}

std::vector<std::u16string> MessageBoxAnswers::texts() const {
  return underLock(*state_, [this] { return state_->texts; });
}

int MessageBoxAnswers::unexpected() const {
  return underLock(*state_, [this] { return state_->unexpected; });
}

void typeInto(EditBox& box, const std::u16string& text) {
  const HWND h = hwndOf(box);
  ::SetFocus(h);
  ::SendMessageW(h, EM_SETSEL, 0, -1);
  ::SendMessageW(h, WM_KEYDOWN, VK_DELETE, 0x01530001);
  ::SendMessageW(h, WM_KEYUP, VK_DELETE, 0xC1530001);
  for (char16_t c : text) ::SendMessageW(h, WM_CHAR, c, 1);
}

namespace {

// Posts the press and release through the thread's own queue, so that the
// window's shortcuts and dialog keys see them as they see real ones, with
// the modifier held in the thread's key state meanwhile.
void pressOn(HWND h, Key key, Held held) {
  const int modifier = held == Held::Ctrl ? VK_CONTROL : held == Held::Shift ? VK_SHIFT : held == Held::Alt ? VK_MENU : 0;
  BYTE state[256] = {};
  ::GetKeyboardState(state);
  const BYTE was = modifier ? state[modifier] : 0;
  if (modifier) {
    state[modifier] |= 0x80;
    ::SetKeyboardState(state);
  }
  const auto vk = static_cast<WPARAM>(key);
  LPARAM bits = static_cast<LPARAM>(::MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC)) << 16 | 1;
  // With Alt held the keys come as system keys, marked as Alt's.
  const UINT down = held == Held::Alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
  const UINT up = held == Held::Alt ? WM_SYSKEYUP : WM_KEYUP;
  if (held == Held::Alt) bits |= LPARAM{1} << 29;
  ::PostMessageW(h, down, vk, bits);
  ::PostMessageW(h, up, vk, bits | static_cast<LPARAM>(0xC0000000u));
  processPendingEvents();
  if (modifier) {
    ::GetKeyboardState(state);
    state[modifier] = was;
    ::SetKeyboardState(state);
  }
}

}  // namespace

bool activate(Form& window) {
  const HWND h = hwndOf(window);
  ::SetForegroundWindow(h);
  ::SetActiveWindow(h);
  return waitFor([h] { return ::GetActiveWindow() == h; });
}

void pressKey(Control& target, Key key, Held held) { pressOn(hwndOf(target), key, held); }

void pressKeyInFocus(Key key, Held held) { pressOn(::GetFocus(), key, held); }

bool hasKeyboardFocus(const Control& control) {
  return ::GetFocus() == reinterpret_cast<HWND>(static_cast<std::intptr_t>(control.hwnd()));
}

void typeKeys(Control& target, const std::u16string& text) {
  for (char16_t c : text) ::PostMessageW(hwndOf(target), WM_CHAR, c, 1);
  processPendingEvents();
}

std::u16string selectedText(EditBox& box) {
  DWORD from = 0, to = 0;
  ::SendMessageW(hwndOf(box), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  const std::u16string text = box.text();
  return from < to && to <= text.size() ? text.substr(from, to - from) : std::u16string();
}

void clickAtCentre(Control& control) {
  const HWND h = hwndOf(control);
  RECT r{};
  ::GetClientRect(h, &r);
  const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
  ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::SendMessageW(h, WM_LBUTTONUP, 0, at);
}

void saveShot(Control&, const char*) {}

}  // namespace savepane::test
