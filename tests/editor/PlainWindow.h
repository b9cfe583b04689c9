#pragma once
// The window's state as plain values, for driving the editor actions without
// widgets. Selecting a record runs the record switch from inside the call,
// as the real record selector does; the chooser returns a queued answer and
// counts how often it was asked. Questions take their answers from a queue
// too (or `defaultAnswer` once it is empty, when that is offered, else
// Cancel); every question, message, sign and mark is kept. The question
// about edits takes queued answers as well (none left: cancel) and counts.
#include <algorithm>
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
  std::deque<std::optional<NativePath>> answers;  // empty queue means cancel
  std::vector<std::u16string> filtersOffered;
  int switchesRun = 0;
  std::vector<std::pair<NativePath, std::u16string>> refusals;  // path and reason
  std::deque<Answer> replies;
  std::optional<Answer> defaultAnswer;
  std::vector<Question> questions;
  std::vector<std::u16string> messages;
  std::vector<std::u16string> signs;
  std::array<FieldMark, EditorDescription::kFields + 1> marks{};
  std::deque<EditAnswer> editAnswers;
  int editQuestions = 0;

  std::u16string fieldText(int n) const override { return text[n]; }
  void setFieldText(int n, const std::u16string& t) override { text[n] = t; }
  bool fieldVisible(int n) const override { return visible[n]; }
  int toggleValue(int n) const override { return tick[n]; }
  void setToggleValue(int n, int v) override { tick[n] = v; }
  void fileRefused(const NativePath& path, const std::u16string& reason) override {
    refusals.push_back({path, reason});
  }
  bool selectorShown() const override { return shown_; }
  int selectedRecord() const override { return selected; }
  void selectRecord(int index) override {
    selected = index;
    ++switchesRun;
    if (actions_) actions_->recordSwitch();
  }
  std::optional<NativePath> chooseOpenFile(const std::u16string& filter) override {
    filtersOffered.push_back(filter);
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }

  EditAnswer askAboutEdits() override {
    ++editQuestions;
    if (editAnswers.empty()) return EditAnswer::Cancel;
    const EditAnswer a = editAnswers.front();
    editAnswers.pop_front();
    return a;
  }

  Answer ask(const Question& q) override {
    questions.push_back(q);
    const auto offered = [&](Answer a) { return std::find(q.answers.begin(), q.answers.end(), a) != q.answers.end(); };
    if (!replies.empty()) {
      const Answer a = replies.front();
      replies.pop_front();
      return offered(a) ? a : Answer::Cancel;
    }
    return defaultAnswer && offered(*defaultAnswer) ? *defaultAnswer : Answer::Cancel;
  }
  void tell(const std::u16string& text) override { messages.push_back(text); }
  void savedSign(const std::u16string& text) override { signs.push_back(text); }
  void markField(int n, const FieldMark& mark) override { marks[n] = mark; }

  // Everything said to the user so far, then forgotten.
  void forgetTalk() {
    questions.clear();
    messages.clear();
    signs.clear();
  }

  void setSelectorShown(bool shown) { shown_ = shown; }

 private:
  bool shown_;
  EditorActions* actions_ = nullptr;
};

}  // namespace savepane::test
