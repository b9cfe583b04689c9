// The interface's message-box cases (tests/support/MessageBoxCases.h) on
// the system's box, answered by a BoxHand.
#include "runtime/ui/win32/Win32Peer.h"

#include <string>
#include <utility>
#include <vector>

#include "runtime_ui_win32/BoxHand.h"

namespace savepane {
namespace {

class BoxHand {
 public:
  BoxHand(std::u16string title, std::u16string click)
      : hand_(std::move(title), click.empty() ? test::Act::Escape : test::Act::Click, click) {}
  bool found() { return hand_.seen().found; }
  std::u16string text() { return hand_.seen().text; }
  std::vector<std::u16string> captions() {
    std::vector<std::u16string> all;
    for (const test::SeenButton& b : hand_.seen().buttons) all.push_back(b.caption);
    return all;
  }

 private:
  test::BoxHand hand_;
};

}  // namespace
}  // namespace savepane

#include "support/MessageBoxCases.h"
