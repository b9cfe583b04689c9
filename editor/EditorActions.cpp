#include "editor/EditorActions.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "editor/Backup.h"
#include "editor/BitToggle.h"
#include "editor/Checksum.h"
#include "editor/FieldKind.h"
#include "editor/FileIdentity.h"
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
    : description_(description), plan_(description), window_(window) {}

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
void EditorActions::showRead(int n, std::optional<std::int64_t> pos) {
  const FieldPlan& p = plan_.field(n);
  if (!p.usable) return;  // an unusable kind or width is neither read nor written
  std::optional<std::u16string> read;
  if (p.codec) {
    if (pos) read = readKindField(file_, *p.codec, *pos);
  } else if (pos) {
    if (const auto v = readInto(*pos, p.width)) read = toText(*v);
  }
  origins_[n] = FieldOrigin{true, pos, !read};
  if (read) {
    markClean(n, *read, FieldMark{});
    return;
  }
  const auto size = file_.length();
  const ReadFailure why = !pos ? ReadFailure::NoPlace : !size ? ReadFailure::NoFile : ReadFailure::PastTheEnd;
  markClean(n, std::u16string(), FieldMark{FieldMarkKind::Unread, unreadTip(why, pos, size.value_or(0))});
}

void EditorActions::markClean(int n, std::u16string text, FieldMark mark) {
  edits_.markClean(n, text);
  window_.setFieldText(n, text);
  window_.markField(n, mark);
  cleanMarks_[n] = std::move(mark);
}

void EditorActions::discardEdits(EditScope scope) {
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    if (scope == EditScope::RecordFields && !readByRecordSwitch(n)) continue;
    if (!fieldEdited(n)) continue;
    // An unread field is left out of a save again, as before it was typed into.
    origins_[n].unread = cleanMarks_[n].kind == FieldMarkKind::Unread;
    markClean(n, edits_.cleanText(n), cleanMarks_[n]);
  }
}

bool EditorActions::tracked(int n) const {
  if (n < 1 || n > EditorDescription::kFields) return false;
  return plan_.field(n).inUse;
}

std::optional<RecordPlace> EditorActions::selectorPlace() const {
  if (!window_.selectorShown()) return std::nullopt;
  return RecordPlace{description_.selector.stride, window_.selectedRecord()};
}

bool EditorActions::identityMatches(const std::string& path) {
  const auto why = fileIdentityMismatch(description_.identity, file_);
  if (!why) return true;
  window_.fileRefused(path, *why);
  return false;
}

bool EditorActions::readByRecordSwitch(int n) const {
  return tracked(n) && window_.fieldVisible(n) && plan_.field(n).followsRecord;
}

void EditorActions::open() {
  const auto chosen = window_.chooseOpenFile(description_.window.filter);
  if (!chosen || chosen->empty()) return;
  openFile(*chosen);
}

GivenFileOutcome EditorActions::openGiven(const std::string& path) {
  // A file that would be refused is refused before the question about
  // edits: they stay, and so does the file they belong to.
  if (openRunning_) return GivenFileOutcome::Refused;
  const bool acceptable = opened(path) && identityMatches(path);
  file_.close();
  if (!acceptable) return GivenFileOutcome::Refused;
  if (!settleEdits(EditScope::AllFields)) return GivenFileOutcome::Kept;
  return openFile(path) ? GivenFileOutcome::Opened : GivenFileOutcome::Refused;
}

bool EditorActions::opened(const std::string& path) {
  const OpenResult r = file_.open(path);
  if (!r) window_.fileRefused(path, notOpenedText(r));
  return static_cast<bool>(r);
}

bool EditorActions::openFile(const std::string& path) {
  if (openRunning_) return false;
  // A file that cannot be read, or is not one this editor is for, is refused
  // before anything changes.
  if (!opened(path)) return false;
  if (!identityMatches(path)) {
    file_.close();
    return false;
  }
  path_ = path;
  origins_ = {};
  openRunning_ = true;
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    if (description_.fields[n].present) showRead(n, plan_.field(n).openPosition);
  }
  for (int n = 1; n <= EditorDescription::kToggles; ++n) {
    const ToggleSlot& t = description_.toggles[n];
    if (!t.present || !isBitToggle(t)) continue;
    if (const auto v = readToggleBit(file_, t)) window_.setToggleValue(n, *v);
  }
  if (window_.selectorShown()) window_.selectRecord(0);
  snapshot_ = DiskSnapshot::take(files(), SaveFileAccess::kFileNumber, savableRanges());
  openRunning_ = false;
  file_.close();
  return true;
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
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    if (!description_.fields[n].present || !plan_.field(n).followsRecord || !window_.fieldVisible(n)) continue;
    showRead(n, plan_.recordPosition(n, index));
  }
  if (ownHandle) file_.close();
}

