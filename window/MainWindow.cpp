#include "window/MainWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/flat_button/FlatButton.h"
#include "controls/border_frame/BorderFrame.h"
#include "dialogs/CommonDialog.h"
#include "editor/PlaceRules.h"
#include "editor/SaveMessages.h"
#include "payload/PayloadReader.h"
#include "runtime/core/Convert.h"
#include "runtime/core/Messages.h"
#include "runtime/ui/Application.h"
#include "runtime/ui/ControlTypeNames.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/NoticeStrip.h"
#include "runtime/ui/Shell.h"
#include "runtime/ui/UserControlHost.h"
#include "runtime/ui/WindowHandles.h"
#include "window/FlatEdges.h"

namespace savepane {
namespace {

// The open dialog asks for a file that exists and hides the read-only box.
constexpr std::int32_t kOpenExistingFile = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;

PixelRect pixelRect(const TwipsRect& t) {
  return {twipsToPixels(t.left), twipsToPixels(t.top), twipsToPixels(t.width), twipsToPixels(t.height)};
}

TwipsRect twipsOfPixels(const PixelRect& r) {
  return {pixelsToTwips(r.left), pixelsToTwips(r.top), pixelsToTwips(r.width), pixelsToTwips(r.height)};
}

PersistedFont buttonTemplateFont() {
  PersistedFont f;
  f.charset = PersistedFont::kGbkCharset;
  f.weight = PersistedFont::kNormalWeight;
  f.sizeTenThousandths = PersistedFont::kNinePoints;
  f.faceBytes = encodeCharset(PersistedFont::kGbkCharset, u"\u5B8B\u4F53").value_or("SimSun");  // 宋体
  return f;
}

template <class Host>
void placeUserControl(Host& c, const TwipsRect& r) {
  c.setExtenderRect(r.left, r.top, r.width, r.height);
}

// The template's place with what the slot gives over it.
template <class Host, class Slot>
TwipsRect placeOfCopy(const Host& templ, const Slot& slot) {
  TwipsRect r{templ.extenderLeft(), templ.extenderTop(), templ.extenderWidth(), templ.extenderHeight()};
  placeTwips(r, slot);
  return r;
}

// A hidden copy of the template, placed once at `r`: its surface is made
// at the size it keeps.
template <class Host>
Host* cloneUserControl(Host& templ, Control* parent, const TwipsRect& r) {
  auto* element = new Host(parent);
  element->setAmbientUserMode(true);
  PropertyBagContents stored;
  templ.save(stored);
  element->load(stored);
  placeUserControl(*element, r);
  element->hide();
  return element;
}

}  // namespace

MainWindow::MainWindow(Control* owner)
    : Form(owner), actions_(description_, *this), dialogs_(std::make_unique<CommonDialog>()) {
  // Its own window, never "the active one": just after the question about
  // edits has closed, no window of the program may be active yet.
  dialogs_->setOwner(handleOf(this));
  setAcceptFileDrops(true);
  addShortcut('O', kCtrlMask, [this] { clickFirstButton(ButtonAction::Open); });
  addShortcut('S', kCtrlMask, [this] { clickFirstButton(ButtonAction::Save); });
}

MainWindow::~MainWindow() = default;

void MainWindow::onLabelClick(const LabelControl& l) {
  for (int n = 1; n <= EditorDescription::kLabels; ++n)
    if (labels_[n] == &l) labelClick(n);
}

// Each template is made when the first slot of its kind is read: a payload
// without buttons never pays for a hidden button.

LabelControl& MainWindow::labelTemplate() {
  if (!labels_[0]) {
    labels_[0] = addLabel();
    labels_[0]->rect = pixelRect(kLabelTemplate);
  }
  return *labels_[0];
}

FlatButton& MainWindow::buttonTemplate() {
  if (!buttons_[0]) {
    buttons_[0] = new FlatButton(this);
    buttons_[0]->setAmbientUserMode(true);
    buttons_[0]->initNew();
    buttons_[0]->setCaption(u"");
    buttons_[0]->setCaptionFont(buttonTemplateFont());
    placeUserControl(*buttons_[0], kButtonTemplate);
    buttons_[0]->hide();
    registerControl("Command", buttons_[0]);
  }
  return *buttons_[0];
}

CheckBox& MainWindow::toggleTemplate() {
  if (!toggles_[0]) {
    toggles_[0] = new CheckBox(this);
    toggles_[0]->setGeometry(pixelRect(kToggleTemplate));
    toggles_[0]->hide();
    registerControl(std::string(controltype::kCheckBox), toggles_[0]);
  }
  return *toggles_[0];
}

EditBox& MainWindow::fieldTemplate() {
  if (!fields_[0]) {
    fields_[0] = new EditBox(this);
    fields_[0]->setGeometry(pixelRect(kFieldTemplate));
    fields_[0]->setAcceptDrops(false);
    // Flat from the start, as the window's fields end up: the fields are
    // made with the template's edge, and flattening them finds nothing to
    // change.
    setFlatEdge(fields_[0]->hwnd(), EdgeStyle::Flat);
    fields_[0]->hide();
    registerControl(std::string(controltype::kTextBox), fields_[0]);
  }
  return *fields_[0];
}

ImageControl& MainWindow::pictureTemplate() {
  if (!pictures_[0]) {
    pictures_[0] = addImage();
    pictures_[0]->rect = pixelRect(kPictureTemplate);
  }
  return *pictures_[0];
}

BorderFrame& MainWindow::frameTemplate() {
  if (!frames_[0]) {
    frames_[0] = new BorderFrame(this);
    frames_[0]->setAmbientUserMode(true);
    frames_[0]->initNew();
    placeUserControl(*frames_[0], kFrameTemplate);
    frames_[0]->hide();
    registerControl(std::string(controltype::kFrame), frames_[0]);
  }
  return *frames_[0];
}

void MainWindow::createSelector() {
  selector_ = new ComboList(this);
  selector_->setGeometry(pixelRect(kSelectorTemplate));
  selector_->hide();
  registerControl(std::string(controltype::kComboBox), selector_);
  selector_->setOnIndexChanged([this](int index) {
    if (index >= 0) selectorClick();
  });
}

MainWindow::PayloadStatus MainWindow::load() { return load(PayloadReader::ownExecutablePath()); }

MainWindow::PayloadStatus MainWindow::load(const std::filesystem::path& image) {
  const std::vector<std::uint8_t> payload = PayloadReader::read(image);
  const bool decoded = bag_.load(payload);
  // Lets the window finish showing its templates before the slots are made:
  // controls created from here on copy a template that is fully set up.
  processPendingEvents();
  description_ = buildEditorDescription(bag_, *this);
  actions_.descriptionChanged();
  flattenEditControls(*this);
  setUpTabOrder();
  refreshTitle();
  if (payload.empty()) return PayloadStatus::Missing;
  return decoded ? PayloadStatus::Attached : PayloadStatus::Unreadable;
}

void MainWindow::setUpTabOrder() {
  std::vector<Control*> order;
  for (int n = 1; n <= EditorDescription::kFields; ++n)
    if (Control* c = fieldControl(n)) order.push_back(c);
  if (selectorShown()) order.push_back(selector_);
  for (int n = 1; n <= EditorDescription::kToggles; ++n)
    if (toggles_[n]) order.push_back(toggles_[n]);
  for (int n = 1; n <= EditorDescription::kButtons; ++n)
    if (buttons_[n]) order.push_back(buttons_[n]);
  order = writtenTabOrder(order);
  setTabOrder(order);
  if (!order.empty()) order.front()->setFocus();
}

// The payload's TabOrder first, then what it leaves out in the default order.
std::vector<Control*> MainWindow::writtenTabOrder(const std::vector<Control*>& defaultOrder) const {
  if (description_.window.tabOrder.empty()) return defaultOrder;
  std::vector<Control*> order;
  for (const TabStop& stop : tabStops(description_.window.tabOrder).stops) {
    Control* c = nullptr;
    switch (stop.family) {
      case KeyFamily::Field: c = fieldControl(stop.number); break;
      case KeyFamily::Toggle: c = toggles_[stop.number]; break;
      case KeyFamily::Button: c = buttons_[stop.number]; break;
      case KeyFamily::Selector: c = selectorShown() ? selector_ : nullptr; break;
      default: break;
    }
    if (c) order.push_back(c);
  }
  for (Control* c : defaultOrder)
    if (std::find(order.begin(), order.end(), c) == order.end()) order.push_back(c);
  return order;
}

void MainWindow::clickFirstButton(ButtonAction action) {
  for (int n = 1; n <= EditorDescription::kButtons; ++n) {
    if (!buttons_[n] || !buttons_[n]->isEnabled() || buttonAction(description_.buttons[n]) != action) continue;
    buttonClick(n);
    return;
  }
}

void MainWindow::refreshTitle() { setCaption(actions_.windowTitle()); }

void MainWindow::windowRead(const WindowSettings& w) {
  setCaption(w.caption);
  // Icon data the platform cannot read keeps the program's own icon.
  if (!w.icon.data.empty()) setIcon(w.icon.data);
  // Sizes a window cannot take keep the designed size; none or 0 gives the
  // smallest the system allows.
  if (appliesAsTwips(w.formWidth, TwipsUse::Size)) setOuterWidthTwips(w.formWidth);
  if (appliesAsTwips(w.formHeight, TwipsUse::Size)) setOuterHeightTwips(w.formHeight);
  filter_ = w.filter;
}

void MainWindow::labelRead(int n, const LabelSlot& slot) {
  const LabelControl& templ = labelTemplate();
  LabelControl* l = addLabel();
  *l = templ;
  l->caption = slot.caption;
  TwipsRect r = twipsOfPixels(l->rect);
  placeTwips(r, slot);
  l->rect = pixelRect(r);
  l->visible = true;
  l->tag = slot.link;
  if (!l->tag.empty()) l->mousePointer = kPointerArrowQuestion;
  labels_[n] = l;
  surfaceChanged();
}

void MainWindow::buttonRead(int n, const ButtonSlot& slot) {
  FlatButton& templ = buttonTemplate();
  FlatButton* c = cloneUserControl(templ, this, placeOfCopy(templ, slot));
  registerControl("Command", c);
  c->setCaption(slot.caption);
  c->show();
  c->setOnClick([this, n] { buttonClick(n); });
  buttons_[n] = c;
}

void MainWindow::toggleRead(int n, const ToggleSlot& slot) {
  CheckBox& templ = toggleTemplate();
  TwipsRect r = twipsOfPixels(templ.geometry());
  placeTwips(r, slot);
  CheckBox* c = templ.clone(this, pixelRect(r), true, slot.caption);
  registerControl(std::string(controltype::kCheckBox), c);
  toggles_[n] = c;
}

void MainWindow::fieldRead(int n, const FieldSlot& slot) {
  EditBox& templ = fieldTemplate();
  if (auto choices = fieldChoices(slot); !choices.empty()) {
    createChoiceList(n, slot, std::move(choices));
    return;
  }
  TwipsRect r = twipsOfPixels(templ.geometry());
  placeTwips(r, slot);
  EditBox* e = templ.clone(this, pixelRect(r), true);
  registerControl(std::string(controltype::kTextBox), e);
  e->tag = slot.widthType;
  if (fieldPlanOf(slot).readOnly) e->setReadOnly(true);
  // A file dropped on a field is a file for the window, not text.
  e->setAcceptDrops(false);
  e->setOnTextChanged([this] { refreshTitle(); });
  fields_[n] = e;
  // Only the user's typing: the actions' own reads set texts without it.
  e->setOnTextEdited([this, n] { actions_.fieldTyped(n); });
}

void MainWindow::createChoiceList(int n, const FieldSlot& slot, std::vector<ChoiceItem> choices) {
  TwipsRect r = twipsOfPixels(fieldTemplate().geometry());
  placeTwips(r, slot);
  auto* list = new ComboList(this);
  registerControl("ComboBox", list);
  // The list's height is its own, from its font, centred on the field's row.
  PixelRect g = pixelRect(r);
  const int height = list->preferredHeight();
  g.top += (g.height - height) / 2;
  g.height = height;
  list->setGeometry(g);
  list->tag = slot.widthType;
  choiceViews_[n] = choiceView(choices, u"");
  list->appendItems(choiceViews_[n].items);
  choices_[n] = std::move(choices);
  list->show();
  // Picking a name is typing its number.
  list->setOnIndexChanged([this, n](int) {
    actions_.fieldTyped(n);
    refreshTitle();
  });
  // Read-only, the list shows its name and takes no choice.
  if (fieldPlanOf(slot).readOnly) list->setEnabled(false);
  choiceLists_[n] = list;
}

Control* MainWindow::fieldControl(int n) const {
  if (!valid(n, fields_)) return nullptr;
  if (fields_[n]) return fields_[n];
  return choiceLists_[n];
}

void MainWindow::pictureRead(int n, const PictureSlot& slot) {
  const ImageControl& templ = pictureTemplate();
  ImageControl* im = addImage();
  *im = templ;
  TwipsRect r = twipsOfPixels(im->rect);
  placeTwips(r, slot);
  im->rect = pixelRect(r);
  im->setPicture(slot.picture);
  im->visible = true;
  pictures_[n] = im;
  surfaceChanged();
}

void MainWindow::frameRead(int n, const FrameSlot& slot) {
  BorderFrame& templ = frameTemplate();
  BorderFrame* f = cloneUserControl(templ, this, placeOfCopy(templ, slot));
  registerControl(std::string(controltype::kFrame), f);
  f->show();
  frames_[n] = f;
}

void MainWindow::selectorRead(const RecordSelector& s) {
  if (!s.present) return;
  createSelector();
  selector_->show();
  // The list's height is its own, from its font; only a shown one needs it.
  PixelRect g = selector_->geometry();
  g.height = selector_->preferredHeight();
  if (auto v = twipsOf(s.top, TwipsUse::Place)) g.top = twipsToPixels(*v);
  if (auto v = twipsOf(s.left, TwipsUse::Place)) g.left = twipsToPixels(*v);
  if (auto v = twipsOf(s.width, TwipsUse::Size)) g.width = twipsToPixels(*v);
  selector_->setGeometry(g);
  // All at once: the list lays itself out once, not once per item.
  selector_->appendItems(s.items);
}

std::u16string MainWindow::fieldText(int n) const {
  if (const ComboList* list = choiceList(n); list && n > 0)
    return choiceText(choices_[n], choiceViews_[n], list->currentIndex());
  const EditBox* e = field(n);
  return e ? e->text() : std::u16string();
}

void MainWindow::setFieldText(int n, const std::u16string& text) {
  if (ComboList* list = choiceList(n); list && n > 0) {
    ChoiceView view = choiceView(choices_[n], text);
    // Only a value without a name changes the items: it gets one of its own.
    if (view.items != choiceViews_[n].items) list->replaceItems(view.items);
    list->setCurrentIndexQuietly(view.selected);
    choiceViews_[n] = std::move(view);
    refreshTitle();
    return;
  }
  if (EditBox* e = field(n)) e->setText(text);
}

bool MainWindow::fieldVisible(int n) const {
  const Control* c = fieldControl(n);
  return c && n > 0 && !c->isHidden();
}

int MainWindow::toggleValue(int n) const {
  const CheckBox* c = toggle(n);
  return c ? c->value() : 0;
}

void MainWindow::setToggleValue(int n, int value) {
  if (CheckBox* c = toggle(n); c && n > 0) c->setValue(value);
}

void MainWindow::fileRefused(const NativePath& path, const std::u16string& reason) {
  lastRefusal_ = reason;
  // Window-modal and not waited for: the action has already ended. The
  // file comes first, as the reason speaks of it.
  MessageBoxContent box;
  box.kind = MessageKind::Warning;
  box.title = caption();
  box.text = fileText(path) + u"\n\n" + reason;
  box.buttons = {{StandardButton::Ok, {}}};
  openMessageBox(this, box);
}

void MainWindow::openFile(const NativePath& path) {
  actions_.openFile(path);
  refreshTitle();
}

bool MainWindow::selectorShown() const { return selector_ && !selector_->isHidden(); }

int MainWindow::selectedRecord() const { return selector_ ? selector_->currentIndex() : -1; }

void MainWindow::selectRecord(int index) {
  if (selector_) selector_->setCurrentIndex(index);
}

void MainWindow::setRecordNames(const std::vector<std::u16string>& names) {
  if (selector_) selector_->replaceItems(names);
}

namespace {

constexpr Message kNoOpenDialog{u"The open dialog cannot be shown: {0} No file was opened.",
                                u"无法显示打开对话框：{0}未打开任何文件。"};
constexpr Message kNoOwner{u"no window of this program is active to own it.", u"本程序没有可作为其所有者的活动窗口。"};
constexpr Message kNoFileBuffer{u"its file name buffer cannot have a negative size.", u"其文件名缓冲区的大小不能为负数。"};

std::u16string_view dialogErrorText(DialogError error) {
  switch (error) {
    case DialogError::NoActiveWindow: return localized(kNoOwner);
    case DialogError::InvalidArgument: return localized(kNoFileBuffer);
  }
  return {};
}

}  // namespace

std::optional<NativePath> MainWindow::chooseOpenFile(const std::u16string& filter) {
  // Edits just saved by the question's Save lose their mark before the
  // dialog covers the window.
  refreshTitle();
  dialogs_->setFlags(kOpenExistingFile);
  dialogs_->setFilter(filter);
  const DialogResult result = dialogs_->showOpen();
  if (result.error) {
    // The player clicked OPEN: a dialog that does not come must say why.
    tell(localized(kNoOpenDialog, {dialogErrorText(*result.error)}));
    return std::nullopt;
  }
  if (!result.chosen()) return std::nullopt;
  const auto name = dialogs_->fileName();
  if (!name || name->empty()) return std::nullopt;
  return NativePath::fromUtf16(*name);
}

namespace {

// The colours of a field's mark (0x00BBGGRR): a pale tint and a strong edge.
constexpr EditBox::Mark kNotStorableMark{0x00DCDCFF, 0x001818D0};
constexpr EditBox::Mark kUnreadMark{0x00C4F3FF, 0x00008AC0};
// How long the sign of a finished save stays.
constexpr int kSavedSignMs = 5000;

// The buttons of the save's questions; Cancel is the standard button, which
// Qt's own translations name.
constexpr Message kSaveOthers{u"Save the others", u"保存其他值"};
constexpr Message kReload{u"Reload", u"重新载入"};
constexpr Message kSaveAnyway{u"Save anyway", u"仍然保存"};
constexpr Message kBackUp{u"Back up and save", u"备份后保存"};
constexpr Message kSkipBackup{u"Save without backup", u"不备份直接保存"};
constexpr Message kFinishSave{u"Finish the save", u"完成保存"};
constexpr Message kRestoreOld{u"Put the old values back", u"恢复旧值"};
constexpr Message kLeaveAsIs{u"Leave it as it is", u"保持现状"};
constexpr Message kCancel{u"Cancel", u"取消"};

std::u16string answerCaption(Answer a) {
  switch (a) {
    case Answer::SaveOthers: return std::u16string(localized(kSaveOthers));
    case Answer::Reload: return std::u16string(localized(kReload));
    case Answer::SaveAnyway: return std::u16string(localized(kSaveAnyway));
    case Answer::BackUp: return std::u16string(localized(kBackUp));
    case Answer::SkipBackup: return std::u16string(localized(kSkipBackup));
    case Answer::FinishSave: return std::u16string(localized(kFinishSave));
    case Answer::RestoreOld: return std::u16string(localized(kRestoreOld));
    case Answer::LeaveAsIs: return std::u16string(localized(kLeaveAsIs));
    case Answer::Cancel: return std::u16string(localized(kCancel));
  }
  return {};
}

constexpr Message kSaveChanges{u"Save the changes to {0}?", u"是否保存对 {0} 的更改？"};
constexpr Message kLostOtherwise{u"Values typed since the last save are lost otherwise.",
                                 u"否则，上次保存后输入的值将会丢失。"};
constexpr Message kUnsavedChanges{u"Unsaved changes to {0}", u"{0} 有未保存的更改"};

}  // namespace

Answer MainWindow::ask(const Question& question) {
  MessageBoxContent box;
  box.kind = MessageKind::Warning;
  box.title = caption();
  box.text = question.text;
  for (Answer a : question.answers) {
    if (a == Answer::Cancel) {
      // Offered alone, the box only tells: its one button is OK.
      box.escapeButton = static_cast<int>(box.buttons.size());
      box.buttons.push_back({question.answers.size() == 1 ? StandardButton::Ok : StandardButton::Cancel, {}});
    } else {
      box.buttons.push_back({StandardButton::None, answerCaption(a)});
    }
  }
  if (!box.buttons.empty()) box.defaultButton = 0;
  const int clicked = runMessageBox(this, box);
  if (clicked < 0) return Answer::Cancel;
  return question.answers[static_cast<std::size_t>(clicked)];
}

void MainWindow::tell(const std::u16string& text) {
  MessageBoxContent box;
  box.kind = MessageKind::Critical;
  box.title = caption();
  box.text = text;
  box.buttons = {{StandardButton::Ok, {}}};
  runMessageBox(this, box);
}

void MainWindow::savedSign(const std::u16string& text) {
  // Not a control of the form, so the edit styling never walks it.
  if (!savedSign_) savedSign_ = new NoticeStrip(this);
  savedSign_->showNotice(text, kSavedSignMs);
}

void MainWindow::markField(int n, const FieldMark& mark) {
  std::optional<EditBox::Mark> look;
  switch (mark.kind) {
    case FieldMarkKind::None: break;
    case FieldMarkKind::NotStorable: look = kNotStorableMark; break;
    case FieldMarkKind::Unread: look = kUnreadMark; break;
  }
  // A list of names whose read failed selects none and is marked as an edit box would be.
  if (ComboList* list = choiceList(n); list && n > 0) {
    list->setMark(look);
    list->setToolTip(mark.tip);
    return;
  }
  EditBox* e = field(n);
  if (!e || n == 0) return;
  e->setMark(look);
  e->setToolTip(mark.tip);
}

std::u16string MainWindow::saveFileName() const {
  return fileNameText(actions_.saveFilePath());
}

EditAnswer MainWindow::askAboutEdits() {
  const std::u16string file = saveFileName();
  MessageBoxContent box;
  box.kind = MessageKind::Warning;
  box.title = description_.window.caption;
  box.text = localized(kSaveChanges, {file});
  box.informativeText = std::u16string(localized(kLostOtherwise));
  box.buttons = {{StandardButton::Save, {}}, {StandardButton::Discard, {}}, {StandardButton::Cancel, {}}};
  box.defaultButton = 0;
  box.escapeButton = 2;
  switch (runMessageBox(this, box)) {
    case 0: return EditAnswer::Save;
    case 1: return EditAnswer::Discard;
    default: return EditAnswer::Cancel;
  }
}

GivenFileOutcome MainWindow::openGiven(const NativePath& path) {
  const GivenFileOutcome outcome = actions_.openGiven(path);
  refreshTitle();
  return outcome;
}

void MainWindow::buttonClick(int n) {
  if (n >= 1 && n <= EditorDescription::kButtons) actions_.clickButton(n);
  refreshTitle();
}

void MainWindow::selectorClick() {
  // A switch only sets field texts; the guard keeps it from ever running
  // inside itself should a text change reach back to the list.
  if (switching_) return;
  const int wanted = selectedRecord();
  if (shownRecord_ >= 0 && wanted != shownRecord_ && actions_.hasEdits(EditScope::RecordFields)) {
    // The list shows the fields' record again while the user decides, so
    // that a save writes the edits where they were read.
    selector_->setCurrentIndexQuietly(shownRecord_);
    switching_ = true;
    const bool goOn = actions_.settleEdits(EditScope::RecordFields);
    switching_ = false;
    refreshTitle();
    if (!goOn) return;
    selector_->setCurrentIndexQuietly(wanted);
  }
  switching_ = true;
  actions_.recordSwitch();
  shownRecord_ = selectedRecord();
  switching_ = false;
  refreshTitle();
}

bool MainWindow::onCloseRequest() {
  const bool close = actions_.settleEdits(EditScope::AllFields);
  refreshTitle();
  return close;
}

// Logging off or shutting down asks as closing does, and the answer Cancel
// keeps the session; the window stays open either way.
bool MainWindow::onSessionEnding() {
  if (!actions_.hasEdits()) return true;
  setSessionEndBlock(localized(kUnsavedChanges, {saveFileName()}));
  const bool end = actions_.settleEdits(EditScope::AllFields);
  setSessionEndBlock({});
  refreshTitle();
  return end;
}

// Reaches here once the drag has finished, so a question may come up.
void MainWindow::onFileDropped(const NativePath& path) { openGiven(path); }

void MainWindow::labelClick(int n) {
  const LabelControl* l = label(n);
  if (!l || n == 0 || l->tag.empty()) return;
  const std::string link = toUtf8(l->tag);
  ShellExecuteA(0, "open", link.c_str(), "", "", SW_SHOW);
}

}  // namespace savepane
