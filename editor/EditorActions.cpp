#include "editor/EditorActions.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "editor/Backup.h"
#include "editor/SaveMessages.h"
#include "editor/WindowState.h"
#include "runtime/core/Convert.h"
#include "runtime/core/FileTable.h"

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

// The clean text goes first, so that whoever watches the field's text sees
// it unedited already.
void EditorActions::showRead(int n, std::optional<std::int64_t> pos, FieldWidth width) {
  const auto v = pos ? readInto(*pos, width) : std::nullopt;
  origins_[n] = FieldOrigin{true, pos, !v};
  if (v) {
    const std::u16string text = toText(*v);
    edits_.markClean(n, text);
    window_.setFieldText(n, text);
    window_.markField(n, FieldMark{});
    return;
  }
  edits_.markClean(n, std::u16string());
  window_.setFieldText(n, std::u16string());
  const auto size = file_.length();
  const ReadFailure why = !pos ? ReadFailure::NoPlace : !size ? ReadFailure::NoFile : ReadFailure::PastTheEnd;
  window_.markField(n, FieldMark{FieldMarkKind::Unread, unreadTip(why, pos, size.value_or(0))});
}

bool EditorActions::tracked(int n) const {
  if (n < 1 || n > EditorDescription::kFields) return false;
  const FieldSlot& f = description_.fields[n];
  return f.present && fieldWidthForType(std::u16string_view(f.widthType)).has_value();
}

bool EditorActions::readByRecordSwitch(int n) const {
  return tracked(n) && window_.fieldVisible(n) && description_.fields[n].recordFactor.equalsNumber(1) == true;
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
  if (path.empty() || openRunning_) return;
  path_ = path;
  origins_ = {};

  // A file that does not open leaves every read failing; the path stays, so
  // a later save tries it again (and says what it finds).
  file_.open(path_);
  openRunning_ = true;
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    const FieldSlot& f = description_.fields[n];
    if (!f.present) continue;
    const auto width = fieldWidthForType(std::u16string_view(f.widthType));
    if (!width) continue;
    showRead(n, openPosition(f), *width);
  }
  if (window_.selectorShown()) window_.selectRecord(0);
  snapshot_ = DiskSnapshot::take(files(), SaveFileAccess::kFileNumber, savableRanges());
  openRunning_ = false;
  file_.close();
}

void EditorActions::recordSwitch() {
  // A selector that is not shown has no records to switch to.
  if (path_.empty() || !window_.selectorShown()) return;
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
    showRead(n, recordSwitchPosition(f, place), *width);
  }
  if (ownHandle) file_.close();
}

void EditorActions::fieldTyped(int n) {
  if (n < 1 || n > EditorDescription::kFields) return;
  const FieldSlot& f = description_.fields[n];
  const auto width = fieldWidthForType(std::u16string_view(f.widthType));
  if (!f.present || !width) return;
  origins_[n].unread = false;  // typed into: its text is saved, or named when it cannot be
  window_.markField(n, valueMark(window_.fieldText(n), *width));
}

std::vector<ByteRange> EditorActions::savableRanges() const {
  // Every place any save can write: each field at its base address and, when
  // it follows the records, at every record; each toggle at its address.
  std::vector<ByteRange> ranges;
  const int records = description_.selector.present ? static_cast<int>(description_.selector.items.size()) : 0;
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    const FieldSlot& f = description_.fields[n];
    const auto width = fieldWidthForType(std::u16string_view(f.widthType));
    if (!f.present || !width) continue;
    const auto w = static_cast<std::int64_t>(*width);
    if (const auto pos = openPosition(f)) ranges.push_back({*pos, w});
    for (int i = 1; i < records; ++i) {
      if (const auto pos = recordSwitchPosition(f, RecordPlace{description_.selector.stride, i})) ranges.push_back({*pos, w});
    }
  }
  for (int n = 1; n <= EditorDescription::kToggles; ++n) {
    const ToggleSlot& t = description_.toggles[n];
    const auto width = fieldWidthForType(t.widthType);
    if (!t.present || !width) continue;
    if (const auto pos = togglePosition(t)) ranges.push_back({*pos, static_cast<std::int64_t>(*width)});
  }
  return ranges;
}

bool EditorActions::save() { return runSave(SaveScope::FieldsThenToggles); }
bool EditorActions::saveFields() { return runSave(SaveScope::Fields); }
bool EditorActions::saveToggles() { return runSave(SaveScope::Toggles); }

namespace {
// Closes the save file however the save ends.
struct Closing {
  SaveFileAccess& file;
  ~Closing() { file.close(); }
};

OpenResult openResultOf(int code) {
  switch (code) {
    case ENOENT: return {OpenFailure::Missing, code};
    case EACCES: case EPERM: return {OpenFailure::Permission, code};
    case EROFS: return {OpenFailure::ReadOnlyFileSystem, code};
    default: return {OpenFailure::Other, code};
  }
}
}  // namespace

