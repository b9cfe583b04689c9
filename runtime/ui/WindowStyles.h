#pragma once
// Window style words per window handle, with the platform's names and
// values. The runtime keeps a real extended-style word for every handle; a
// frame change (SetWindowPos with SWP_FRAMECHANGED) hands the word to the
// control, which redraws its edge from it. Backend.
#include <cstdint>

namespace savepane {

constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

constexpr std::uint32_t WS_EX_CLIENTEDGE = 0x00000200;
constexpr std::uint32_t WS_EX_STATICEDGE = 0x00020000;

constexpr unsigned SWP_NOSIZE = 0x0001;
constexpr unsigned SWP_NOMOVE = 0x0002;
constexpr unsigned SWP_NOZORDER = 0x0004;
constexpr unsigned SWP_NOACTIVATE = 0x0010;
constexpr unsigned SWP_FRAMECHANGED = 0x0020;

constexpr std::int32_t HWND_TOP = 0;
constexpr std::int32_t HWND_BOTTOM = 1;

// 0 for an unknown handle or index, as the platform answers.
std::int32_t GetWindowLongA(std::int32_t hwnd, int index);
// Stores the word and returns the previous one (0 on failure). The frame
// does not change on screen until SetWindowPos with SWP_FRAMECHANGED.
std::int32_t SetWindowLongA(std::int32_t hwnd, int index, std::int32_t value);
// Moves (pixels), sizes, re-stacks (HWND_TOP, HWND_BOTTOM or a sibling's
// handle to stand behind) unless the flags say not to; SWP_FRAMECHANGED makes
// the control redraw its frame from its extended style. False for an unknown
// handle.
bool SetWindowPos(std::int32_t hwnd, std::int32_t insertAfter, int x, int y, int cx, int cy, unsigned flags);

}  // namespace savepane
