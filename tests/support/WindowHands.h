#pragma once
// The hands a window test needs, with one signature for both backends: one
// that answers the file dialogs a window raises as a person would, a mouse
// click on a control, and a screenshot. Each backend's suite builds its own
// implementation (qt/WindowHands.cpp, win32/WindowHands.cpp).
#include <deque>
#include <filesystem>
#include <memory>

#include "runtime/ui/Control.h"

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

// A left click at the middle of `control`, through the platform's own input.
void clickAtCentre(Control& control);

// A picture of `control` as name.png in $SAVEPANE_SHOTS, for a person to
// look at; nothing when it is unset or where the backend keeps none.
void saveShot(Control& control, const char* name);

}  // namespace savepane::test
