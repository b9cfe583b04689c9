#pragma once
// The message box the message-box tests show: a question about unsaved
// edits with a second paragraph, titled after the case so that a hand can
// find it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/ui/MessageBox.h"

namespace savepane::test {

inline MessageBoxContent questionBox(std::string_view name, std::vector<MessageButton> buttons, int defaultButton,
                                     int escapeButton) {
  MessageBoxContent content;
  content.title = u"Box " + std::u16string(name.begin(), name.end());
  content.text = u"是否保存对 game.sav 的更改？";
  content.informativeText = u"Values typed since the last save are lost otherwise.";
  content.buttons = std::move(buttons);
  content.defaultButton = defaultButton;
  content.escapeButton = escapeButton;
  return content;
}

}  // namespace savepane::test
