#include "editor/EditorActions.h"

#include <filesystem>
#include <system_error>

#include "runtime/core/Convert.h"

namespace savepane {

ButtonAction buttonAction(const ButtonSlot& button) {
  if (!button.present) return ButtonAction::None;
  // A missing entry is the empty value, which counts as 0.
  if (button.chooseType.equalsNumber(0) == true) return ButtonAction::Open;
  if (button.chooseType.equalsNumber(1) == true) return ButtonAction::Save;
  return ButtonAction::None;
}

EditorActions::EditorActions(const EditorDescription& description, WindowState& window)
    : description_(description), window_(window) {}

void EditorActions::clickButton(int number) {
  if (number < 1 || number > EditorDescription::kButtons) return;
  switch (buttonAction(description_.buttons[number])) {
    case ButtonAction::Open:
      if (settleEdits(EditScope::AllFields)) open();
      break;
    case ButtonAction::Save: save(); break;
    case ButtonAction::None: break;
  }
}

std::optional<std::int32_t> EditorActions::readInto(std::int64_t position, FieldWidth width) {
  const auto v = file_.read(position, width);
  if (!v) return std::nullopt;
  switch (width) {
    case FieldWidth::Byte: byte_ = static_cast<std::uint8_t>(*v); break;
    case FieldWidth::Word: word_ = static_cast<std::int16_t>(*v); break;
    case FieldWidth::Long: long_ = *v; break;
  }
  return v;
}

std::optional<RecordPlace> EditorActions::selectorPlace() const {
  if (!window_.selectorShown()) return std::nullopt;
  return RecordPlace{description_.selector.stride, window_.selectedRecord()};
}

bool EditorActions::tracked(int n) const {
  if (n < 1 || n > EditorDescription::kFields) return false;
  const FieldSlot& f = description_.fields[n];
  return f.present && fieldWidthForType(std::u16string_view(f.widthType)).has_value();
}

bool EditorActions::readByRecordSwitch(int n) const {
  return tracked(n) && window_.fieldVisible(n) && description_.fields[n].recordFactor.equalsNumber(1) == true;
}

// The clean text goes first, so that whoever watches the field's text sees
// it unedited already.
void EditorActions::showRead(int n, std::u16string text) {
  edits_.markClean(n, text);
  window_.setFieldText(n, text);
}

void EditorActions::open() {
  const auto chosen = window_.chooseOpenFile(description_.window.filter);
  if (!chosen || chosen->empty()) return;
  openFile(*chosen);
}

GivenFileOutcome EditorActions::openGiven(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (path.empty() || ec || !std::filesystem::exists(status) || std::filesystem::is_directory(status))
    return GivenFileOutcome::NoSuchFile;
  if (!settleEdits(EditScope::AllFields)) return GivenFileOutcome::Kept;
  openFile(path);
  return GivenFileOutcome::Opened;
}

void EditorActions::openFile(const std::string& path) {
  if (path.empty()) return;
  path_ = path;

  // A file that does not open leaves every read failing; the path stays, so
  // a later save tries it again.
  file_.open(path_);
  openRunning_ = true;
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    const FieldSlot& f = description_.fields[n];
    if (!f.present) continue;
    const auto width = fieldWidthForType(std::u16string_view(f.widthType));
    if (!width) continue;
    const auto pos = openPosition(f);
    const auto v = pos ? readInto(*pos, *width) : std::nullopt;
    showRead(n, v ? toText(*v) : std::u16string());
  }
  if (window_.selectorShown()) window_.selectRecord(0);
  openRunning_ = false;
  file_.close();
}

void EditorActions::recordSwitch() {
  if (path_.empty()) return;
  const int index = window_.selectedRecord();
  if (index < 0) return;
  // Inside open() the file is already held as file number 1; a second
  // handle is neither needed nor possible.
  const bool ownHandle = !openRunning_;
  if (ownHandle) file_.open(path_);
  const RecordPlace place{description_.selector.stride, index};
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    const FieldSlot& f = description_.fields[n];
    if (!f.present || !window_.fieldVisible(n) || f.recordFactor.equalsNumber(1) != true) continue;
    const auto width = fieldWidthForType(std::u16string_view(f.widthType));
    if (!width) continue;
    const auto pos = recordSwitchPosition(f, place);
    const auto v = pos ? readInto(*pos, *width) : std::nullopt;
    showRead(n, v ? toText(*v) : std::u16string());
  }
  if (ownHandle) file_.close();
}

bool EditorActions::save() {
  const bool fields = saveFields();
  const bool toggles = saveToggles();
  return fields && toggles;
}

bool EditorActions::saveFields() {
  if (path_.empty()) return false;
  if (!file_.open(path_)) return false;  // every write would fail
  bool allWritten = true;
  const auto place = selectorPlace();
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    const FieldSlot& f = description_.fields[n];
    if (!f.present) continue;
    const auto width = fieldWidthForType(std::u16string_view(f.widthType));
    if (!width) continue;
    const auto pos = savePosition(f, place);
    if (!pos) continue;
    std::u16string text = window_.fieldText(n);
    const auto v = toInteger(std::u16string_view(text), *width);
    if (!v) continue;
    if (file_.write(*pos, *width, *v)) edits_.markClean(n, std::move(text));
    else allWritten = false;
  }
  file_.close();
  return allWritten;
}

bool EditorActions::saveToggles() {
  if (path_.empty()) return false;
  if (!file_.open(path_)) return false;
  bool allWritten = true;
  for (int n = 1; n <= EditorDescription::kToggles; ++n) {
    const ToggleSlot& t = description_.toggles[n];
    if (!t.present || window_.toggleValue(n) != 1) continue;
    const auto width = fieldWidthForType(t.widthType);  // a missing T is 0: one byte
    if (!width) continue;
    const auto pos = togglePosition(t);
    if (!pos) continue;
    if (const auto v = toInteger(t.tickedValue, *width))
      if (!file_.write(*pos, *width, *v)) allWritten = false;
  }
  file_.close();
  return allWritten;
}

bool EditorActions::fieldEdited(int n) const {
  // Without a file nothing typed could be kept, so nothing counts as lost.
  if (path_.empty() || !tracked(n)) return false;
  return edits_.edited(n, window_.fieldText(n));
}

bool EditorActions::hasEdits(EditScope scope) const {
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    if (scope == EditScope::RecordFields && !readByRecordSwitch(n)) continue;
    if (fieldEdited(n)) return true;
  }
  return false;
}

bool EditorActions::settleEdits(EditScope scope) {
  if (!hasEdits(scope)) return true;
  switch (window_.askAboutEdits()) {
    case EditAnswer::Discard: return true;
    case EditAnswer::Cancel: return false;
    case EditAnswer::Save:
      // A failed save, or a text the save could not write, keeps the step
      // from dropping what is still only on screen.
      return save() && !hasEdits(scope);
  }
  return false;
}

std::u16string EditorActions::windowTitle() const {
  std::u16string title = description_.window.caption;
  if (path_.empty()) return title;
  if (!title.empty()) title += u" \u2014 ";
  title += fromUtf8(std::filesystem::path(path_).filename().string());
  if (hasEdits()) title += u" *";
  return title;
}

}  // namespace savepane
