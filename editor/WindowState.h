#pragma once
// What the open, record-switch and save actions need of the main window,
// and nothing more: the window implements this over its widgets, tests over
// plain values. Numbers are slot numbers as in the editor description.
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/NativePath.h"

namespace savepane {

// The answers the save can ask for; each question offers some of them.
// FinishSave, RestoreOld and LeaveAsIs settle a save that was cut short.
enum class Answer { SaveOthers, Reload, SaveAnyway, BackUp, SkipBackup, FinishSave, RestoreOld, LeaveAsIs, Cancel };

struct Question {
  std::u16string text;            // plain sentences
  std::vector<Answer> answers;    // in the order offered; Cancel, when offered, is the escape
};

// How a field's edit box is marked, and the tooltip that says why.
enum class FieldMarkKind {
  None,
  NotStorable,  // the text is no whole number in the field's range
  Unread,       // the read failed, so the box is empty, or it gave bytes that
                // are no value of the field's kind, shown as read and kept
};
struct FieldMark {
  FieldMarkKind kind = FieldMarkKind::None;
  std::u16string tip;
  bool operator==(const FieldMark&) const = default;
};

// What the user answers when a step would drop edits: save them first, let
// them go, or leave everything as it is.
enum class EditAnswer { Save, Discard, Cancel };

class WindowState {
 public:
  virtual ~WindowState() = default;

  // Edit box of field n (1..40).
  virtual std::u16string fieldText(int number) const = 0;
  virtual void setFieldText(int number, const std::u16string& text) = 0;
  virtual bool fieldVisible(int number) const = 0;

  // Check box of toggle n (1..30): 0 unchecked, 1 checked, 2 greyed.
  virtual int toggleValue(int number) const = 0;
  // Bit toggles show the file's bit after an open.
  virtual void setToggleValue(int number, int value) = 0;

  // The record selector: whether it is shown, its selected item (-1 for
  // none), and selecting an item. select() must run the record switch
  // (EditorActions::recordSwitch) just as the user's choice does, from
  // inside the call; selecting the item that is already selected may or may
  // not, since record 0 lies at the addresses the open action reads anyway.
  virtual bool selectorShown() const = 0;
  virtual int selectedRecord() const = 0;
  virtual void selectRecord(int index) = 0;
  // The selector's item texts, one for each record, named from the save;
  // the selection stays and no record switch runs. A window without names
  // to show may ignore it.
  virtual void setRecordNames(const std::vector<std::u16string>& /*names*/) {}

  // Asks the user for an existing save file to open, offering the filter
  // text ("description|pattern|..."; empty offers none). The window shows
  // its open dialog with flags 4100 (file must exist, hide read-only).
  // Empty when the user cancels or the dialog fails; a dialog that cannot
  // be shown has told the user why.
  virtual std::optional<NativePath> chooseOpenFile(const std::u16string& filter) = 0;

  // Tells the user why the file at path was not opened or saved: it cannot
  // be opened to be read, or it is not a save file this editor is for.
  // Nothing was read or written.
  virtual void fileRefused(const NativePath& path, const std::u16string& reason) = 0;

  // The save's conversation with the user. ask() and tell() are modal
  // message boxes on the window; ask() returns one of the answers offered
  // (Cancel when the box is closed). savedSign() is a short, non-modal sign
  // that a save went through.
  virtual Answer ask(const Question& question) = 0;
  virtual void tell(const std::u16string& text) = 0;
  virtual void savedSign(const std::u16string& text) = 0;
  // Field n's mark; FieldMarkKind::None removes it.
  virtual void markField(int number, const FieldMark& mark) = 0;

  // Asks whether to save the edits that the coming step (another record,
  // another file, closing) would drop.
  virtual EditAnswer askAboutEdits() = 0;
};

}  // namespace savepane
