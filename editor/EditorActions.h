#pragma once
// The open, record-switch and save actions over an editor description and
// the window's state. The actions own the save-file path and the three value
// buffers; the window owns the description (it must outlive the actions) and
// calls in here from its button clicks and its record selector.
//
//   clickButton(n)  runs what button n's ChooseType names: 0 open, 1 save,
//                   anything else (a text that is no number too) nothing.
//   open()          asks for a file, reads every present field at its base
//                   address, then selects record 0 (which runs the record
//                   switch through the file this action holds open).
//   recordSwitch()  re-reads the fields whose K is 1 for the selected record.
//   save()          saveFields (every field) then saveToggles (every ticked toggle).
//
// Failures skip one slot and go on; nothing is reported. A field whose read
// fails shows an empty text, never a value left over from another field. A
// field or toggle whose type is no number is neither read nor written.
//
// Edits: while a save file is chosen, a field whose text differs from what
// was last read into it or saved from it is edited. Whatever would drop an
// edit asks first (settleEdits): the open button, a file given from outside
// (openGiven), and the window for a record switch and for closing.
#include <cstdint>
#include <optional>
#include <string>

#include "editor/EditTracker.h"
#include "editor/EditorDescription.h"
#include "editor/SaveFileAccess.h"
#include "editor/WindowState.h"

namespace savepane {

enum class ButtonAction { Open, Save, None };
ButtonAction buttonAction(const ButtonSlot& button);

// The edits a step would drop: a record switch re-reads only the fields
// whose K is 1; opening another file or closing loses every field's.
enum class EditScope { AllFields, RecordFields };

enum class GivenFileOutcome { Opened, NoSuchFile, Kept };

class EditorActions {
 public:
  EditorActions(const EditorDescription& description, WindowState& window);

  void clickButton(int number);
  void open();
  // Steps 5 on of the open action for a path the user already chose.
  void openFile(const std::string& path);
  // A file named on the command line or dropped on the window: as if chosen
  // in the open dialog, which offers only existing files, after asking
  // about edits. Kept when the user cancelled the question.
  GivenFileOutcome openGiven(const std::string& path);
  void recordSwitch();
  // False when something the save should have written was not: no file
  // chosen, the file did not open, or a write failed. Fields whose text is
  // no value of their width are skipped as ever; they stay edited.
  bool save();
  bool saveFields();
  bool saveToggles();

  bool fieldEdited(int number) const;
  bool hasEdits(EditScope scope = EditScope::AllFields) const;
  // Before a step that would drop the edits in `scope`: true when it may go
  // on, because there are none, the user let them go, or the user chose to
  // save and the save kept every one of them.
  bool settleEdits(EditScope scope);

  // "Caption — file name", with " *" while there are edits; the caption
  // alone before a file is chosen.
  std::u16string windowTitle() const;

  // Empty until an open whose dialog returned a file; then the last one.
  const std::string& saveFilePath() const { return path_; }

  // The last value of each width read successfully (0 before the first).
  std::uint8_t byteBuffer() const { return byte_; }
  std::int16_t wordBuffer() const { return word_; }
  std::int32_t longBuffer() const { return long_; }

 private:
  std::optional<std::int32_t> readInto(std::int64_t position, FieldWidth width);
  std::optional<RecordPlace> selectorPlace() const;
  // A field that the actions read and write: present, with a width.
  bool tracked(int number) const;
  bool readByRecordSwitch(int number) const;
  void showRead(int number, std::u16string text);

  const EditorDescription& description_;
  WindowState& window_;
  SaveFileAccess file_;
  EditTracker edits_;
  std::string path_;
  bool openRunning_ = false;  // the record switch then reads through open()'s handle
  std::uint8_t byte_ = 0;
  std::int16_t word_ = 0;
  std::int32_t long_ = 0;
};

}  // namespace savepane
