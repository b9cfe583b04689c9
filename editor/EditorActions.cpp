#include "editor/EditorActions.h"

#include "editor/BitToggle.h"
#include "editor/Checksum.h"
#include "editor/FieldKind.h"
#include "editor/FileIdentity.h"
#include "editor/WindowState.h"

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
    case ButtonAction::Open: open(); break;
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

void EditorActions::open() {
  const auto chosen = window_.chooseOpenFile(description_.window.filter);
  if (!chosen || chosen->empty()) return;
  openFile(*chosen);
}

void EditorActions::openFile(const std::string& path) {
  if (path.empty()) return;
  // A file that does not open leaves every read failing; the path stays, so
  // a later save tries it again.
  file_.open(path);
  if (!identityMatches(path)) {
    file_.close();
    return;
  }
  path_ = path;
  openRunning_ = true;
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    const FieldSlot& f = description_.fields[n];
    if (f.present) readField(n, openPosition(f));
  }
  for (int n = 1; n <= EditorDescription::kToggles; ++n) {
    const ToggleSlot& t = description_.toggles[n];
    if (!t.present || !isBitToggle(t)) continue;
    if (const auto v = readToggleBit(file_, t)) window_.setToggleValue(n, *v);
  }
  if (window_.selectorShown()) window_.selectRecord(0);
  openRunning_ = false;
  file_.close();
}

void EditorActions::readField(int n, std::optional<std::int64_t> pos) {
  const FieldSlot& f = description_.fields[n];
  if (!f.kind.empty()) {
    const auto codec = FieldCodec::of(f);
    if (!codec) return;  // an unusable kind is neither read nor written
    const auto text = pos ? readKindField(file_, *codec, *pos) : std::nullopt;
    window_.setFieldText(n, text.value_or(std::u16string()));
    return;
  }
  const auto width = fieldWidthForType(std::u16string_view(f.widthType));
  if (!width) return;
  const auto v = pos ? readInto(*pos, *width) : std::nullopt;
  window_.setFieldText(n, v ? toText(*v) : std::u16string());
}

bool EditorActions::identityMatches(const std::string& path) {
  const auto why = fileIdentityMismatch(description_.identity, file_);
  if (!why) return true;
  window_.fileRefused(path, *why);
  return false;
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
    readField(n, recordSwitchPosition(f, place));
  }
  if (ownHandle) file_.close();
}

void EditorActions::save() {
  if (!path_.empty() && description_.identity.declared()) {
    // The file may have been replaced by another since it was opened.
    file_.open(path_);
    const bool matches = identityMatches(path_);
    file_.close();
    if (!matches) return;
  }
  saveFields();
  saveToggles();
  saveChecksums();
}

void EditorActions::saveFields() {
  if (path_.empty()) return;
  if (!file_.open(path_)) return;  // every write would fail
  const auto place = selectorPlace();
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    const FieldSlot& f = description_.fields[n];
    if (!f.present) continue;
    if (!f.kind.empty()) {
      const auto codec = FieldCodec::of(f);
      const auto pos = savePosition(f, place);
      if (codec && pos) writeKindField(file_, *codec, *pos, window_.fieldText(n));
      continue;
    }
    const auto width = fieldWidthForType(std::u16string_view(f.widthType));
    if (!width) continue;
    const auto pos = savePosition(f, place);
    if (!pos) continue;
    const auto v = toInteger(std::u16string_view(window_.fieldText(n)), *width);
    if (v && withinFieldLimits(f, *v)) file_.write(*pos, *width, *v);
  }
  file_.close();
}

void EditorActions::saveToggles() {
  if (path_.empty()) return;
  if (!file_.open(path_)) return;
  for (int n = 1; n <= EditorDescription::kToggles; ++n) {
    const ToggleSlot& t = description_.toggles[n];
    if (!t.present) continue;
    if (isBitToggle(t)) {
      writeToggleBit(file_, t, window_.toggleValue(n));
      continue;
    }
    if (window_.toggleValue(n) != 1) continue;
    const auto width = fieldWidthForType(t.widthType);  // a missing T is 0: one byte
    if (!width) continue;
    const auto pos = togglePosition(t);
    if (!pos) continue;
    if (const auto v = toInteger(t.tickedValue, *width)) file_.write(*pos, *width, *v);
  }
  file_.close();
}

void EditorActions::saveChecksums() {
  if (path_.empty()) return;
  bool any = false;
  for (const ChecksumSlot& c : description_.checksums) any = any || c.present;
  if (!any || !file_.open(path_)) return;
  updateChecksums(file_, description_, selectorPlace());
  file_.close();
}

}  // namespace savepane
