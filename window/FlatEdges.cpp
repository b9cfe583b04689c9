#include "window/FlatEdges.h"

#include "runtime/ui/ControlTypeNames.h"
#include "runtime/ui/Form.h"
#include "runtime/ui/StandardControls.h"
#include "runtime/ui/WindowHandles.h"
#include "runtime/ui/WindowStyles.h"

namespace savepane {

void setFlatEdge(std::int32_t hwnd, EdgeStyle edge) {
  auto style = static_cast<std::uint32_t>(GetWindowLongA(hwnd, GWL_EXSTYLE));
  // Each edge bit is cleared before the other is set: a word holding both
  // would draw both, and every other bit of the word is left as it was.
  if (edge == EdgeStyle::Flat) {
    style = (style & ~WS_EX_CLIENTEDGE) | WS_EX_STATICEDGE;
  } else {
    style = (style & ~WS_EX_STATICEDGE) | WS_EX_CLIENTEDGE;
  }
  // A box made with this edge already shows it: nothing to write.
  const auto* box = dynamic_cast<const EditBox*>(controlOf(hwnd));
  if (box && style == static_cast<std::uint32_t>(GetWindowLongA(hwnd, GWL_EXSTYLE)) &&
      box->edgeStyle() == (style & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)))
    return;
  SetWindowLongA(hwnd, GWL_EXSTYLE, static_cast<std::int32_t>(style));
  // The new edge shows only once the frame is recomputed.
  SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void flattenEditControls(const Form& window) {
  const int n = window.controlCount();
  for (int i = 0; i < n; ++i) {
    const auto type = window.controlTypeName(i);
    if (!type) return;
    if (*type == controltype::kListBox || *type == controltype::kTextBox) {
      const auto hwnd = window.controlHwnd(i);
      if (!hwnd) return;
      setFlatEdge(*hwnd, EdgeStyle::Flat);
    }
  }
}

}  // namespace savepane
