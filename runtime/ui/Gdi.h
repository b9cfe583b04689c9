#pragma once
// The pen, line and edge calls of the platform's drawing interface, with its
// names and values, drawing on the retained image of a surface. A device
// context (HDC) is a handle that stands for one surface's image; the surface
// creates it, retargets it when the image is reallocated and deletes it.
// Failures are return values as on the platform: 0 handles and false.
#include <cstdint>

#include "runtime/ui/SystemColors.h"

namespace savepane {

using HDC = std::int32_t;
using HGDIOBJ = std::int32_t;
using HPEN = HGDIOBJ;

struct RECT {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  bool operator==(const RECT&) const = default;
};

struct POINT {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const POINT&) const = default;
};

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

// DrawEdge rings and their combinations.
constexpr unsigned BDR_RAISEDOUTER = 0x0001;
constexpr unsigned BDR_SUNKENOUTER = 0x0002;
constexpr unsigned BDR_RAISEDINNER = 0x0004;
constexpr unsigned BDR_SUNKENINNER = 0x0008;
constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;  // 0x5
constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;  // 0xA
constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;  // 0x6
constexpr unsigned EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;    // 0x9

// DrawEdge sides.
constexpr unsigned BF_LEFT = 0x0001;
constexpr unsigned BF_TOP = 0x0002;
constexpr unsigned BF_RIGHT = 0x0004;
constexpr unsigned BF_BOTTOM = 0x0008;
constexpr unsigned BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;  // 0xF

// A pen of a style 0..6; width below 1 counts as 1. Styles 1..4 wider than
// one pixel draw solid. Another style fails (0).
HPEN CreatePen(int style, int width, ColorRef color);
// Selects a pen into the device context and returns the one it replaces;
// 0 when either handle is unknown.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Fails for unknown handles, stock objects and a pen still selected somewhere.
bool DeleteObject(HGDIOBJ object);
// Sets the current point; the previous one goes to *previous when given.
bool MoveToEx(HDC dc, int x, int y, POINT* previous);
// Draws with the selected pen from the current point up to, not including,
// (x, y), which becomes the current point.
bool LineTo(HDC dc, int x, int y);
// Draws the rings of `edge` on the sides of `flags` inside the right- and
// bottom-exclusive rectangle, in the system's 3-D colours.
bool DrawEdge(HDC dc, RECT* rect, unsigned edge, unsigned flags);
// Grows the rectangle by dx on the left and right and dy on top and bottom.
bool InflateRect(RECT* rect, int dx, int dy);

// How a surface's device context comes to be is the backend's business
// (UserControlHost::hDC()).

}  // namespace savepane
