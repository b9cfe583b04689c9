// The style words of real windows through the interface's calls, and the
// frame that follows them once the frame is recomputed: the flat edit
// styling's sequence on a real EDIT window.
#include "runtime/ui/WindowStyles.h"

#include "runtime/ui/SystemColors.h"

namespace {
// Named before <windows.h> makes the names macros of the system's types.
constexpr std::int32_t kTop = savepane::HWND_TOP;
constexpr std::int32_t kBottom = savepane::HWND_BOTTOM;
}  // namespace

#include <windows.h>

#include <gtest/gtest.h>

namespace savepane {
namespace {

std::int32_t handleOf(HWND window) { return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(window)); }

class EditWindow : public ::testing::Test {
 protected:
  EditWindow() {
    // Shown without taking the activation from another test's window.
    parent = ::CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"", WS_POPUP, 40, 40, 200, 100, nullptr, nullptr,
                               nullptr, nullptr);
    ::ShowWindow(parent, SW_SHOWNOACTIVATE);
    edit = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"edit", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 100,
                             30, parent, nullptr, nullptr, nullptr);
  }
  ~EditWindow() override { ::DestroyWindow(parent); }

  SIZE clientSize() const {
    ::RECT r{};
    ::GetClientRect(edit, &r);
    return SIZE{r.right, r.bottom};
  }

  HWND parent = nullptr;
  HWND edit = nullptr;
};

TEST_F(EditWindow, TheFlatStylingSwapsTheEdgeAndTheFrameFollowsOnAFrameChange) {
  ASSERT_TRUE(edit);
  const std::int32_t h = handleOf(edit);
  const auto before = static_cast<std::uint32_t>(GetWindowLongA(h, GWL_EXSTYLE));
  ASSERT_TRUE(before & WS_EX_CLIENTEDGE);
  EXPECT_EQ(static_cast<std::uint32_t>(GetWindowLongA(h, GWL_STYLE)) & (WS_CHILD | ES_AUTOHSCROLL),
            static_cast<std::uint32_t>(WS_CHILD | ES_AUTOHSCROLL));
  const SIZE sunken = clientSize();
  EXPECT_EQ(sunken.cx, 100 - 4);  // two pixels of edge each side

  const std::uint32_t flat = (before & ~WS_EX_CLIENTEDGE) | WS_EX_STATICEDGE;
  EXPECT_EQ(static_cast<std::uint32_t>(SetWindowLongA(h, GWL_EXSTYLE, static_cast<std::int32_t>(flat))), before);
  EXPECT_EQ(static_cast<std::uint32_t>(GetWindowLongA(h, GWL_EXSTYLE)), flat);
  EXPECT_EQ(static_cast<std::uint32_t>(::GetWindowLongPtrW(edit, GWL_EXSTYLE)), flat);
  EXPECT_EQ(clientSize().cx, sunken.cx) << "the frame waits for the frame change";

  ASSERT_TRUE(SetWindowPos(h, 0, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED));
  EXPECT_EQ(clientSize().cx, 100 - 2);  // one pixel each side
  EXPECT_EQ(clientSize().cy, 30 - 2);

  // The ring the system draws for the static edge: shadow above and left,
  // highlight below and right.
  ::UpdateWindow(parent);
  HDC screen = ::GetWindowDC(edit);
  ASSERT_TRUE(screen);
  EXPECT_EQ(::GetPixel(screen, 50, 0), *systemColor(COLOR_BTNSHADOW));
  EXPECT_EQ(::GetPixel(screen, 0, 15), *systemColor(COLOR_BTNSHADOW));
  EXPECT_EQ(::GetPixel(screen, 50, 29), *systemColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(::GetPixel(screen, 99, 15), *systemColor(COLOR_BTNHIGHLIGHT));
  ::ReleaseDC(edit, screen);
}

TEST_F(EditWindow, MovesSizesAndStacksInPixels) {
  const std::int32_t h = handleOf(edit);
  ASSERT_TRUE(SetWindowPos(h, 0, 20, 30, 60, 24, SWP_NOZORDER));
  ::RECT r{};
  ::GetWindowRect(edit, &r);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<::POINT*>(&r), 2);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right - r.left, 60);
  EXPECT_EQ(r.bottom - r.top, 24);
  // Behind a sibling, then to the bottom and back on top.
  HWND other = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
  ASSERT_TRUE(SetWindowPos(h, kBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(::GetWindow(parent, GW_CHILD), other);
  ASSERT_TRUE(SetWindowPos(h, kTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(::GetWindow(parent, GW_CHILD), edit);
  ASSERT_TRUE(SetWindowPos(h, handleOf(other), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(::GetWindow(other, GW_HWNDNEXT), edit);
}

// Only the style words: the other indexes hold pointers that a 32-bit word
// would cut, and a window that is not there has no words.
TEST_F(EditWindow, OtherIndexesAndUnknownWindowsAreRefused) {
  const std::int32_t h = handleOf(edit);
  const LONG_PTR procedure = ::GetWindowLongPtrW(edit, GWLP_WNDPROC);
  EXPECT_EQ(GetWindowLongA(h, GWLP_WNDPROC), 0);
  EXPECT_EQ(SetWindowLongA(h, GWLP_WNDPROC, 0), 0);
  EXPECT_EQ(::GetWindowLongPtrW(edit, GWLP_WNDPROC), procedure);
  EXPECT_EQ(SetWindowLongA(h, GWLP_USERDATA, 7), 0);
  EXPECT_EQ(::GetWindowLongPtrW(edit, GWLP_USERDATA), 0);

  HWND gone = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
  const std::int32_t stale = handleOf(gone);
  ::DestroyWindow(gone);
  for (std::int32_t unknown : {0, stale}) {
    EXPECT_EQ(GetWindowLongA(unknown, GWL_EXSTYLE), 0);
    EXPECT_EQ(SetWindowLongA(unknown, GWL_EXSTYLE, 0x200), 0);
    EXPECT_FALSE(SetWindowPos(unknown, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED));
  }
}

}  // namespace
}  // namespace savepane
