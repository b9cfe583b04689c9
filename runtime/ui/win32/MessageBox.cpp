#include "runtime/ui/MessageBox.h"

#include "runtime/ui/Application.h"
#include "runtime/ui/Form.h"
#include "runtime/ui/WindowHandles.h"
#include "runtime/ui/win32/MessageBoxDialog.h"

namespace savepane {

int runMessageBox(Form* owner, const MessageBoxContent& box) {
  return win32::showMessageBox(owner ? owner->hwnd() : 0, box);
}

void openMessageBox(Form* owner, const MessageBoxContent& box) {
  // The system's box waits for its answer, so it is shown from the event
  // loop once the caller has returned. A box whose owner has gone by then
  // goes with it, as a child window would.
  const std::int32_t hwnd = owner ? owner->hwnd() : 0;
  postTask([hwnd, box] {
    if (hwnd && !controlOf(hwnd)) return;
    win32::showMessageBox(hwnd, box);
  });
}

}  // namespace savepane
