#pragma once
// Message boxes and questions with buttons of their own: standard ones,
// which the backend names in the system's language, or any caption.
#include <string>
#include <vector>

namespace savepane {

class Form;

enum class MessageKind { Information, Warning, Critical };

enum class StandardButton { None, Ok, Cancel, Save, Discard };

struct MessageButton {
  StandardButton role = StandardButton::None;  // None: `caption` names it
  std::u16string caption;
};

struct MessageBoxContent {
  MessageKind kind = MessageKind::Warning;
  std::u16string title;
  std::u16string text;
  std::u16string informativeText;  // a second paragraph below; none when empty
  std::vector<MessageButton> buttons;  // shown in the platform's button order
  int defaultButton = -1;  // index into buttons, -1 for the platform's choice
  int escapeButton = -1;   // what Escape and the close box mean; -1: the platform's
};

// Modal to `owner` (null: the application); returns the index of the
// clicked button, or -1 when the box closed without one.
int runMessageBox(Form* owner, const MessageBoxContent& box);
// Modal to `owner` but not waited for: returns at once, the box stays up
// until the user closes it and is then deleted.
void openMessageBox(Form* owner, const MessageBoxContent& box);

}  // namespace savepane
