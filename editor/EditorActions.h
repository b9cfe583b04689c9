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
//   openFile(path)  the same without asking.
//   recordSwitch()  re-reads the fields whose K is 1 for the selected record.
//   save()          saveFields (every field) then saveToggles (every ticked
//                   toggle), then the checksums.
//
// A description with a file identity opens and saves only files that match
// it; any other file is refused before a byte is read or written, and the
// window is told why. Fields with a kind, bit toggles and checksums follow
// FieldKind, BitToggle and Checksum.
//
// Failures skip one slot and go on; nothing is reported. A field whose read
// fails shows an empty text, never a value left over from another field. A
// field or toggle whose type is no number is neither read nor written.
#include <cstdint>
#include <optional>
#include <string>

#include "editor/EditorDescription.h"
#include "editor/SaveFileAccess.h"

namespace savepane {

class WindowState;

enum class ButtonAction { Open, Save, None };
ButtonAction buttonAction(const ButtonSlot& button);

class EditorActions {
 public:
  EditorActions(const EditorDescription& description, WindowState& window);

  void clickButton(int number);
  void open();
  void openFile(const std::string& path);
  void recordSwitch();
  void save();
  void saveFields();
  void saveToggles();
  void saveChecksums();

  // Empty until an open whose dialog returned a file; then the last one.
  const std::string& saveFilePath() const { return path_; }

  // The last value of each width read successfully (0 before the first).
  std::uint8_t byteBuffer() const { return byte_; }
  std::int16_t wordBuffer() const { return word_; }
  std::int32_t longBuffer() const { return long_; }

 private:
  std::optional<std::int32_t> readInto(std::int64_t position, FieldWidth width);
  // Reads field n at the position into its edit box.
  void readField(int number, std::optional<std::int64_t> position);
  // True when the open file may be used; otherwise tells the window why.
  bool identityMatches(const std::string& path);
  std::optional<RecordPlace> selectorPlace() const;

  const EditorDescription& description_;
  WindowState& window_;
  SaveFileAccess file_;
  std::string path_;
  bool openRunning_ = false;  // the record switch then reads through open()'s handle
  std::uint8_t byte_ = 0;
  std::int16_t word_ = 0;
  std::int32_t long_ = 0;
};

}  // namespace savepane
