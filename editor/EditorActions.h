#pragma once
// The open, record-switch and save actions over an editor description and
// the window's state. The actions own the save-file path and the three value
// buffers; the window owns the description (it must outlive the actions) and
// calls in here from its button clicks and its record selector.
//
//   clickButton(n)  runs what button n's ChooseType names: 0 open, 1 save,
//                   anything else (a text that is no number too) nothing.
//   open()          asks for a file and opens it (openFile).
//   openFile(p)     reads every present field at its base address and every
//                   bit toggle's bit, then selects record 0 (which runs the
//                   record switch through the file this action holds open),
//                   and remembers what the file looked like.
//   recordSwitch()  re-reads the fields whose K is 1 for the selected record.
//   save()          saves the fields, then the toggles, then the checksums,
//                   as one save; saveFields(), saveToggles() and
//                   saveChecksums() save just one of them. Every save that
//                   writes a value recomputes the checksums after it, so the
//                   file never keeps a sum of bytes that have changed.
//   fieldTyped(n)   the user typed into field n: marks it while its text
//                   cannot be stored.
//
// A read-only field (TextReadOnly 1) is read like any other and never
// written, typed into or counted as edited. A selector that names its
// records from the save gets their names at every open and after every save.
//
// A description with a file identity opens and saves only files that match
// it; any other file is refused before a byte is read or written, and the
// window is told why. Fields with a kind, bit toggles and checksums follow
// FieldKind, BitToggle and Checksum.
//
// A field is written exactly where its text was last read: a field whose K
// is 1 follows the selected record, every other field stays at its base
// address (savePosition() states the same rule for the selected record).
//
// Reads continue past a failure: a field whose read fails shows an empty
// text and a mark that says why, never a value left over from another
// field. A field or toggle whose type is no number is neither read nor
// written. A save never fails silently: it checks everything first (the
// file can be opened for writing, it has not changed on disk since it was
// opened, every value can be stored, every checksum fits the file), asks or tells the user through the
// window state, makes one backup copy per file and session, reserves the
// file's blocks, writes each value whole or not at all, flushes, and then
// leaves a sign that it went through or says which values were not written.
//
// A save is all or nothing across a crash: before its first byte in place it
// writes every range it will change, old and new bytes, into a journal
// beside the file (SaveJournal) and flushes it; then it writes in place,
// flushes, and removes the journal. Opening a file, or a save about to
// write one (once its values are checked, before the backup), that has a
// whole journal of its own beside it asks whether to finish that save, put
// the old bytes back, or leave the file as it is. The checksums are worked
// out before the first byte, so they are in the journal with the values.
//
// Edits: while a save file is chosen, a field whose text differs from what
// was last read into it or saved from it is edited. Whatever would drop an
// edit asks first (settleEdits): the open button, a file given from outside
// (openGiven), and the window for a record switch and for closing.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "editor/Checksum.h"
#include "editor/DiskSnapshot.h"
#include "editor/EditTracker.h"
#include "editor/EditorDescription.h"
#include "editor/SaveCheck.h"
#include "editor/SaveFileAccess.h"
#include "editor/SaveJournal.h"
#include "editor/SlotPlan.h"
#include "editor/WindowState.h"

namespace savepane {

enum class ButtonAction { Open, Save, None };
ButtonAction buttonAction(const ButtonSlot& button);

// The edits a step would drop: a record switch re-reads only the fields
// whose K is 1; opening another file or closing loses every field's.
enum class EditScope { AllFields, RecordFields };

// What became of a file given from outside. Refused: it cannot be opened
// (missing, a folder, unreadable, no regular file) or is not a file this
// editor is for; the window was told why, and nothing was read.
enum class GivenFileOutcome { Opened, Refused, Kept };

// The steps of a save's write in the order they happen, for the test seam.
enum class SaveStep { JournalHalfWritten, JournalWritten, JournalFlushed, RangeWritten, FileFlushed, JournalRemoved };

class EditorActions {
 public:
  EditorActions(const EditorDescription& description, WindowState& window);
  // The description was built anew in place (the window reads its payload
  // after making the actions): its rules are read again.
  void descriptionChanged() { plan_ = SlotPlan(description_); }

  void clickButton(int number);
  void open();
  // Steps 5 on of the open action for a path the user already chose. False
  // when it took nothing: the file was refused (the window was told why), or
  // an open is already running. A refused file leaves the one open before,
  // and everything shown of it, as it was.
  bool openFile(const NativePath& path);
  // A file named on the command line or dropped on the window: as if chosen
  // in the open dialog, after asking about edits. One that would be refused
  // is refused before the question. Kept when the user cancelled it.
  GivenFileOutcome openGiven(const NativePath& path);
  void recordSwitch();
  // True only when every value the save should have written was written:
  // false when no file is chosen, the save ends at a question or a failure,
  // or some value (one that cannot be stored, one whose write failed) was
  // left out. Values written are no longer edits.
  bool save();
  bool saveFields();
  bool saveToggles();
  bool saveChecksums();
  // The user typed into field n: marks it while its text cannot be stored.
  void fieldTyped(int number);

  // For tests: called after each step of a save's write (RangeWritten once
  // per range written in place); returning true stops the save right
  // there, as if the program had been killed: nothing after it runs and
  // nothing is said.
  void setSaveStop(std::function<bool(SaveStep)> stop) { stop_ = std::move(stop); }

  bool fieldEdited(int number) const;
  bool hasEdits(EditScope scope = EditScope::AllFields) const;
  // Before a step that would drop the edits in `scope`: true when it may go
  // on, because there are none, the user let them go, or the user chose to
  // save and the save kept every one of them. Edits the user lets go are
  // gone at once, whatever the step then does: each such field shows what
  // was last read or saved again.
  bool settleEdits(EditScope scope);

