#pragma once
// A transient notice along the foot of a window, above its controls: a
// wrapped text on a pale green strip as wide as the window, which hides
// itself after a while. Not a control of the form's collection, so nothing
// that walks the controls sees it.
#include <string>

#include "runtime/ui/Control.h"

namespace savepane {

class Form;

class NoticeStrip : public Control {
 public:
  explicit NoticeStrip(Form* window);
  ~NoticeStrip() override;
  // Shows `text` for `milliseconds` from now (a notice still up is
  // replaced and its time starts again).
  void showNotice(const std::u16string& text, int milliseconds);
  std::u16string text() const;
};

}  // namespace savepane
