#include "editor/EditorActions.h"

#include <algorithm>
#include <cerrno>

#include "editor/Backup.h"
#include "editor/BitToggle.h"
#include "editor/Checksum.h"
#include "editor/FieldKind.h"
#include "editor/FileIdentity.h"
#include "editor/SaveJournal.h"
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
    const FieldSlot& slot = description_.fields[n];
    if (valueMark(*read, p, slot).kind == FieldMarkKind::None) {
      markClean(n, *read, FieldMark{});
      return;
    }
    // Bytes that are no value of the field's kind (no text in its code
    // page, a value beyond its limits): shown, but kept as they are until
    // the user types over them, so that an untouched field never stops a save.
    origins_[n].kept = true;
    const bool isText = p.codec && p.codec->kind() == FieldKind::Text;
    markClean(n, *read, FieldMark{FieldMarkKind::Unread, notReadableTip(isText, canHoldText(slot))});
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
  cleanKept_[n] = origins_[n].kept;
}

void EditorActions::discardEdits(EditScope scope) {
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    if (scope == EditScope::RecordFields && !readByRecordSwitch(n)) continue;
    if (!fieldEdited(n)) continue;
    // An unread or kept field is left out of a save again, as before it was
    // typed into.
    origins_[n].kept = cleanKept_[n];
    origins_[n].unread = cleanMarks_[n].kind == FieldMarkKind::Unread && !cleanKept_[n];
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

bool EditorActions::identityMatches(const NativePath& path) {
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

GivenFileOutcome EditorActions::openGiven(const NativePath& path) {
  // A file that would be refused is refused before the question about
  // edits: they stay, and so does the file they belong to.
  if (openRunning_) return GivenFileOutcome::Refused;
  if (!opened(path)) return GivenFileOutcome::Refused;
  if (!identityMatches(path)) {
    file_.close();
    return GivenFileOutcome::Refused;
  }
  // Nothing to ask (the file named at start-up, say): the file is already held.
  if (!hasEdits(EditScope::AllFields)) {
    showOpened(path);
    return GivenFileOutcome::Opened;
  }
  // Saving the edits needs the file slot; the file is checked again after
  // the question, which it may have outlasted.
  file_.close();
  if (!settleEdits(EditScope::AllFields)) return GivenFileOutcome::Kept;
  return openFile(path) ? GivenFileOutcome::Opened : GivenFileOutcome::Refused;
}

bool EditorActions::opened(const NativePath& path) {
  const OpenResult r = file_.open(path);
  if (!r) window_.fileRefused(path, notOpenedText(r));
  return static_cast<bool>(r);
}

bool EditorActions::openFile(const NativePath& path) {
  if (openRunning_) return false;
  // A file that cannot be read, or is not one this editor is for, is refused
  // before anything changes.
  if (!opened(path)) return false;
  if (!identityMatches(path)) {
    file_.close();
    return false;
  }
  showOpened(path);
  return true;
}

void EditorActions::showOpened(const NativePath& path) {
  // A save of this file cut short is settled before its values are shown.
  settleJournal(path);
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
  showRecordNames();
  if (window_.selectorShown()) window_.selectRecord(0);
  snapshot_ = DiskSnapshot::take(files(), SaveFileAccess::kFileNumber, comparedRanges());
  openRunning_ = false;
  file_.close();
}

void EditorActions::showRecordNames() {
  const auto& names = plan_.recordNames();
  if (!names || !window_.selectorShown()) return;
  window_.setRecordNames(names->read(file_, description_.selector));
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
  // A read-only field takes no typing; whatever its box holds is never saved.
  if (!plan_.field(n).inUse || plan_.field(n).readOnly) return;
  // Typed into: its text is saved, or named when it cannot be.
  origins_[n].unread = false;
  origins_[n].kept = false;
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
    if (!f.inUse || f.readOnly) continue;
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

std::vector<ByteRange> EditorActions::comparedRanges() const {
  // With the journal's margins either side, when they stay few: a save's
  // journal then takes the bytes around what it writes from the comparison
  // that just read them instead of reading them once more.
  std::vector<ByteRange> ranges = savableRanges();
  std::sort(ranges.begin(), ranges.end(), [](const ByteRange& a, const ByteRange& b) { return a.position < b.position; });
  std::vector<ByteRange> widened;
  for (const ByteRange& r : ranges) {
    const std::int64_t from = std::max<std::int64_t>(1, r.position - SaveJournal::kAround);
    const std::int64_t to = r.position + r.length + SaveJournal::kAround;
    if (!widened.empty() && from <= widened.back().position + widened.back().length)
      widened.back().length = std::max(widened.back().length, to - widened.back().position);
    else
      widened.push_back({from, to - from});
  }
  constexpr std::int64_t kMostWidened = 64 << 10;
  std::int64_t total = 0;
  for (const ByteRange& r : widened) total += r.length;
  return total <= kMostWidened ? widened : ranges;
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
    window_.tell(openFailureText(writing_, openResultOf(EIO)));
    return false;
  }
  SaveCheck check = checkSave(description_, plan_, window_, scope, origins_, *size);
  // Every save that writes recomputes the checksums after the values; the
  // checksums' own save writes only them. A sum the file is too short for
  // refuses the whole save before anything is asked: values written without
  // their sum would leave the file inconsistent.
  const std::vector<NumberedChecksum> plans = checksumPlans();
  const bool sums = !plans.empty() && (!check.writes.empty() || scope == SaveScope::Checksums);
  if (sums) {
    if (const auto outside = checksumsOutside(plans, *size); !outside.empty()) {
      window_.tell(checksumsOutsideText(description_, writing_, outside, *size));
      return false;
    }
  }
  if (!check.refused.empty() &&
      window_.ask(unstorableQuestion(description_, writing_, check.refused, !check.writes.empty())) != Answer::SaveOthers)
    return false;
  // Values left out (the user let them go) mean the save did not write
  // everything it should have.
  if (check.writes.empty() && !sums) return check.refused.empty();
  return writeAll(check, plans) && check.refused.empty();
}

bool EditorActions::settleDiskChange() {
  writing_ = path_;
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
    // Its sign, its backup and its journal go by the name it has now.
    writing_ = snapshot_.currentName().value_or(path_);
  }
  return true;
}

bool EditorActions::settleJournal(const NativePath& name) {
  const NativePath journalPath = journalPathFor(name);
  const auto bytes = JournalFile::read(journalPath);
  if (!bytes) return true;
  // A file that did not open cannot tell whether the journal is its own.
  const auto status = files().status(SaveFileAccess::kFileNumber);
  if (!status) return true;
  const auto journal = decodeJournal(*bytes);
  const auto read = [&](std::int64_t position, std::span<std::uint8_t> out) { return file_.readBytes(position, out); };
  if (!journal || !journal->belongsTo(*status, read)) {
    // Not whole: its save stopped before the first byte in place. Not this
    // file's: the file it was written for has gone. Either way it has
    // nothing to settle.
    JournalFile::remove(journalPath);
    return true;
  }
  const Answer answer = window_.ask(journalQuestion(name));
  if (answer != Answer::FinishSave && answer != Answer::RestoreOld && answer != Answer::LeaveAsIs) return false;
  if (answer != Answer::LeaveAsIs) {
    int e = 0;
    for (const JournalRange& r : journal->ranges) {
      if ((e = file_.writeValue(r.position, answer == Answer::FinishSave ? r.after : r.before))) break;
    }
    if (!e) e = file_.flush();
    snapshot_.doubt();  // the bytes it remembered are no longer the file's
    if (e) {
      window_.tell(journalApplyFailureText(name, answer, e));
      return false;
    }
  }
  JournalFile::remove(journalPath);
  return true;
}

bool EditorActions::backUpOnce() {
  // Beside the file the save writes, under the name it has now.
  backupMadeNow_ = false;
  if (backedUp_.contains(writing_)) return true;
  const auto size = file_.length().value_or(0);
  if (size > kLargeBackupBytes) {
    const Answer answer = window_.ask(largeBackupQuestion(writing_, size));
    if (answer == Answer::SkipBackup) {
      backedUp_.insert(writing_);
      return true;
    }
    if (answer != Answer::BackUp) return false;
  }
  if (const int e = makeBackup(file_.descriptor(), writing_)) {
    window_.tell(backupFailureText(writing_, e));
    return false;
  }
  backedUp_.insert(writing_);
  backupMadeNow_ = true;
  return true;
}

namespace {
// Ranges merged: in file order, touching ones joined.
std::vector<ByteRange> extentsOf(std::vector<ByteRange> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const ByteRange& a, const ByteRange& b) { return a.position < b.position; });
  std::vector<ByteRange> merged;
  for (const ByteRange& r : ranges) {
    if (!merged.empty() && r.position <= merged.back().position + merged.back().length)
      merged.back().length = std::max(merged.back().length, r.position + r.length - merged.back().position);
    else
      merged.push_back(r);
  }
  return merged;
}

