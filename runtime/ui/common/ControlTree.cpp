#include "runtime/ui/Control.h"

#include <algorithm>

#include "runtime/ui/WindowHandles.h"

namespace savepane {

Control::Control(Control* holder) : holder_(holder) {
  if (holder_) holder_->children_.push_back(this);
}

Control::~Control() {
  // Children first, while this control's own window still holds theirs.
  while (!children_.empty()) delete children_.back();
  if (holder_) {
    auto& siblings = holder_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  destroyPeer(peer_);
  peer_ = nullptr;
}

std::int32_t handleOf(const Control* control) { return control ? control->hwnd() : 0; }

}  // namespace savepane
