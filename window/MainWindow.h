#pragma once
// The program's only window. Its load handler reads the payload behind the
// running image, builds the editor description and creates one control per
// present slot as it is read, then flattens the edit boxes. Afterwards it
// only dispatches clicks: flat buttons open or save, the record selector
// switches records, linked labels go to the shell's "open".
//
// It is the editor actions' window state: field texts and visibility, toggle
// ticks, the record selector, the open dialog through CommonDialog, and the
// question about unsaved edits. Nothing drops an edit without that question:
// the open button, another record, a dropped file, closing, the end of the
// user's session.
//
// A field with named values is a drop-down list of the names in place of its
// edit box (choiceList(n)); a read-only field is a read-only edit box. The
// record selector shows names from the save when the payload says where.
//
// Keyboard: Tab runs through the fields, the record selector, the toggles
// and the buttons, each in slot order, unless the payload's TabOrder names
// another order (an editor laid out by savepane-pack tabs in the order its
// author wrote); the first control in the order has the focus first.
// Ctrl+O and Ctrl+S click the first button that opens or saves.
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/EditorActions.h"
#include "editor/EditorDescription.h"
#include "editor/FieldChoices.h"
#include "editor/WindowState.h"
#include "runtime/core/PropertyBagContents.h"
#include "runtime/ui/Form.h"

namespace savepane {

class CommonDialog;
class FlatButton;
class BorderFrame;
class NoticeStrip;

class MainWindow : public Form, public WindowState, private DescriptionListener {
 public:
  explicit MainWindow(Control* owner = nullptr);
  ~MainWindow() override;

  enum class PayloadStatus { Attached, Missing, Unreadable };

  // The start-up sequence; `image` is the file the payload is read from
  // (the running image by default).
  PayloadStatus load(const std::filesystem::path& image);
  PayloadStatus load();

  // A save file named on the command line or dropped on the window.
  GivenFileOutcome openGiven(const NativePath& path);

  // WindowState.
  std::u16string fieldText(int number) const override;
  void setFieldText(int number, const std::u16string& text) override;
  bool fieldVisible(int number) const override;
  int toggleValue(int number) const override;
  void setToggleValue(int number, int value) override;
  bool selectorShown() const override;
  int selectedRecord() const override;
  void selectRecord(int index) override;
  void setRecordNames(const std::vector<std::u16string>& names) override;
  std::optional<NativePath> chooseOpenFile(const std::u16string& filter) override;
  Answer ask(const Question& question) override;
  void tell(const std::u16string& text) override;
  void savedSign(const std::u16string& text) override;
  void markField(int number, const FieldMark& mark) override;

  // The sign a save leaves, while it shows (null before the first).
  NoticeStrip* savedSignLabel() const { return savedSign_; }
  EditAnswer askAboutEdits() override;

  // Shows the reason in a message box that does not hold up the caller.
  void fileRefused(const NativePath& path, const std::u16string& reason) override;

  // Opens a save file as the open action does, without asking for it.
  void openFile(const NativePath& path);
  // Why the last file was refused; empty when none was.
  const std::u16string& lastRefusal() const { return lastRefusal_; }

  // The click handlers, also what tests drive.
  void buttonClick(int number);
  void selectorClick();
  void labelClick(int number);

  // The controls, for tests and tools: element 0 is the hidden template,
  // made with the first slot of its kind; null for an element that was
  // never created (the selector too when the payload has none).
  EditBox* field(int n) const { return valid(n, fields_) ? fields_[n] : nullptr; }
  // The drop-down list of a field with named values (null for an edit box).
  ComboList* choiceList(int n) const { return valid(n, choiceLists_) ? choiceLists_[n] : nullptr; }
  CheckBox* toggle(int n) const { return valid(n, toggles_) ? toggles_[n] : nullptr; }
  FlatButton* button(int n) const { return valid(n, buttons_) ? buttons_[n] : nullptr; }
  BorderFrame* frame(int n) const { return valid(n, frames_) ? frames_[n] : nullptr; }
  LabelControl* label(int n) const { return valid(n, labels_) ? labels_[n] : nullptr; }
  ImageControl* picture(int n) const { return valid(n, pictures_) ? pictures_[n] : nullptr; }
  ComboList* selector() const { return selector_; }

  const EditorDescription& description() const { return description_; }
  const EditorActions& actions() const { return actions_; }
  // The window's own dialogs (their owner is this window).
  CommonDialog* dialogs() const { return dialogs_.get(); }

  // Form.
  void onLabelClick(const LabelControl& label) override;
  bool onCloseRequest() override;
  bool onSessionEnding() override;
  void onFileDropped(const NativePath& path) override;

 private:
  template <class T, std::size_t N>
  static bool valid(int n, const std::array<T, N>&) {
    return n >= 0 && static_cast<std::size_t>(n) < N;
  }

  void windowRead(const WindowSettings& window) override;
  void labelRead(int number, const LabelSlot& slot) override;
  void buttonRead(int number, const ButtonSlot& slot) override;
  void toggleRead(int number, const ToggleSlot& slot) override;
  void fieldRead(int number, const FieldSlot& slot) override;
  void pictureRead(int number, const PictureSlot& slot) override;
  void frameRead(int number, const FrameSlot& slot) override;
  void selectorRead(const RecordSelector& selector) override;

  LabelControl& labelTemplate();
  FlatButton& buttonTemplate();
  CheckBox& toggleTemplate();
  EditBox& fieldTemplate();
  ImageControl& pictureTemplate();
  BorderFrame& frameTemplate();
  void createSelector();
  void createChoiceList(int number, const FieldSlot& slot, std::vector<ChoiceItem> choices);
  // The control that stands for field n: its edit box or its drop-down list.
  Control* fieldControl(int number) const;
  void setUpTabOrder();
  std::vector<Control*> writtenTabOrder(const std::vector<Control*>& defaultOrder) const;
  void clickFirstButton(ButtonAction action);
  void refreshTitle();
  std::u16string saveFileName() const;  // of the open save file

  PropertyBagContents bag_;
  EditorDescription description_;
  EditorActions actions_;
  std::unique_ptr<CommonDialog> dialogs_;
  std::u16string filter_;

  std::array<LabelControl*, EditorDescription::kLabels + 1> labels_{};
  std::array<FlatButton*, EditorDescription::kButtons + 1> buttons_{};
  std::array<CheckBox*, EditorDescription::kToggles + 1> toggles_{};
  std::array<EditBox*, EditorDescription::kFields + 1> fields_{};
  std::array<ImageControl*, EditorDescription::kPictures + 1> pictures_{};
  std::array<BorderFrame*, EditorDescription::kFrames + 1> frames_{};
  ComboList* selector_ = nullptr;
  std::array<ComboList*, EditorDescription::kFields + 1> choiceLists_{};
  std::array<std::vector<ChoiceItem>, EditorDescription::kFields + 1> choices_{};
  std::array<ChoiceView, EditorDescription::kFields + 1> choiceViews_{};  // what each list shows
  bool switching_ = false;
  std::u16string lastRefusal_;
  NoticeStrip* savedSign_ = nullptr;
  int shownRecord_ = -1;  // the record the fields show
};

}  // namespace savepane