// The ranges a journal lists for the patches.
std::vector<ByteRange> extentsOf(std::span<const BytePatch> patches) {
  std::vector<ByteRange> ranges;
  ranges.reserve(patches.size());
  for (const BytePatch& p : patches) ranges.push_back({p.position, static_cast<std::int64_t>(p.bytes.size())});
  return extentsOf(std::move(ranges));
}
}  // namespace

void EditorActions::retakeSnapshot() {
  if (snapshot_.valid())
    snapshot_.refresh(files(), SaveFileAccess::kFileNumber);
  else
    snapshot_ = DiskSnapshot::take(files(), SaveFileAccess::kFileNumber, comparedRanges());
}

void EditorActions::markSaved(const SaveCheck& check) {
  for (const SlotWrite& w : check.writes)
    if (w.kind == SlotKind::Field) {
      edits_.markClean(w.number, w.text);
      cleanMarks_[w.number] = FieldMark{};  // a text that was written is storable
      cleanKept_[w.number] = false;
    }
  // A save may have renamed a record.
  showRecordNames();
  window_.savedSign(savedText(writing_, check.writes.size(), check.refused.size(), backupMadeNow_));
}

bool EditorActions::writeAll(SaveCheck& check, const std::vector<NumberedChecksum>& plans) {
  // Held to the end: its removal goes through the folder it was made in.
  JournalFile journalFile;
  if (!openJournal(journalFile)) return false;
  // Until its bytes go in, the journal is empty: a step that ends the save
  // takes it away again.
  struct Unused {
    JournalFile& file;
    bool used = false;
    ~Unused() {
      if (!used) file.discard();
    }
  } unused{journalFile};
  // A leftover is settled first, so the backup is of the file as that left it.
  if (!backUpOnce()) return false;
  if (!reserveBlocks(check, plans)) return false;
  auto journal = plannedJournal(check, plans);
  if (!journal) return false;
  if (journal->ranges.empty()) {
    retakeSnapshot();
    markSaved(check);
    return true;
  }
  unused.used = true;
  if (!writeJournal(*journal, journalFile)) return false;
  if (!writeInPlace(*journal, journalFile)) return false;
  markSaved(check);
  return true;
}

