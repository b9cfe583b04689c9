#pragma once
// The window's state as plain values, for driving the editor actions without
// widgets. Selecting a record runs the record switch from inside the call,
// as the real record selector does; the chooser returns a queued answer and
// counts how often it was asked.
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "editor/EditorActions.h"
#include "editor/EditorDescription.h"
#include "editor/WindowState.h"

namespace savepane::test {

class PlainWindow : public WindowState {
 public:
  explicit PlainWindow(const EditorDescription& d) : shown_(d.selector.present) {
    for (int n = 1; n <= EditorDescription::kFields; ++n) visible[n] = d.fields[n].present;
  }

  void attach(EditorActions* actions) { actions_ = actions; }

  std::array<std::u16string, EditorDescription::kFields + 1> text{};
  std::array<bool, EditorDescription::kFields + 1> visible{};
  std::array<int, EditorDescription::kToggles + 1> tick{};
  int selected = -1;
  std::deque<std::optional<std::string>> answers;  // empty queue means cancel
  std::vector<std::u16string> filtersOffered;
  int switchesRun = 0;
  std::vector<std::pair<std::string, std::u16string>> refusals;  // path and reason

  std::u16string fieldText(int n) const override { return text[n]; }
  void setFieldText(int n, const std::u16string& t) override { text[n] = t; }
  bool fieldVisible(int n) const override { return visible[n]; }
  int toggleValue(int n) const override { return tick[n]; }
  void setToggleValue(int n, int v) override { tick[n] = v; }
  void fileRefused(const std::string& path, const std::u16string& reason) override {
    refusals.push_back({path, reason});
  }
  bool selectorShown() const override { return shown_; }
  int selectedRecord() const override { return selected; }
  void selectRecord(int index) override {
    selected = index;
    ++switchesRun;
    if (actions_) actions_->recordSwitch();
  }
  std::optional<std::string> chooseOpenFile(const std::u16string& filter) override {
    filtersOffered.push_back(filter);
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }

  void setSelectorShown(bool shown) { shown_ = shown; }

 private:
  bool shown_;
  EditorActions* actions_ = nullptr;
};

}  // namespace savepane::test
