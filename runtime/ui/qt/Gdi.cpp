/*
 * Carries out a small set of GDI calls, pens, lines, bevelled edges and rectangles, on Qt paint
 * devices. Handles are plain numbers that look up pens and device contexts in two tables. A
 * surface first gets a context from createSurfaceDC, which starts with the stock black pen;
 * callers then select pens, move the current point and draw. LineTo and DrawEdge open a painter
 * for the one call, close it and then tell the surface that its pixels changed.
 */
#include "runtime/ui/Gdi.h"

#include <algorithm>
#include <array>
#include <map>
#include <span>
#include <utility>

#include <QImage>
#include <QPainter>

#include "runtime/ui/qt/PixelLine.h"
#include "runtime/ui/qt/QtPeer.h"

namespace savepane {
namespace {

// The defaults describe the stock pen: solid, one pixel wide, black.
struct Pen {
  int style = PS_SOLID;
  int width = 1;
  ColorRef color = 0;
};

// A null image takes no drawing; any other device does.
bool drawable(const QPaintDevice* device) {
  if (!device) return false;
  return device->devType() != QInternal::Image || !static_cast<const QImage*>(device)->isNull();
}

// In the surface's own pixels: an image counts its device pixels at its ratio.
QSizeF logicalSize(const QPaintDevice* device) {
  // A 300-pixel-wide image at ratio 1.5 counts as 200, the units in which LineTo's coordinates are
  // given.
  if (device->devType() == QInternal::Image) return static_cast<const QImage*>(device)->deviceIndependentSize();
  return QSizeF(device->width(), device->height());
}

// The device is borrowed, not owned, and may be null, in which case drawing calls succeed without
// painting. The pen must be a handle present in pens(), since LineTo looks it up with at(), which
// throws otherwise.
struct DeviceContext {
  QPaintDevice* image = nullptr;
  std::function<void()> changed;
  HGDIOBJ pen = 0;
  POINT current;
  bool opaque = false;
  QColor background = Qt::white;
};

// The UI thread is the only drawing thread, so the tables need no lock.
constexpr HGDIOBJ kStockBlackPen = 1;
// Handles only count up, starting above the stock pen; 0 is left free to mean failure.
HGDIOBJ nextObject = 16;
HDC nextDC = 0x10000;
std::map<HGDIOBJ, Pen>& pens() {
  static std::map<HGDIOBJ, Pen> table{{kStockBlackPen, Pen{}}};
  return table;
}
std::map<HDC, DeviceContext>& contexts() {
  static std::map<HDC, DeviceContext> table;
  return table;
}

// Map entries stay put when others are added or erased, so the pointer holds until this context
// itself is deleted.
DeviceContext* findDC(HDC dc) {
  auto it = contexts().find(dc);
  return it == contexts().end() ? nullptr : &it->second;
}

// Cosmetic dash patterns of one-pixel pens, as on the platform.
constexpr std::array<int, 2> kDash{18, 6};
constexpr std::array<int, 2> kDot{3, 3};
constexpr std::array<int, 4> kDashDot{9, 6, 3, 6};
constexpr std::array<int, 6> kDashDotDot{9, 3, 3, 3, 3, 3};

// The runs alternate on and off, starting with on. An empty result means a solid line: pens wider
// than one pixel are solid whatever their style. The spans refer to the constant arrays above and
// so stay valid.
std::span<const int> dashesFor(const Pen& pen) {
  if (pen.width > 1) return {};
  switch (pen.style) {
    case PS_DASH: return kDash;
    case PS_DOT: return kDot;
    case PS_DASHDOT: return kDashDot;
    case PS_DASHDOTDOT: return kDashDotDot;
    default: return {};
  }
}

void notifyChanged(const DeviceContext& dc) {
  if (dc.changed) dc.changed();
}

// System colour indexes, not colour values; drawRing looks them up and needs ones that systemColor
// knows.
struct RingColors {
  int topLeft;
  int bottomRight;
};

// One one-pixel ring: top and left first, so at the top-right and the
// bottom-left corners the bottom and right colour remains.
void drawRing(QPainter& painter, const RECT& r, RingColors colors, unsigned flags) {
  // Right and bottom are exclusive: for 0,0,10,5 the bottom row is y = 4 and the right column x =
  // 9. An empty or inverted rectangle draws nothing.
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  const QColor tl = qt::qColorFromRgb(*systemColor(colors.topLeft));
  const QColor br = qt::qColorFromRgb(*systemColor(colors.bottomRight));
  if (flags & BF_TOP) painter.fillRect(QRect(r.left, r.top, w, 1), tl);
  if (flags & BF_LEFT) painter.fillRect(QRect(r.left, r.top, 1, h), tl);
  if (flags & BF_BOTTOM) painter.fillRect(QRect(r.left, r.bottom - 1, w, 1), br);
  if (flags & BF_RIGHT) painter.fillRect(QRect(r.right - 1, r.top, 1, h), br);
}

}  // namespace

HPEN CreatePen(int style, int width, ColorRef color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return 0;
  const HPEN handle = nextObject++;
  pens()[handle] = Pen{style, width < 1 ? 1 : width, color & 0x00FFFFFFu};
  return handle;
}

// Returns the pen selected before, so the caller can put it back. An unknown context or pen gives
// 0 and changes nothing.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* context = findDC(dc);
  if (!context || !pens().count(object)) return 0;
  return std::exchange(context->pen, object);
}