bool EditorActions::openJournal(JournalFile& journalFile) {
  // Made only where none is: one already there is a save cut short (or is
  // no journal of ours), settled as opening settles it before this save
  // makes its own. Creating it is what finds it, so a save that finds none
  // looks no further.
  const NativePath journalPath = journalPathFor(writing_);
  const auto status = files().status(SaveFileAccess::kFileNumber);
  // Made in the folder it is flushed through, so that the two cannot differ.
  const int folder = status ? journalFolder_.forFile(writing_, *status) : -1;
  int e = JournalFile::create(journalPath, journalFile, folder);
  if (e == EEXIST) {
    if (!settleJournal(writing_)) return false;
    e = JournalFile::create(journalPath, journalFile, folder);
  }
  if (e) {
    window_.tell(journalFailureText(writing_, e));
    return false;
  }
  return true;
}

bool EditorActions::reserveBlocks(const SaveCheck& check, const std::vector<NumberedChecksum>& plans) {
  // Blocks first, for every range, so a full file system refuses before the
  // first byte rather than in the middle of a value.
  std::vector<ByteRange> places;
  places.reserve(check.writes.size() + plans.size());
  for (const SlotWrite& w : check.writes) places.push_back({w.position, static_cast<std::int64_t>(w.bytes.size())});
  for (const NumberedChecksum& c : plans)
    places.push_back({c.plan.address + 1, static_cast<std::int64_t>(checksumWidth(c.plan.kind))});
  for (const ByteRange& r : extentsOf(std::move(places))) {
    if (snapshot_.knownSolid(r)) continue;
    if (const int e = file_.reserve(r.position, r.length)) {
      retakeSnapshot();  // reserving touches the file's times: no change by anyone else
      window_.tell(incompleteText(writing_, WriteStage::Reserve, e, {}, {}));
      return false;
    }
    snapshot_.solid(r);
  }
  return true;
}

