// The Win32 backend's peers on real windows: the form's outer size at the
// DPI, the flat edit edge through the style words and the real frame, UTF-16
// text through the real EDIT, the combo box's list, tooltips and the form's
// painted face. What every backend does alike (handles, timers, tasks, the
// custom control's surface) is in the interface cases (ConformanceTest.cpp).
#include "runtime/ui/win32/Win32Peer.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>

#include "runtime/ui/Twips.h"
#include "runtime/ui/win32/Dpi.h"
#include "runtime_ui_win32/WindowPixels.h"
#include "window/FlatEdges.h"

namespace savepane {
namespace {

constexpr std::uint32_t argb(COLORREF c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
std::uint32_t sys(int index) { return argb(::GetSysColor(index)); }

::RECT windowRect(const Control& c) {
  ::RECT r{};
  ::GetWindowRect(win32::hwndOfHandle(c.hwnd()), &r);
  return r;
}

TEST(Win32FormTest, OuterSizeIsTheTwipsAtTheScreensDpiAndNeverBelowTheMinimum) {
  struct Case {
    int dpi;
    double widthTwips, heightTwips;
    int width, height;
  };
  for (const Case& c : {Case{96, 4800, 3600, 320, 240}, Case{96, 7215, 5985, 481, 399}, Case{144, 4800, 3600, 480, 360},
                        Case{120, 7215, 5985, 601, 499}, Case{144, 15, 30, 120, 32}}) {
    setScreenDpi(c.dpi);
    Form form;
    form.setOuterWidthTwips(c.widthTwips);
    form.setOuterHeightTwips(c.heightTwips);
    const ::RECT r = windowRect(form);
    // The system raises a size below its own minimum for such a window.
    EXPECT_EQ(r.right - r.left, std::max(c.width, ::GetSystemMetrics(SM_CXMIN))) << c.dpi << " dpi, " << c.widthTwips;
    EXPECT_EQ(r.bottom - r.top, std::max(c.height, ::GetSystemMetrics(SM_CYMIN))) << c.dpi << " dpi, " << c.heightTwips;
    // What is placed in it scales with it.
    auto* host = new UserControlHost(&form);
    host->setExtenderRect(1440, 720, 1440, 360);
    EXPECT_EQ(host->geometry(), (PixelRect{c.dpi, c.dpi / 2, c.dpi, c.dpi / 4})) << c.dpi;
  }
  setScreenDpi(96);
  Form form;
  // The frame is the fixed single one with the close box only.
  const auto style = ::GetWindowLongPtrW(win32::hwndOfHandle(form.hwnd()), GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
}

TEST(Win32EditTest, FlatEdgeIsTheRealExtendedStyleAndTheFrameFollowsIt) {
  Form form;
  auto* edit = new EditBox(&form);
  edit->setGeometry({10, 10, 100, 24});
  const HWND h = win32::hwndOfHandle(edit->hwnd());
  const auto clientWidth = [h] {
    ::RECT r{};
    ::GetClientRect(h, &r);
    return r.right;
  };
  ASSERT_EQ(::GetWindowLongPtrW(h, GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), WS_EX_CLIENTEDGE);
  EXPECT_EQ(clientWidth(), 100 - 4);  // two pixels of client edge a side

  // A style bit besides the edge stays as it is.
  ::SetWindowLongPtrW(h, GWL_EXSTYLE, ::GetWindowLongPtrW(h, GWL_EXSTYLE) | WS_EX_NOPARENTNOTIFY);
  setFlatEdge(edit->hwnd(), EdgeStyle::Flat);
  const auto ex = ::GetWindowLongPtrW(h, GWL_EXSTYLE);
  EXPECT_EQ(ex & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), WS_EX_STATICEDGE);
  EXPECT_TRUE(ex & WS_EX_NOPARENTNOTIFY);
  EXPECT_EQ(edit->edgeStyle(), WS_EX_STATICEDGE);
  EXPECT_EQ(clientWidth(), 100 - 2);  // the frame changed with the word

  setFlatEdge(edit->hwnd(), EdgeStyle::Sunken);
  EXPECT_EQ(edit->edgeStyle(), WS_EX_CLIENTEDGE);
  EXPECT_EQ(clientWidth(), 100 - 4);
}

// A copy made at its place is the template's copy moved there and shown:
// the same styles, font and text, and the same client area (the line of
// text in the middle of the box, which the edit's subclass sets up only
// once it sees the frame computed).
TEST(Win32CopyTest, ACopyMadeAtItsPlaceIsTheCopyMovedThereAndShown) {
  Form form;
  auto* edit = new EditBox(&form);
  edit->setGeometry({10, 10, 100, 20});
  edit->setText(u"技能");
  setFlatEdge(edit->hwnd(), EdgeStyle::Flat);
  auto* check = new CheckBox(&form);
  check->setGeometry({10, 40, 100, 17});
  check->setValue(2);
  const PixelRect place{30, 60, 90, 22};
  const auto client = [](const Control* c) {
    const HWND h = win32::hwndOfHandle(c->hwnd());
    ::RECT r{};
    ::GetClientRect(h, &r);
    ::MapWindowPoints(h, ::GetParent(h), reinterpret_cast<::POINT*>(&r), 2);
    return std::array<long, 4>{r.left, r.top, r.right, r.bottom};
  };
  const auto style = [](const Control* c, int index) {
    return ::GetWindowLongPtrW(win32::hwndOfHandle(c->hwnd()), index) & ~static_cast<LONG_PTR>(WS_VISIBLE);
  };
  for (const bool visible : {true, false}) {
    EditBox* moved = edit->clone(&form);
    moved->setGeometry(place);
    moved->setVisible(visible);
    setFlatEdge(moved->hwnd(), EdgeStyle::Flat);
    EditBox* made = edit->clone(&form, place, visible);
    EXPECT_EQ(made->geometry(), place);
    EXPECT_EQ(made->isHidden(), !visible);
    EXPECT_EQ(client(made), client(moved));
    EXPECT_EQ(style(made, GWL_STYLE), style(moved, GWL_STYLE));
    EXPECT_EQ(style(made, GWL_EXSTYLE), style(moved, GWL_EXSTYLE));
    EXPECT_EQ(made->edgeStyle(), WS_EX_STATICEDGE);
    EXPECT_EQ(made->text(), u"技能");
    EXPECT_EQ(::SendMessageW(win32::hwndOfHandle(made->hwnd()), WM_GETFONT, 0, 0),
              ::SendMessageW(win32::hwndOfHandle(edit->hwnd()), WM_GETFONT, 0, 0));

    CheckBox* copy = check->clone(&form, place, visible, u"开关");
    EXPECT_EQ(copy->geometry(), place);
    EXPECT_EQ(copy->isHidden(), !visible);
    EXPECT_EQ(copy->caption(), u"开关");
    EXPECT_EQ(copy->value(), 2);
    EXPECT_EQ(style(copy, GWL_STYLE), style(check, GWL_STYLE));
  }
}

// The interface's side of the text is StandardControlCases.h's; here the
// window holds the same UTF-16 and a typed character counts as an edit.
TEST(Win32EditTest, TheWindowHoldsTheTextInUtf16AndATypedCharacterIsAnEdit) {
  Form form;
  auto* edit = new EditBox(&form);
  // CJK, a surrogate pair and a full-width form: none goes through a code page.
  const std::u16string text = u"宋体\U00020BB7ＡＢ 123";
  edit->setText(text);
  wchar_t raw[32] = {};
  ::GetWindowTextW(win32::hwndOfHandle(edit->hwnd()), raw, 32);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(raw)), text);