void EditorActions::fieldTyped(int n) {
  if (n < 1 || n > EditorDescription::kFields) return;
  if (!plan_.field(n).inUse) return;
  origins_[n].unread = false;  // typed into: its text is saved, or named when it cannot be
  window_.markField(n, valueMark(window_.fieldText(n), plan_.field(n), description_.fields[n]));
}

std::vector<ByteRange> EditorActions::savableRanges() const {
  // Every place any save can write: each field at its base address and, when
  // it follows the records, at every record; each toggle at its address;
  // each checksum's result, at every record for one that follows them.
  std::vector<ByteRange> ranges;
  const int records = description_.selector.present ? static_cast<int>(description_.selector.items.size()) : 0;
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    const FieldPlan& f = plan_.field(n);
    if (!f.inUse) continue;
    if (f.openPosition) ranges.push_back({*f.openPosition, f.length});
    for (int i = 1; i < records; ++i) {
      if (const auto pos = plan_.recordPosition(n, i)) ranges.push_back({*pos, f.length});
    }
  }
  for (int n = 1; n <= EditorDescription::kToggles; ++n) {
    const TogglePlan& t = plan_.toggle(n);
    if (!t.present) continue;
    if (t.bitToggle) {
      if (t.bitByte) ranges.push_back({*t.bitByte, 1});
      continue;
    }
    if (t.width && t.position) ranges.push_back({*t.position, static_cast<std::int64_t>(*t.width)});
  }
  for (int n = 1; n <= EditorDescription::kChecksums; ++n) {
    const ChecksumSlot& c = description_.checksums[n];
    const int places = isPerRecord(c) ? std::max(records, 1) : 1;
    for (int i = 0; i < places; ++i) {
      const auto place = isPerRecord(c) ? std::optional<RecordPlace>(RecordPlace{description_.selector.stride, i})
                                        : std::nullopt;
      if (const auto plan = checksumPlan(c, place))
        ranges.push_back({plan->address + 1, static_cast<std::int64_t>(checksumWidth(plan->kind))});
    }
  }
  return ranges;
}

bool EditorActions::save() { return runSave(SaveScope::FieldsThenToggles); }
bool EditorActions::saveFields() { return runSave(SaveScope::Fields); }
bool EditorActions::saveToggles() { return runSave(SaveScope::Toggles); }
bool EditorActions::saveChecksums() { return runSave(SaveScope::Checksums); }

std::vector<NumberedChecksum> EditorActions::checksumPlans() const {
  std::vector<NumberedChecksum> plans;
  const auto place = selectorPlace();
  for (int n = 1; n <= EditorDescription::kChecksums; ++n)
    if (const auto plan = checksumPlan(description_.checksums[n], place)) plans.push_back({n, *plan});
  return plans;
}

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
    case nativefile::kFileInUse: return {OpenFailure::InUse, code};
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
  // The file may have been replaced by another game's since it was opened:
  // that one is refused before anything is asked.
  if (description_.identity.declared() && !identityMatches(path_)) return false;
  if (!settleDiskChange()) return false;

  const auto size = file_.length();
  if (!size) {
    window_.tell(openFailureText(path_, openResultOf(EIO)));
    return false;
  }
  const SaveCheck check = checkSave(description_, plan_, window_, scope, origins_, *size);
  // Every save that writes recomputes the checksums after the values; the
  // checksums' own save writes only them. A sum the file is too short for
  // refuses the whole save before anything is asked: values written without
  // their sum would leave the file inconsistent.
  const std::vector<NumberedChecksum> plans = checksumPlans();
  const bool sums = !plans.empty() && (!check.writes.empty() || scope == SaveScope::Checksums);
  if (sums) {
    if (const auto outside = checksumsOutside(plans, *size); !outside.empty()) {
      window_.tell(checksumsOutsideText(description_, path_, outside, *size));
      return false;
    }
  }
  if (!check.refused.empty() &&
      window_.ask(unstorableQuestion(description_, path_, check.refused, !check.writes.empty())) != Answer::SaveOthers)
    return false;
  // Values left out (the user let them go) mean the save did not write
  // everything it should have.
  if (check.writes.empty() && !sums) return check.refused.empty();
  if (!backUpOnce()) return false;
  return writeAll(check, plans) && check.refused.empty();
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