bool EditorActions::runSave(SaveScope scope) {
  if (path_.empty() || openRunning_) return false;
  const OpenResult opened = file_.openForWriting(path_);
  if (!opened) {
    window_.tell(openFailureText(path_, opened));
    return false;
  }
  Closing closing{file_};
  if (!settleDiskChange()) return false;

  const auto size = file_.length();
  if (!size) {
    window_.tell(openFailureText(path_, openResultOf(EIO)));
    return false;
  }
  const SaveCheck check = checkSave(description_, window_, scope, origins_, *size);
  if (!check.refused.empty() &&
      window_.ask(unstorableQuestion(description_, path_, check.refused, !check.writes.empty())) != Answer::SaveOthers)
    return false;
  // Values left out (the user let them go) mean the save did not write
  // everything it should have.
  if (check.writes.empty()) return check.refused.empty();
  if (!backUpOnce()) return false;
  return writeAll(check) && check.refused.empty();
}

bool EditorActions::settleDiskChange() {
  const DiskChange change = snapshot_.compare(files(), SaveFileAccess::kFileNumber);
  if (change == DiskChange::None) return true;
  const Answer answer = window_.ask(changedQuestion(path_, change, snapshot_.currentName()));
  if (answer == Answer::Reload) {
    file_.close();
    openFile(path_);
    return false;
  }
  if (answer != Answer::SaveAnyway) return false;
  if (change == DiskChange::Replaced) {
    // Anyway means into the file that was opened, not the one behind the name now.
    file_.close();
    const int fd = snapshot_.reopenForWriting();
    if (fd < 0 || !file_.adopt(fd)) {
      window_.tell(openFailureText(snapshot_.currentName().value_or(path_), openResultOf(fd < 0 ? errno : EBADF)));
      return false;
    }
  }
  return true;
}

bool EditorActions::backUpOnce() {
  backupMadeNow_ = false;
  if (backedUp_.contains(path_)) return true;
  const auto size = file_.length().value_or(0);
  if (size > kLargeBackupBytes) {
    const Answer answer = window_.ask(largeBackupQuestion(path_, size));
    if (answer == Answer::SkipBackup) {
      backedUp_.insert(path_);
      return true;
    }
    if (answer != Answer::BackUp) return false;
  }
  if (const int e = makeBackup(file_.descriptor(), path_)) {
    window_.tell(backupFailureText(path_, e));
    return false;
  }
  backedUp_.insert(path_);
  backupMadeNow_ = true;
  return true;
}

bool EditorActions::writeAll(const SaveCheck& check) {
  const auto nameOf = [&](const SlotWrite& w) { return slotName(description_, w.kind, w.number, w.position); };
  const auto retake = [&] {
    if (snapshot_.valid())
      snapshot_.refresh(files(), SaveFileAccess::kFileNumber);
    else
      snapshot_ = DiskSnapshot::take(files(), SaveFileAccess::kFileNumber, savableRanges());
  };

  // Blocks first, for every range, so a full file system refuses before the
  // first byte rather than in the middle of a value.
  std::vector<ByteRange> ranges;
  for (const SlotWrite& w : check.writes) ranges.push_back({w.position, static_cast<std::int64_t>(w.width)});
  std::sort(ranges.begin(), ranges.end(), [](const ByteRange& a, const ByteRange& b) { return a.position < b.position; });
  std::vector<ByteRange> merged;
  for (const ByteRange& r : ranges) {
    if (!merged.empty() && r.position <= merged.back().position + merged.back().length)
      merged.back().length = std::max(merged.back().length, r.position + r.length - merged.back().position);
    else
      merged.push_back(r);
  }
  for (const ByteRange& r : merged) {
    if (const int e = file_.reserve(r.position, r.length)) {
      retake();  // reserving touches the file's times: no change by anyone else
      window_.tell(incompleteText(path_, WriteStage::Reserve, e, {}, {}));
      return false;
    }
  }

  // Slots are named only for a message that lists them: finding a field's
  // label costs more than the write itself.
  std::vector<const SlotWrite*> written, notWritten;
  const auto names = [&](const std::vector<const SlotWrite*>& slots) {
    std::vector<std::u16string> out;
    out.reserve(slots.size());
    for (const SlotWrite* w : slots) out.push_back(nameOf(*w));
    return out;
  };
  int firstError = 0;
  for (const SlotWrite& w : check.writes) {
    // Each value on its own: one that fails (beyond the file-size limit, say)
    // does not keep the others from their places.
    // What the comparison just read there serves as the undo copy.
    const auto before = snapshot_.bytesAt(w.position, static_cast<std::size_t>(w.width));
    if (const int e = file_.writeValue(w.position, w.width, w.value, before)) {
      if (!firstError) firstError = e;
      notWritten.push_back(&w);
      snapshot_.doubt();
    } else {
      snapshot_.wrote(w.position, storedBytes(w.value, w.width).view());
      written.push_back(&w);
      if (w.kind == SlotKind::Field) edits_.markClean(w.number, window_.fieldText(w.number));
    }
  }
  const int flushed = written.empty() ? 0 : file_.flush();
  retake();
  if (firstError) {
    window_.tell(incompleteText(path_, WriteStage::Write, firstError, names(written), names(notWritten)));
    return false;
  }
  if (flushed) {
    window_.tell(incompleteText(path_, WriteStage::Flush, flushed, names(written), {}));
    return false;
  }
  window_.savedSign(savedText(path_, written.size(), check.refused.size(), backupMadeNow_));
  return true;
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