  int changed = 0, edited = 0;
  edit->setOnTextChanged([&] { ++changed; });
  edit->setOnTextEdited([&] { ++edited; });
  // Typed: a character message as the keyboard gives it.
  ::SendMessageW(win32::hwndOfHandle(edit->hwnd()), WM_CHAR, L'星', 1);
  EXPECT_EQ(edit->text(), u"星" + text);  // the caret starts at the front
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(edited, 1);
}

// Items, selection and what is reported are the interface cases'
// (StandardControlCases.h); here the list the box drops goes with it.
TEST(Win32ComboTest, TheDroppedListGoesWithItsControl) {
  Form form;
  auto* combo = new ComboList(&form);
  combo->appendItems({u"第一", u"二"});
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(::GetComboBoxInfo(win32::hwndOfHandle(combo->hwnd()), &info));
  ASSERT_TRUE(::IsWindow(info.hwndList));
  delete combo;
  EXPECT_FALSE(::IsWindow(info.hwndList));
}

TEST(Win32ComboTest, ReplacedItemsKeepTheSelectionQuietlyAndTheKeyboardStillChooses) {
  Form form;
  auto* combo = new ComboList(&form);
  std::vector<int> reported;
  combo->setOnIndexChanged([&](int i) { reported.push_back(i); });
  combo->appendItems({u"Member 1", u"Member 2", u"Member 3"});
  combo->setCurrentIndexQuietly(1);
  combo->replaceItems({u"林月", u"铁山", u"白露"});
  EXPECT_EQ(combo->itemText(1), u"铁山");
  EXPECT_EQ(combo->currentIndex(), 1);
  combo->replaceItems({u"A"});  // the selected item is gone: none is selected
  EXPECT_EQ(combo->count(), 1);
  EXPECT_EQ(combo->currentIndex(), -1);
  EXPECT_TRUE(reported.empty());
  combo->replaceItems({u"A", u"B"});
  combo->setCurrentIndexQuietly(0);
  // Down on the closed list picks the next item, as the player's key does.
  ::SendMessageW(win32::hwndOfHandle(combo->hwnd()), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_EQ(reported, std::vector<int>{1});
}

TEST(Win32EditTest, AReadOnlyBoxKeepsItsTextAndLetsItBeSelected) {
  Form form;
  auto* edit = new EditBox(&form);
  edit->setText(u"187433");
  edit->setReadOnly(true);
  EXPECT_TRUE(edit->isReadOnly());
  const HWND h = win32::hwndOfHandle(edit->hwnd());
  EXPECT_NE(::GetWindowLongPtrW(h, GWL_STYLE) & ES_READONLY, 0);
  ::SendMessageW(h, WM_CHAR, L'9', 1);
  EXPECT_EQ(edit->text(), u"187433");
  ::SendMessageW(h, EM_SETSEL, 0, -1);
  DWORD from = 0, to = 0;
  ::SendMessageW(h, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(to - from, 6u);
  edit->setReadOnly(false);
  ::SendMessageW(h, WM_CHAR, L'9', 1);
  EXPECT_NE(edit->text(), u"187433");
}

// The tooltip window of a top-level window, and the text it holds for a tool.
std::optional<std::wstring> tipText(HWND root, HWND tool) {
  std::pair<HWND, HWND> search(root, nullptr);
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND h, LPARAM l) -> BOOL {
        auto* found = reinterpret_cast<std::pair<HWND, HWND>*>(l);
        wchar_t name[64] = {};
        ::GetClassNameW(h, name, 64);
        if (std::wstring(name) == L"tooltips_class32" && ::GetWindow(h, GW_OWNER) == found->first) {
          found->second = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  const HWND tips = search.second;
  if (!tips) return std::nullopt;
  wchar_t text[80] = {};
  TTTOOLINFOW info{};
  info.cbSize = sizeof info;
  info.hwnd = root;
  info.uId = reinterpret_cast<UINT_PTR>(tool);
  info.lpszText = text;
  if (!::SendMessageW(tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info))) return std::nullopt;
  ::SendMessageW(tips, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
  return std::wstring(text);
}

TEST(Win32ToolTipTest, AControlsTipIsAToolOfItsWindowsTooltipAndAnEmptyTipRemovesIt) {
  Form form;
  auto* edit = new EditBox(&form);
  const HWND root = win32::hwndOfHandle(form.hwnd()), h = win32::hwndOfHandle(edit->hwnd());
  edit->setToolTip(u"超出范围");
  EXPECT_EQ(edit->toolTip(), u"超出范围");
  EXPECT_EQ(tipText(root, h), std::optional<std::wstring>(L"超出范围"));
  edit->setToolTip(u"second");
  EXPECT_EQ(tipText(root, h), std::optional<std::wstring>(L"second"));
  edit->setToolTip(u"");
  EXPECT_EQ(tipText(root, h), std::nullopt);
}

}  // namespace
}  // namespace savepane

namespace savepane {
namespace {

// The form's client area as its surface paints it.
std::vector<std::uint32_t> clientPixels(const Form& form, int w, int h) {
  return test::clientPixels(win32::hwndOfHandle(form.hwnd()), w, h);
}

TEST(Win32FormSurfaceTest, LabelsAndImagesAreDrawnInOrderOnTheFace) {
  Form form;
  form.setOuterWidthTwips(4500);
  form.setOuterHeightTwips(3000);
  LabelControl* label = form.addLabel();
  label->rect = {10, 10, 120, 40};
  label->caption = u"星落 && 传说";
  label->visible = true;
  ImageControl* image = form.addImage();
  image->rect = {100, 30, 8, 4};  // clips the picture's right half and over the label
  image->picture = PixelImage(16, 4, 0xFFFF0000);
  image->picture.setPixel(0, 0, 0x00000000);  // transparent: the label's face shows
  image->visible = true;
  const int w = 200, h = 100;
  const auto px = clientPixels(form, w, h);
  const auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; };
  const std::uint32_t face = sys(COLOR_BTNFACE), text = sys(COLOR_BTNTEXT);
  EXPECT_EQ(at(150, 80), face);
  int textPixels = 0;
  for (int y = 10; y < 30; ++y)
    for (int x = 10; x < 100; ++x) textPixels += at(x, y) != face;
  EXPECT_GT(textPixels, 20);  // the caption's glyphs, CJK ones included
  bool anyText = false;
  for (int y = 10; y < 30 && !anyText; ++y)
    for (int x = 10; x < 100 && !anyText; ++x) anyText = at(x, y) == text;
  EXPECT_TRUE(anyText);
  EXPECT_EQ(at(101, 31), 0xFFFF0000u);
  EXPECT_EQ(at(107, 33), 0xFFFF0000u);
  EXPECT_EQ(at(108, 33), face);  // clipped to the image's rectangle
  EXPECT_EQ(at(100, 30), face);  // the transparent pixel
  // Hidden controls are not drawn.
  image->visible = false;
  label->visible = false;
  for (std::uint32_t p : clientPixels(form, w, h)) ASSERT_EQ(p, face);
}

}  // namespace
}  // namespace savepane

namespace savepane {
namespace {

TEST(Win32FormSurfaceTest, AChangedSurfaceRepaintsTheCustomControlsThatShowIt) {
  Form form;
  form.setOuterWidthTwips(4500);
  form.setOuterHeightTwips(3000);
  auto* host = new UserControlHost(&form);
  host->setSurfaceBackStyle(0);  // transparent: the form's surface shows through
  host->setGeometry({5, 5, 100, 50});
  auto* edit = new EditBox(&form);
  edit->setGeometry({5, 60, 100, 22});
  // Shown without taking the activation from other tests' windows.
  ::ShowWindow(win32::hwndOfHandle(form.hwnd()), SW_SHOWNOACTIVATE);
  ::UpdateWindow(win32::hwndOfHandle(form.hwnd()));
  processPendingEvents();
  const HWND h = win32::hwndOfHandle(host->hwnd());
  ASSERT_FALSE(::GetUpdateRect(h, nullptr, FALSE));
  const auto inkBeneath = [&] {
    int ink = 0;
    for (std::uint32_t p : test::clientPixels(h, 100, 50)) ink += p != sys(COLOR_BTNFACE);
    return ink;
  };
  ASSERT_EQ(inkBeneath(), 0);
  LabelControl* label = form.addLabel();
  label->rect = {10, 10, 80, 20};
  label->caption = u"技能";
  label->visible = true;
  form.surfaceChanged();
  EXPECT_TRUE(::GetUpdateRect(h, nullptr, FALSE));
  // What the control shows of the form beneath it is the surface as it is now.
  EXPECT_GT(inkBeneath(), 10);
  ::ShowWindow(win32::hwndOfHandle(form.hwnd()), SW_HIDE);
}

}  // namespace
}  // namespace savepane