  // "Caption — file name", with " *" while there are edits; the caption
  // alone before a file is chosen.
  std::u16string windowTitle() const;

  // Empty until an open whose dialog returned a file; then the last one.
  const NativePath& saveFilePath() const { return path_; }

  // The last value of each width read successfully (0 before the first).
  std::uint8_t byteBuffer() const { return byte_; }
  std::int16_t wordBuffer() const { return word_; }
  std::int32_t longBuffer() const { return long_; }

 private:
  std::optional<std::int32_t> readInto(std::int64_t position, FieldWidth width);
  // True when the file at path is open to be read; otherwise tells the
  // window why it cannot be.
  bool opened(const NativePath& path);
  // Shows the file already opened and accepted as file number 1, and closes it.
  void showOpened(const NativePath& path);
  // True when the open file may be used; otherwise tells the window why.
  bool identityMatches(const NativePath& path);
  std::optional<RecordPlace> selectorPlace() const;
  // A field that the actions read and write: present, with a usable kind or
  // a width.
  bool tracked(int number) const;
  bool readByRecordSwitch(int number) const;
  // The selector's items named from the open file, when it names them.
  void showRecordNames();
  // Reads field n at the position into its edit box (and the tracker).
  void showRead(int number, std::optional<std::int64_t> position);
  // Field n now shows what the file holds, with the mark that goes with it.
  void markClean(int number, std::u16string text, FieldMark mark);
  // Puts back what the edited fields in `scope` showed when they were clean.
  void discardEdits(EditScope scope);
  std::vector<ByteRange> savableRanges() const;
  // What the snapshot remembers and each save compares: the savable ranges,
  // with the bytes around them that a journal covers.
  std::vector<ByteRange> comparedRanges() const;
  bool runSave(SaveScope scope);
  // Steps of the save; each returns false when the save ends there.
  bool settleDiskChange();
  // A journal beside `name` of a save that was cut short: asks what to do
  // and does it. False when the save must not go on (the user put the
  // question off, or finishing or undoing failed).
  bool settleJournal(const NativePath& name);
  bool backUpOnce();
  // True when every value was written and flushed. Takes the bytes of the
  // check's writes over. Its steps, each false when the save ends there
  // (the window was told why):
  bool writeAll(SaveCheck& check, const std::vector<NumberedChecksum>& sums);
  //   the journal file made, empty, after settling one left beside the file;
  bool openJournal(JournalFile& journalFile);
  //   the file's blocks for every range, claimed before the first byte;
  bool reserveBlocks(const SaveCheck& check, const std::vector<NumberedChecksum>& sums);
  //   the ranges that change, old and new bytes, the sums included;
  std::optional<SaveJournal> plannedJournal(SaveCheck& check, const std::vector<NumberedChecksum>& sums);
  //   the journal written into it and flushed;
  bool writeJournal(SaveJournal& journal, JournalFile& journalFile);
  //   the ranges written in place (or all put back), flushed, the journal removed.
  bool writeInPlace(const SaveJournal& journal, JournalFile& journalFile);
  // After a save wrote or touched the file: what it looks like now is what
  // the next save compares with.
  void retakeSnapshot();
  // The written fields are no longer edits, and the window shows the save's sign.
  void markSaved(const SaveCheck& check);
  // The file's bytes at [position, position + length) with `patches` laid
  // over them; nullopt when they cannot be read.
  std::optional<std::vector<std::uint8_t>> bytesBefore(std::int64_t position, std::size_t length,
                                                       std::span<const BytePatch> patches);
  // What one slot puts into the file, given the patches before it; nullopt
  // for a slot that leaves the file as it is. 0 or the errno value. A
  // plain value's bytes move into the patch.
  // `size` is the file's length, as planning the save found it.
  int slotPatch(SlotWrite& write, std::span<const BytePatch> patches, std::optional<std::int64_t> size,
                std::optional<BytePatch>& patch);
  bool stopped(SaveStep step) const { return stop_ && stop_(step); }
  // Why a sum could not be computed: nativefile::kPastTheEnd or EIO.
  int sumUnreadable(const NumberedChecksum& sum) const;
  // The checksums a save recomputes, for the selected record, by slot number.
  std::vector<NumberedChecksum> checksumPlans() const;

  const EditorDescription& description_;
  SlotPlan plan_;  // the description's rules, read once
  WindowState& window_;
  SaveFileAccess file_;
  EditTracker edits_;
  NativePath path_;
  bool openRunning_ = false;  // the record switch then reads through open()'s handle
  std::uint8_t byte_ = 0;
  std::int16_t word_ = 0;
  std::int32_t long_ = 0;

  // Where each field's text was read, so the save writes it back there.
  std::array<FieldOrigin, EditorDescription::kFields + 1> origins_{};
  // Each field's mark as its clean text left it: an edit let go puts it back.
  std::array<FieldMark, EditorDescription::kFields + 1> cleanMarks_{};
  std::array<bool, EditorDescription::kFields + 1> cleanKept_{};  // kept when last clean
  DiskSnapshot snapshot_;
  // Files backed up this session, or whose backup the user declined.
  std::set<NativePath> backedUp_;
  bool backupMadeNow_ = false;
  // The name of the file the save writes: the opened file's own, which is
  // another than path_ once it was moved and saved into anyway.
  NativePath writing_;
  std::function<bool(SaveStep)> stop_;
  JournalFolder journalFolder_;  // kept from one save to the next
};

}  // namespace savepane