std::optional<SaveJournal> EditorActions::plannedJournal(SaveCheck& check, const std::vector<NumberedChecksum>& plans) {
  // Everything the save changes, worked out before the first byte: the
  // values in slot order (a toggle after a field it overlaps wins), then
  // the sums over the bytes as they will be, in their order, since a later
  // one may cover an earlier one's result.
  std::vector<BytePatch> patches;
  patches.reserve(check.writes.size() + plans.size());
  const auto size = file_.length();
  for (SlotWrite& w : check.writes) {
    std::optional<BytePatch> patch;
    if (const int e = slotPatch(w, patches, size, patch)) {
      window_.tell(rolledBackText(writing_, e, false));
      return std::nullopt;
    }
    if (patch) patches.push_back(std::move(*patch));
  }
  for (const NumberedChecksum& c : plans) {
    const ChecksumPlan& plan = c.plan;
    const auto v = computeChecksum(file_, plan, patches);
    if (!v) {
      window_.tell(rolledBackText(writing_, sumUnreadable(c), false));
      return std::nullopt;
    }
    if (storedChecksum(file_, plan, patches) != *v) patches.push_back({plan.address + 1, checksumBytes(plan.kind, *v)});
  }

  // The ranges they cover, with the bytes there now and after; a range the
  // patches leave as it is needs no writing.
  SaveJournal journal;
  for (const ByteRange& r : extentsOf(patches)) {
    const auto length = static_cast<std::size_t>(r.length);
    auto before = bytesBefore(r.position, length, {});
    if (!before) {
      window_.tell(rolledBackText(writing_, EIO, false));
      return std::nullopt;
    }
    std::vector<std::uint8_t> after = *before;
    overlay(after, r.position, patches);
    if (after != *before) journal.ranges.push_back({r.position, std::move(*before), std::move(after)});
  }
  return journal;
}

bool EditorActions::writeJournal(SaveJournal& journal, JournalFile& journalFile) {
  // The journal, whole and on the disk, before the first byte in place.
  const auto status = files().status(SaveFileAccess::kFileNumber);
  if (!status) {
    window_.tell(journalFailureText(writing_, EIO));
    return false;
  }
  journal.device = status->device;
  journal.inode = status->inode;
  journal.size = status->size;
  // What the comparison just read is taken as it lies.
  const auto known = [&](std::int64_t position, std::size_t length) { return snapshot_.bytesAt(position, length); };
  const auto read = [&](std::int64_t position, std::span<std::uint8_t> out) { return file_.readBytes(position, out); };
  const auto around = journal.aroundRanges(known, read);
  if (!around) {
    window_.tell(journalFailureText(writing_, EIO));
    return false;
  }
  journal.around = *around;
  const std::vector<std::uint8_t> bytes = encodeJournal(journal);
  const std::span<const std::uint8_t> all(bytes);
  int e = 0;
  if (stop_) {
    // In two writes, so that the test seam can stop between them as a
    // crash would leave a torn journal; a save makes one.
    if (!e) e = journalFile.append(all.first(all.size() / 2));
    if (!e && stopped(SaveStep::JournalHalfWritten)) return false;
    if (!e) e = journalFile.append(all.subspan(all.size() / 2));
  } else if (!e) {
    e = journalFile.append(all);
  }
  if (!e && stopped(SaveStep::JournalWritten)) return false;
  if (!e) e = journalFile.flush();
  if (!e && stopped(SaveStep::JournalFlushed)) return false;
  journalFile.close();
  if (e) {
    JournalFile::remove(journalPathFor(writing_));
    window_.tell(journalFailureText(writing_, e));
    return false;
  }
  return true;
}

