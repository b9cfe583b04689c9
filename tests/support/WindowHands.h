#pragma once
// The hands a window test needs, with one signature for both backends: one
// that answers the file dialogs and message boxes a window raises as a
// person would, typing into an edit box, a mouse click on a control, and a
// screenshot. Each backend's suite builds its own
// implementation (qt/WindowHands.cpp, win32/WindowHands.cpp).
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/ui/Control.h"
#include "runtime/ui/Form.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/StandardControls.h"

namespace savepane::test {

// Answers the file dialogs that come up while it lives, one queued path per
// dialog (an empty one cancels); a dialog beyond the queue is cancelled and
// counted. It looks only while it lives, so a dialog that never comes
// leaves nothing behind to answer a later one.
class FileDialogAnswers {
 public:
  explicit FileDialogAnswers(std::deque<std::filesystem::path> answers = {});
  ~FileDialogAnswers();
  FileDialogAnswers(const FileDialogAnswers&) = delete;
  FileDialogAnswers& operator=(const FileDialogAnswers&) = delete;
  int seen() const;
  int unexpected() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// Waits, while it lives, for the next message box and clicks the button
// captioned `button` (access marks aside), keeping what the box showed; a
// box without such a button is cancelled, so the test fails on the answer
// it expected. `shotName` names a picture of the box for a person to look
// at (see saveShot).
class MessageBoxAnswer {
 public:
  explicit MessageBoxAnswer(std::u16string button, const char* shotName = nullptr);
  ~MessageBoxAnswer();
  MessageBoxAnswer(const MessageBoxAnswer&) = delete;
  MessageBoxAnswer& operator=(const MessageBoxAnswer&) = delete;
  bool seen() const;
  // The text the box showed, its second paragraph after an empty line.
  std::u16string text() const;
  // Its buttons' captions as they stand, without access marks.
  std::vector<std::u16string> captions() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// Clicks the queued buttons, one per message box, in the boxes that come up
// while it lives; a box beyond the queue is cancelled and counted. Each
// box's text is kept as MessageBoxAnswer keeps it.
class MessageBoxAnswers {
 public:
  explicit MessageBoxAnswers(std::deque<StandardButton> answers = {});
  ~MessageBoxAnswers();
  MessageBoxAnswers(const MessageBoxAnswers&) = delete;
  MessageBoxAnswers& operator=(const MessageBoxAnswers&) = delete;
  int seen() const;
  std::vector<std::u16string> texts() const;
  int unexpected() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// Replaces the text of `box` as the user would: all of it selected and
// deleted, then `text` typed key by key.
void typeInto(EditBox& box, const std::u16string& text);

// Makes `window` the active window, as a click on its title would, and
// waits until it is; false when it never became active.
bool activate(Form& window);

// Keys a test presses, by their virtual-key codes.
enum class Key : int { Tab = 0x09, Return = 0x0D, Space = 0x20, Up = 0x26, Down = 0x28, A = 'A', O = 'O', S = 'S' };
// The one modifier held while a key is pressed.
enum class Held { None, Ctrl, Shift, Alt };

// A key pressed and released on `target` as the keyboard gives it, with
// `held` held; runs the events it causes.
void pressKey(Control& target, Key key, Held held = Held::None);
// The same on whatever control has the keyboard focus.
void pressKeyInFocus(Key key, Held held = Held::None);
// Whether `control` has the keyboard focus, in an active window.
bool hasKeyboardFocus(const Control& control);
// `text` typed on `target` key by key, without selecting or deleting first.
void typeKeys(Control& target, const std::u16string& text);
// What of the box's text is selected.
std::u16string selectedText(EditBox& box);

// A left click at the middle of `control`, through the platform's own input.
void clickAtCentre(Control& control);

// A picture of `control` as name.png in $SAVEPANE_SHOTS, for a person to
// look at; nothing when it is unset or where the backend keeps none.
void saveShot(Control& control, const char* name);

}  // namespace savepane::test
