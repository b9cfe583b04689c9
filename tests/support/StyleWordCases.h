#pragma once
// The style words and window places of the interface's Windows-shaped
// calls, on an edit box of a form, as both backends' suites run them: the
// flat styling's sequence, the edge the control reports after the frame
// change, pixel places, and the refusals.
// A runner includes it with the interface headers before <windows.h>,
// whose macros share the interface's names.
#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/ui/Form.h"
#include "runtime/ui/StandardControls.h"
#include "runtime/ui/WindowHandles.h"
#include "runtime/ui/WindowStyles.h"

namespace savepane {
namespace {

TEST(StyleWordCases, TheEdgeSwapsInTheExtendedWordAndTheControlFollowsOnTheFrameChange) {
  Form form;
  auto* edit = new EditBox(&form);
  edit->setGeometry({10, 10, 100, 24});
  const std::int32_t h = handleOf(edit);
  const auto before = static_cast<std::uint32_t>(GetWindowLongA(h, GWL_EXSTYLE));
  ASSERT_EQ(before & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), WS_EX_CLIENTEDGE);
  EXPECT_EQ(edit->edgeStyle(), WS_EX_CLIENTEDGE);

  const std::uint32_t flat = (before & ~WS_EX_CLIENTEDGE) | WS_EX_STATICEDGE;
  EXPECT_EQ(static_cast<std::uint32_t>(SetWindowLongA(h, GWL_EXSTYLE, static_cast<std::int32_t>(flat))), before);
  EXPECT_EQ(static_cast<std::uint32_t>(GetWindowLongA(h, GWL_EXSTYLE)), flat);
  ASSERT_TRUE(SetWindowPos(h, 0, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED));
  EXPECT_EQ(edit->edgeStyle(), WS_EX_STATICEDGE);
  EXPECT_EQ(edit->geometry(), (PixelRect{10, 10, 100, 24})) << "a frame change neither moves nor sizes";

  SetWindowLongA(h, GWL_EXSTYLE, static_cast<std::int32_t>(before));
  SetWindowPos(h, 0, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  EXPECT_EQ(edit->edgeStyle(), WS_EX_CLIENTEDGE);
}

TEST(StyleWordCases, SetWindowPosMovesAndSizesInPixelsAndEachFlagKeepsItsPart) {
  Form form;
  auto* edit = new EditBox(&form);
  edit->setGeometry({1, 2, 30, 20});
  const std::int32_t h = handleOf(edit);
  struct Case {
    int x, y, cx, cy;
    unsigned flags;
    PixelRect after;
  };
  const Case cases[] = {
      {20, 30, 60, 24, SWP_NOZORDER, {20, 30, 60, 24}},
      {5, 6, 0, 0, SWP_NOZORDER | SWP_NOSIZE, {5, 6, 60, 24}},
      {0, 0, 44, 21, SWP_NOZORDER | SWP_NOMOVE, {5, 6, 44, 21}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetWindowPos(h, 0, c.x, c.y, c.cx, c.cy, c.flags));
    EXPECT_EQ(edit->geometry(), c.after) << c.flags;
  }
}

// Only the style words: the other indexes hold pointers that a 32-bit word
// would cut, and a window that is not there has no words.
TEST(StyleWordCases, OtherIndexesAndWindowsThatAreNotThereAreRefused) {
  Form form;
  auto* edit = new EditBox(&form);
  const std::int32_t h = handleOf(edit);
  constexpr int kProcedureIndex = -4, kUserDataIndex = -21;
  for (const int index : {kProcedureIndex, kUserDataIndex}) {
    EXPECT_EQ(GetWindowLongA(h, index), 0) << index;
    EXPECT_EQ(SetWindowLongA(h, index, 7), 0) << index;
    EXPECT_EQ(GetWindowLongA(h, index), 0) << index;
  }
  auto* gone = new EditBox(&form);
  const std::int32_t stale = handleOf(gone);
  delete gone;
  for (const std::int32_t unknown : {std::int32_t{0}, stale}) {
    EXPECT_EQ(GetWindowLongA(unknown, GWL_EXSTYLE), 0);
    EXPECT_EQ(SetWindowLongA(unknown, GWL_EXSTYLE, 0x200), 0);
    EXPECT_FALSE(SetWindowPos(unknown, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED));
  }
}

}  // namespace
}  // namespace savepane
