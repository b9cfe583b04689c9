#include "runtime/ui/Gdi.h"

#include "runtime/ui/win32/HandleValue.h"

#include <set>

namespace savepane {
namespace {

using win32::handleFromValue;
using win32::valueOfHandle;

::HDC deviceOf(HDC dc) { return handleFromValue<::HDC>(dc); }

bool isDeviceContext(::HDC dc) {
  const DWORD type = dc ? ::GetObjectType(dc) : 0;
  return type == OBJ_DC || type == OBJ_MEMDC;
}

bool isPen(HGDIOBJ object) {
  const DWORD type = object ? ::GetObjectType(handleFromValue<::HGDIOBJ>(object)) : 0;
  return type == OBJ_PEN || type == OBJ_EXTPEN;
}

bool isStockPen(HGDIOBJ object) {
  for (int stock : {BLACK_PEN, WHITE_PEN, NULL_PEN, DC_PEN})
    if (valueOfHandle(::GetStockObject(stock)) == object) return true;
  return false;
}

// The device contexts a pen was selected into through this interface, so
// that deleting a pen still in use can be refused as the interface
// promises (the system would only mark it for deletion later). UI thread
// only, like all drawing.
std::set<HDC>& selectingContexts() {
  static std::set<HDC> contexts;
  return contexts;
}

bool selectedAnywhere(HGDIOBJ pen) {
  auto& contexts = selectingContexts();
  for (auto it = contexts.begin(); it != contexts.end();) {
    const ::HDC dc = deviceOf(*it);
    if (!isDeviceContext(dc)) {
      it = contexts.erase(it);
      continue;
    }
    if (valueOfHandle(::GetCurrentObject(dc, OBJ_PEN)) == pen) return true;
    ++it;
  }
  return false;
}

}  // namespace

HPEN CreatePen(int style, int width, ColorRef color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return 0;
  // The high byte of a COLORREF selects palette modes; a pen's colour is RGB.
  return valueOfHandle(::CreatePen(style, width < 1 ? 1 : width, color & 0x00FFFFFFu));
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  // Pens only: the surface's bitmap and font are the surface's business.
  const ::HDC device = deviceOf(dc);
  if (!isDeviceContext(device) || !isPen(object)) return 0;
  const ::HGDIOBJ previous = ::SelectObject(device, handleFromValue<::HGDIOBJ>(object));
  if (!previous || previous == HGDI_ERROR) return 0;
  selectingContexts().insert(dc);
  return valueOfHandle(previous);
}

bool DeleteObject(HGDIOBJ object) {
  if (!isPen(object) || isStockPen(object) || selectedAnywhere(object)) return false;
  return ::DeleteObject(handleFromValue<::HGDIOBJ>(object)) != FALSE;
}

bool MoveToEx(HDC dc, int x, int y, POINT* previous) {
  ::POINT before{};
  if (!isDeviceContext(deviceOf(dc)) || !::MoveToEx(deviceOf(dc), x, y, &before)) return false;
  if (previous) *previous = POINT{before.x, before.y};
  return true;
}

bool LineTo(HDC dc, int x, int y) { return isDeviceContext(deviceOf(dc)) && ::LineTo(deviceOf(dc), x, y) != FALSE; }

bool DrawEdge(HDC dc, RECT* rect, unsigned edge, unsigned flags) {
  if (!rect || !isDeviceContext(deviceOf(dc))) return false;
  ::RECT r{rect->left, rect->top, rect->right, rect->bottom};
  if (!::DrawEdge(deviceOf(dc), &r, edge, flags)) return false;
  // BF_ADJUST hands back the rectangle inside the edge.
  *rect = RECT{r.left, r.top, r.right, r.bottom};
  return true;
}

bool InflateRect(RECT* rect, int dx, int dy) {
  if (!rect) return false;
  ::RECT r{rect->left, rect->top, rect->right, rect->bottom};
  if (!::InflateRect(&r, dx, dy)) return false;
  *rect = RECT{r.left, r.top, r.right, r.bottom};
  return true;
}

}  // namespace savepane