bool EditorActions::writeAll(const SaveCheck& check, const std::vector<NumberedChecksum>& plans) {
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
  ranges.reserve(check.writes.size() + plans.size());
  for (const SlotWrite& w : check.writes) ranges.push_back({w.position, static_cast<std::int64_t>(w.bytes.size())});
  for (const NumberedChecksum& c : plans)
    ranges.push_back({c.plan.address + 1, static_cast<std::int64_t>(checksumWidth(c.plan.kind))});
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
  written.reserve(check.writes.size());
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
    const auto before = snapshot_.bytesAt(w.position, w.bytes.size());
    std::vector<std::uint8_t> nowThere;
    if (const int e = writeSlot(w, before, nowThere)) {
      if (!firstError) firstError = e;
      notWritten.push_back(&w);
      snapshot_.doubt();
    } else {
      if (!nowThere.empty()) snapshot_.wrote(w.position, nowThere);
      written.push_back(&w);
      if (w.kind == SlotKind::Field) {
        edits_.markClean(w.number, window_.fieldText(w.number));
        cleanMarks_[w.number] = FieldMark{};  // a text that was written is storable
      }
    }
  }
  // The sums last, over the bytes as they now are, in their order: a later
  // one may cover an earlier one's result. They are not values the user
  // typed, so the saved sign does not count them.
  bool sumWritten = false;
  std::vector<std::u16string> sumsNotWritten;
  for (const NumberedChecksum& c : plans) {
    const ChecksumPlan& plan = c.plan;
    const auto v = computeChecksum(file_, plan);
    int e = v ? 0 : sumUnreadable(c);
    if (v && storedChecksum(file_, plan) != *v) {
      const auto bytes = checksumBytes(plan.kind, *v);
      e = file_.writeValue(plan.address + 1, bytes);
      if (e == 0) snapshot_.wrote(plan.address + 1, bytes);
      sumWritten = sumWritten || e == 0;
    }
    if (e) {
      if (!firstError) firstError = e;
      snapshot_.doubt();
      sumsNotWritten.push_back(slotName(description_, SlotKind::Checksum, c.number, plan.address + 1));
    }
  }
  const int flushed = written.empty() && !sumWritten ? 0 : file_.flush();
  retake();
  if (firstError) {
    auto unwritten = names(notWritten);
    unwritten.insert(unwritten.end(), sumsNotWritten.begin(), sumsNotWritten.end());
    window_.tell(incompleteText(path_, WriteStage::Write, firstError, names(written), unwritten));
    return false;
  }
  if (flushed) {
    window_.tell(incompleteText(path_, WriteStage::Flush, flushed, names(written), {}));
    return false;
  }
  window_.savedSign(savedText(path_, written.size(), check.refused.size(), backupMadeNow_));
  return true;
}

int EditorActions::sumUnreadable(const NumberedChecksum& sum) const {
  // The size was checked before the first write; a range outside the file
  // now means another program has shortened it since.
  const auto now = file_.lengthOnDisk();
  if (now && !checksumsOutside(std::span(&sum, 1), *now).empty()) return nativefile::kPastTheEnd;
  return EIO;
}

int EditorActions::writeSlot(const SlotWrite& w, std::span<const std::uint8_t> before,
                             std::vector<std::uint8_t>& nowThere) {
  const bool known = before.size() == w.bytes.size();
  if (w.codec) {
    // Bytes that already show the text stay, with whatever follows its NUL.
    std::vector<std::uint8_t> current(w.codec->width());
    if (known && current.size() == before.size()) current.assign(before.begin(), before.end());
    else if (!file_.readBytes(w.position, current)) current.clear();
    if (!current.empty() && w.codec->toText(current) == w.text) return 0;
  }
  if (w.bitMask) {
    std::uint8_t byte = 0;
    if (known) byte = before[0];
    else if (!file_.readBytes(w.position, std::span<std::uint8_t>(&byte, 1))) return EIO;
    const auto changed = static_cast<std::uint8_t>((byte & ~w.bitMask) | (w.bytes[0] & w.bitMask));
    if (changed == byte) return 0;
    const int e = file_.writeValue(w.position, std::span<const std::uint8_t>(&changed, 1),
                                 known ? before.first(1) : std::span<const std::uint8_t>{});
    if (e == 0) nowThere = {changed};
    return e;
  }
  const int e = file_.writeValue(w.position, w.bytes, known ? before : std::span<const std::uint8_t>{});
  if (e == 0) nowThere = w.bytes;
  return e;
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
    case EditAnswer::Discard:
      discardEdits(scope);
      return true;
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
