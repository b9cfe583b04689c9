#include "window/FlatEdges.h"

#include "runtime/ui/Form.h"
#include "runtime/ui/WindowStyles.h"

namespace savepane {

void SetFlatEdge(std::int32_t hwnd, bool flat) {
  auto style = static_cast<std::uint32_t>(GetWindowLongA(hwnd, GWL_EXSTYLE));
  if (flat) {
    style = (style & 0xFFFFFDFFu) | WS_EX_STATICEDGE;
  } else {
    style = (style & 0xFFFDFFFFu) | WS_EX_CLIENTEDGE;
  }
  SetWindowLongA(hwnd, GWL_EXSTYLE, static_cast<std::int32_t>(style));
  SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void FlattenEditControls(const Form& window) {
  const int n = window.controlCount();
  for (int i = 0; i < n; ++i) {
    const auto type = window.controlTypeName(i);
    if (!type) return;
    if (*type == "ListBox" || *type == "TextBox") {
      const auto hwnd = window.controlHwnd(i);
      if (!hwnd) return;
      SetFlatEdge(*hwnd, true);
    }
  }
}

}  // namespace savepane