bool EditorActions::writeInPlace(const SaveJournal& journal, JournalFile& journalFile) {
  std::size_t done = 0;
  int failed = 0;
  for (const JournalRange& r : journal.ranges) {
    if ((failed = file_.writeValue(r.position, r.after, r.before))) break;
    ++done;
    if (stopped(SaveStep::RangeWritten)) return false;
  }
  if (failed) {
    // All or nothing: what went in goes out again, and the journal with it.
    int undo = 0;
    for (std::size_t i = 0; i < done && !undo; ++i)
      undo = file_.writeValue(journal.ranges[i].position, journal.ranges[i].before, journal.ranges[i].after);
    if (!undo && done) undo = file_.flush();
    snapshot_.doubt();
    retakeSnapshot();
    if (undo) {
      // The journal stays: the next open offers to finish or undo the save.
      window_.tell(notPutBackText(writing_, failed, undo));
      return false;
    }
    JournalFile::remove(journalPathFor(writing_));
    window_.tell(rolledBackText(writing_, failed, done > 0));
    return false;
  }
  const int flushed = file_.flush();
  if (!flushed && stopped(SaveStep::FileFlushed)) return false;
  for (const JournalRange& r : journal.ranges) snapshot_.wrote(r.position, r.after);
  retakeSnapshot();
  if (flushed) {
    // The journal stays, so that a crash before the bytes reach the disk can
    // still be settled.
    window_.tell(incompleteText(writing_, WriteStage::Flush, flushed, {}, {}));
    return false;
  }
  // A journal that cannot be removed is harmless: opening asks about it,
  // and either answer leaves the file whole.
  journalFile.removeFlushed();
  return !stopped(SaveStep::JournalRemoved);
}

int EditorActions::sumUnreadable(const NumberedChecksum& sum) const {
  // The size was checked before the first write; a range outside the file
  // now means another program has shortened it since.
  const auto now = file_.lengthOnDisk();
  if (now && !checksumsOutside(std::span(&sum, 1), *now).empty()) return nativefile::kPastTheEnd;
  return EIO;
}

std::optional<std::vector<std::uint8_t>> EditorActions::bytesBefore(std::int64_t position, std::size_t length,
                                                                    std::span<const BytePatch> patches) {
  // What the comparison just read there spares reading it again.
  const auto known = snapshot_.bytesAt(position, length);
  std::vector<std::uint8_t> bytes(known.begin(), known.end());
  if (bytes.size() != length) {
    bytes.assign(length, 0);
    if (!file_.readBytes(position, bytes)) return std::nullopt;
  }
  overlay(bytes, position, patches);
  return bytes;
}

int EditorActions::slotPatch(SlotWrite& w, std::span<const BytePatch> patches, std::optional<std::int64_t> size,
                             std::optional<BytePatch>& patch) {
  patch.reset();
  if (w.codec) {
    // Bytes that already show the text stay, with whatever follows its NUL.
    const auto current = bytesBefore(w.position, w.codec->width(), patches);
    if (current && w.codec->toText(*current) == w.text) return 0;
  }
  if (w.bitMask) {
    const auto current = bytesBefore(w.position, 1, patches);
    if (!current) return EIO;
    const std::uint8_t byte = (*current)[0];
    patch = BytePatch{w.position, {static_cast<std::uint8_t>((byte & ~w.bitMask) | (w.bytes[0] & w.bitMask))}};
    return 0;
  }
  // The value must lie inside the file, which a save never lengthens.
  if (size && w.position - 1 > *size - static_cast<std::int64_t>(w.bytes.size())) return nativefile::kPastTheEnd;
  patch = BytePatch{w.position, std::move(w.bytes)};
  return 0;
}

bool EditorActions::fieldEdited(int n) const {
  // Without a file nothing typed could be kept, so nothing counts as lost.
  if (path_.empty() || !tracked(n) || plan_.field(n).readOnly) return false;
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
  title += fileNameText(path_);
  if (hasEdits()) title += u" *";
  return title;
}

}  // namespace savepane