// Refuses the stock pen, unknown handles and a pen still selected in some context, which keeps the
// lookup in LineTo from failing.
bool DeleteObject(HGDIOBJ object) {
  if (object == kStockBlackPen || !pens().count(object)) return false;
  for (const auto& [handle, context] : contexts())
    if (context.pen == object) return false;
  pens().erase(object);
  return true;
}

bool MoveToEx(HDC dc, int x, int y, POINT* previous) {
  DeviceContext* context = findDC(dc);
  if (!context) return false;
  if (previous) *previous = context->current;
  context->current = POINT{x, y};
  return true;
}

bool LineTo(HDC dc, int x, int y) {
  DeviceContext* context = findDC(dc);
  if (!context) return false;
  // The current point moves to the end even when nothing is painted, so a chain of lines goes on
  // from the right place.
  const POINT from = std::exchange(context->current, POINT{x, y});
  const Pen& pen = pens().at(context->pen);
  if (pen.style == PS_NULL || !drawable(context->image)) return true;
  // A segment lies inside the box of its end points: one wholly off the
  // image paints nothing, and plotting it pixel by pixel could take seconds
  // (a frame whose ring count far exceeds its size walks such lines).
  const QSizeF size = logicalSize(context->image);
  // Half the pen's width plus one to spare: 1 for width 1, 3 for width 5. A one-pixel line with
  // both ends at x = -2 gives -1 and is skipped. The 64-bit type keeps the sums from overflowing
  // near the integer limits.
  const std::int64_t reach = pen.width / 2 + 1;
  if (std::max(from.x, x) + reach < 0 || std::max(from.y, y) + reach < 0 ||
      std::min<std::int64_t>(from.x, x) - reach > static_cast<std::int64_t>(size.width()) ||
      std::min<std::int64_t>(from.y, y) - reach > static_cast<std::int64_t>(size.height()))
    return true;
  QPainter painter(context->image);
  LineStyle style;
  style.color = qt::qColorFromRgb(pen.color);
  style.width = pen.width;
  style.dashes = dashesFor(pen);
  // Without a gap colour the dash gaps leave the surface as it is.
  if (context->opaque) style.gapColor = context->background;
  // The end pixel is left to the next line that starts there. No phase is passed, so each call
  // begins its dash pattern anew.
  plotLine(painter, QPoint(from.x, from.y), QPoint(x, y), style, LineEnd::Excluded);
  // Ended before the notification, so the callback may open its own painter on the device.
  painter.end();
  notifyChanged(*context);
  return true;
}

bool DrawEdge(HDC dc, RECT* rect, unsigned edge, unsigned flags) {
  DeviceContext* context = findDC(dc);
  if (!context || !rect) return false;
  if (!drawable(context->image)) return true;
  const unsigned outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
  const unsigned inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
  QPainter painter(context->image);
  // A copy, so the caller's rectangle stays unchanged. With an outer ring on 0,0,20,10 the inner
  // one lies on 1,1,19,9; without one the inner ring takes the full rectangle. If both raised and
  // sunken bits are set, raised wins.
  RECT ring = *rect;
  if (outer) {
    const RingColors colors = (outer & BDR_RAISEDOUTER) ? RingColors{COLOR_3DLIGHT, COLOR_3DDKSHADOW}
                                                            : RingColors{COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
    drawRing(painter, ring, colors, flags);
    ring = RECT{ring.left + 1, ring.top + 1, ring.right - 1, ring.bottom - 1};
  }
  if (inner) {
    const RingColors colors = (inner & BDR_RAISEDINNER) ? RingColors{COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW}
                                                            : RingColors{COLOR_3DDKSHADOW, COLOR_3DLIGHT};
    drawRing(painter, ring, colors, flags);
  }
  painter.end();
  notifyChanged(*context);
  return true;
}

// Moves every side outwards, so the width grows by twice dx. Negative values shrink: 0 to 10 with
// -2 becomes 2 to 8.
bool InflateRect(RECT* rect, int dx, int dy) {
  if (!rect) return false;
  rect->left -= dx;
  rect->top -= dy;
  rect->right += dx;
  rect->bottom += dy;
  return true;
}

namespace qt {

HDC createSurfaceDC(QPaintDevice* image, std::function<void()> changed) {
  const HDC handle = nextDC++;
  contexts()[handle] = DeviceContext{image, std::move(changed), kStockBlackPen, POINT{}, false, Qt::white};
  return handle;
}

// Swaps the device but keeps the pen, current point and background. Because the device is only
// borrowed, this must happen before drawing resumes when the old one goes away.
void retargetSurfaceDC(HDC dc, QPaintDevice* device) {
  if (DeviceContext* context = findDC(dc)) context->image = device;
}

void deleteSurfaceDC(HDC dc) { contexts().erase(dc); }

void setSurfaceDCBackground(HDC dc, bool opaque, const QColor& color) {
  if (DeviceContext* context = findDC(dc)) {
    context->opaque = opaque;
    context->background = color;
  }
}

}  // namespace qt
}  // namespace savepane
