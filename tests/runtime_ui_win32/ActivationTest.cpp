// What needs the activation of the shared screen: shown windows taking
// and giving back the focus, the close request of a shown window, and real
// keyboard input, which goes to the active window. These run alone.
#include "runtime/ui/win32/Win32Peer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "controls/flat_button/FlatButton.h"
#include "payload/PayloadWriter.h"
#include "runtime/core/Convert.h"
#include "runtime_ui_win32/WindowPixels.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"
#include "window/MainWindow.h"

namespace savepane {
namespace {

HWND hwndOf(const Control& c) { return win32::hwndOfHandle(c.hwnd()); }

TEST(Win32FormTest, CaptionRoundTripsInUtf16AndCloseAsksTheWindow) {
  struct Asking : Form {
    bool answer = false;
    int asked = 0;
    bool onCloseRequest() override {
      ++asked;
      return answer;
    }
  } form;
  const std::u16string caption = u"星落传说 \U0001F320 editor";
  form.setCaption(caption);
  EXPECT_EQ(form.caption(), caption);
  form.show();
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  form.answer = true;
  EXPECT_TRUE(form.close());
  EXPECT_EQ(form.asked, 2);
  EXPECT_FALSE(form.isVisible());
  // The last window closing ends the loop; this test's loop goes on.
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
}

// Records the keys that reach a custom control.
class Recorder : public UserControlHost {
 public:
  using UserControlHost::UserControlHost;
  std::vector<std::string> events;
  void onAccessKeyPress(char16_t c) override { events.push_back("key" + std::string(1, static_cast<char>(c))); }
  bool onKeyDown(std::int16_t code, std::int16_t) override {
    events.push_back("keydown" + std::to_string(code));
    return code == kKeySpace;
  }
};

// A key nobody uses, sent after the real ones: once the loop has taken its
// release, every key before it has been handled. The hook hides it from
// the windows.
constexpr WORD kSentinelKey = VK_F24;
bool sentinelReleased = false;

LRESULT CALLBACK watchSentinel(int code, WPARAM w, LPARAM l) {
  auto* msg = reinterpret_cast<MSG*>(l);
  if (code == HC_ACTION && w == PM_REMOVE && msg->wParam == kSentinelKey &&
      (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP)) {
    if (msg->message == WM_KEYUP) sentinelReleased = true;
    msg->message = WM_NULL;
  }
  return ::CallNextHookEx(nullptr, code, w, l);
}

INPUT keyInput(WORD key, bool up) {
  INPUT i{};
  i.type = INPUT_KEYBOARD;
  i.ki.wVk = key;
  i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return i;
}

// Presses the keys together, releases them in the opposite order, and waits
// until the loop has handled them all.
void press(std::initializer_list<WORD> keys) {
  std::vector<INPUT> in;
  for (WORD k : keys) in.push_back(keyInput(k, false));
  for (auto it = keys.end(); it != keys.begin();) in.push_back(keyInput(*--it, true));
  in.push_back(keyInput(kSentinelKey, false));
  in.push_back(keyInput(kSentinelKey, true));
  sentinelReleased = false;
  const HHOOK hook = ::SetWindowsHookExW(WH_GETMESSAGE, watchSentinel, nullptr, ::GetCurrentThreadId());
  ::SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
  EXPECT_TRUE(test::waitFor([] { return sentinelReleased; })) << "the keys never arrived";
  ::UnhookWindowsHookEx(hook);
}

TEST(Win32KeyboardTest, ShortcutsAccessKeysAndAControlsOwnKeysGoWhereTheyBelong) {
  Form form;
  form.setOuterWidthTwips(6000);
  form.setOuterHeightTwips(4000);
  auto* edit = new EditBox(&form);
  edit->setGeometry({10, 10, 100, 22});
  auto* c = new Recorder(&form);
  c->setGeometry({10, 40, 60, 22});
  c->setTabStop(true);
  c->setAccessKeys(u"o");
  int saves = 0;
  form.addShortcut('S', kCtrlMask, [&] { ++saves; });
  form.show();
  ::SetForegroundWindow(hwndOf(form));
  edit->setFocus();
  processPendingEvents();
  if (!edit->hasFocus()) GTEST_SKIP() << "the window did not get the keyboard focus";

  press({VK_CONTROL, 'S'});
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(edit->text(), u"");  // the shortcut's key never reaches the box
  press({'S'});
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(edit->text(), u"s");

  press({VK_MENU, 'O'});
  EXPECT_EQ(c->events, std::vector<std::string>{"keyo"});
  c->setEnabled(false);
  press({VK_MENU, 'O'});
  EXPECT_EQ(c->events, std::vector<std::string>{"keyo"});  // taken, but a disabled control does nothing
  c->setEnabled(true);

  // Tab goes on to the custom control, whose keys are its own.
  press({VK_TAB});
  ASSERT_TRUE(c->hasFocus());
  c->events.clear();
  press({VK_SPACE});
  press({'Q'});
  EXPECT_EQ(c->events, (std::vector<std::string>{"keydown32", "keydown81"}));
  form.hide();
}

TEST(Win32FocusTest, FocusGivenBeforeTheShowWaitsForItAndComesBackWithTheWindow) {
  Form form;
  form.setOuterWidthTwips(4500);
  form.setOuterHeightTwips(3000);
  auto* first = new EditBox(&form);
  first->setGeometry({10, 10, 80, 22});
  auto* second = new EditBox(&form);
  second->setGeometry({10, 40, 80, 22});
  second->setFocus();
  // A hidden window taking the focus would be the active one, unseen.
  EXPECT_NE(::GetActiveWindow(), hwndOf(form));
  EXPECT_FALSE(second->hasFocus());
  form.show();
  processPendingEvents();
  EXPECT_EQ(::GetActiveWindow(), hwndOf(form));
  EXPECT_TRUE(second->hasFocus());

  {
    Form other;
    other.show();
    processPendingEvents();
    EXPECT_EQ(::GetActiveWindow(), hwndOf(other));
    EXPECT_FALSE(second->hasFocus());
    ::SetActiveWindow(hwndOf(form));
    processPendingEvents();
    EXPECT_TRUE(second->hasFocus());
    other.hide();
  }
  form.hide();
}

// Two fields, a toggle, the record selector and two buttons, each its own
// row; with `tabOrder` as the TabOrder when not empty.
PropertyBagContents tabLayout(const std::string& tabOrder) {
  PropertyBagContents bag;
  const auto text = [&](const std::string& key, const std::string& value) {
    bag.write(std::string_view(key), RawValue::text(fromUtf8(value)));
  };
  text("Caption", "Tabs");
  bag.write("FormWidth", RawValue::single(6000.0f));
  bag.write("FormHeight", RawValue::single(4500.0f));
  if (!tabOrder.empty()) text("TabOrder", tabOrder);
  for (int n = 1; n <= 2; ++n) {
    const std::string s = std::to_string(n);
    text("TextTop" + s, std::to_string(240 + 420 * (n - 1)));
    text("TextLeft" + s, "240");
    text("TextWidth" + s, "975");
    text("TextHeight" + s, "270");
    text("TextAddr" + s, s);
    text("TextT" + s, "0");
    text("CommandCaption" + s, n == 1 ? "&Open" : "&Save");
    text("CommandTop" + s, "2400");
    text("CommandLeft" + s, n == 1 ? "240" : "1800");
    text("CommandWidth" + s, "1215");
    text("CommandHeight" + s, "375");
    text("CommandChooseType" + s, std::to_string(n - 1));
  }
  text("CheckCaption1", "Max");
  text("CheckTop1", "1080");
  text("CheckLeft1", "240");
  text("CheckWidth1", "1200");
  text("CheckHeight1", "255");
  text("CheckAddr1", "3");
  text("ComboTop", "1560");
  text("ComboLeft", "240");
  text("ComboWidth", "1455");
  text("ComboT", "4");
  text("ComboU", "2");
  text("ComboItem0", "One");
  text("ComboItem1", "Two");
  return bag;
}

// Tab with the real keyboard through the main window's controls: in the
// payload's TabOrder, and without one fields, selector, toggles, buttons.
TEST(Win32FocusTest, TabRunsThroughTheMainWindowInItsTabOrder) {
  const struct {
    const char* tabOrder;
    std::vector<int> expected;  // 0, 1 fields; 2 toggle; 3 selector; 4, 5 buttons
  } cases[] = {
      {"", {0, 1, 3, 2, 4, 5, 0}},
      {"Check1 Combo Text2 Command2 Text1 Command1", {2, 3, 1, 5, 0, 4, 2}},
      // Left out or no control's: the rest follows in the default order.
      {"Combo Text9 Label1", {3, 0, 1, 2, 4, 5, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tabOrder);
    test::TempDir dir;
    const auto image = dir / "editor.exe";
    test::writeFile(image, appendPayload(std::vector<std::uint8_t>(256, 0x90), tabLayout(c.tabOrder).encode()));
    MainWindow w;
    ASSERT_EQ(w.load(image), MainWindow::PayloadStatus::Attached);
    w.show();
    ::SetForegroundWindow(hwndOf(w));
    processPendingEvents();
    const std::vector<Control*> controls{w.field(1), w.field(2), w.toggle(1), w.selector(), w.button(1), w.button(2)};
    const auto focused = [&] {
      for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i]->hasFocus()) return static_cast<int>(i);
      return -1;
    };
    std::vector<int> seen{focused()};
    while (seen.size() < c.expected.size()) {
      press({VK_TAB});
      seen.push_back(focused());
    }
    EXPECT_EQ(seen, c.expected);
    w.hide();
  }
}

// The flat button's focus ring as its window shows it: the dots are the
// unfocused face inverted, and nothing else changes.
TEST(Win32FocusTest, AFocusedFlatButtonShowsItsDottedRingOnTheWindow) {
  Form form;
  form.setOuterWidthTwips(4500);
  form.setOuterHeightTwips(3000);
  auto* edit = new EditBox(&form);
  edit->setGeometry({10, 60, 80, 22});
  auto* button = new FlatButton(&form);
  ASSERT_TRUE(button->load(PropertyBagContents{}));
  button->setAmbientUserMode(true);
  button->setCaption(u"OPEN");
  button->setGeometry({10, 10, 80, 28});
  edit->setFocus();
  form.show();
  processPendingEvents();
  if (!edit->hasFocus()) GTEST_SKIP() << "the window did not get the keyboard focus";
  const int w = button->width(), h = button->height();
  const auto unfocused = test::clientPixels(hwndOf(*button), w, h);

  button->setFocus();
  processPendingEvents();
  ASSERT_TRUE(button->hasFocus());
  const auto focused = test::clientPixels(hwndOf(*button), w, h);
  const int l = FlatButton::kFocusInset, t = l, r = w - 1 - l, b = h - 1 - t;
  std::set<std::pair<int, int>> dots;
  for (int x = l; x <= r; ++x)
    for (int y : {t, b})
      if ((x + y) % 2 == 0) dots.insert({x, y});
  for (int y = t; y <= b; ++y)
    for (int x : {l, r})
      if ((x + y) % 2 == 0) dots.insert({x, y});
  int changed = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      const bool dot = dots.count({x, y}) != 0;
      const std::uint32_t want = dot ? unfocused[i] ^ 0x00FFFFFFu : unfocused[i];
      ASSERT_EQ(focused[i], want) << x << "," << y << (dot ? " (a dot of the ring)" : "");
      changed += focused[i] != unfocused[i];
    }
  EXPECT_EQ(changed, static_cast<int>(dots.size()));

  edit->setFocus();
  processPendingEvents();
  EXPECT_EQ(test::clientPixels(hwndOf(*button), w, h), unfocused) << "losing the focus takes the ring away";
  form.hide();
}

}  // namespace
}  // namespace savepane
