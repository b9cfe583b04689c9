#include "window/MainWindow.h"

#include <cmath>
#include <limits>

#include <QMessageBox>
#include <QPainter>
#include <QPixmap>

#include "controls/flat_button/FlatButton.h"
#include "controls/border_frame/BorderFrame.h"
#include "dialogs/CommonDialog.h"
#include "editor/PlaceRules.h"
#include "payload/PayloadReader.h"
#include "runtime/core/Convert.h"
#include "runtime/ui/Application.h"
#include "runtime/ui/Shell.h"
#include "runtime/ui/WindowHandles.h"
#include "window/FlatEdges.h"

namespace savepane {
namespace {

// Where the templates stand, in twips: left, top, width, height.
struct TwipsRect {
  double left, top, width, height;
};
constexpr TwipsRect kLabelTemplate{240, 120, 90, 180};
constexpr TwipsRect kButtonTemplate{1560, 960, 615, 255};
constexpr TwipsRect kToggleTemplate{600, 120, 735, 255};
constexpr TwipsRect kFieldTemplate{960, 120, 735, 270};
constexpr TwipsRect kPictureTemplate{240, 240, 975, 615};
constexpr TwipsRect kFrameTemplate{360, 480, 735, 495};
constexpr TwipsRect kSelectorTemplate{720, 2040, 1455, 300};

QRect pixelRect(const TwipsRect& t) {
  return QRect(twipsToPixels(t.left), twipsToPixels(t.top), twipsToPixels(t.width), twipsToPixels(t.height));
}

// Top, left, width and height in this order, each on its own.
// A size or place that cannot apply keeps the template's value for that one
// property (PlaceRules).
template <class Slot>
void placeTwips(TwipsRect& r, const Slot& slot) {
  if (auto v = twipsOf(slot.top, TwipsUse::Place)) r.top = *v;
  if (auto v = twipsOf(slot.left, TwipsUse::Place)) r.left = *v;
  if (auto v = twipsOf(slot.width, TwipsUse::Size)) r.width = *v;
  if (auto v = twipsOf(slot.height, TwipsUse::Size)) r.height = *v;
}

TwipsRect twipsOfPixels(const QRect& r) {
  return {pixelsToTwips(r.left()), pixelsToTwips(r.top()), pixelsToTwips(r.width()), pixelsToTwips(r.height())};
}

QString qs(const std::u16string& s) { return QString::fromStdU16String(s); }

QPixmap builtInIcon() {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0x2F, 0x6D, 0xB5));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(2, 2, 28, 28, 5, 5);
  p.setBrush(Qt::white);
  for (int row = 0; row < 3; ++row) p.drawRect(7, 8 + row * 6, 18, 3);
  return pm;
}

PersistedFont buttonTemplateFont() {
  PersistedFont f;
  f.charset = 134;
  f.weight = 400;
  f.sizeTenThousandths = 90000;
  f.faceBytes = encodeCharset(134, u"\u5B8B\u4F53").value_or("SimSun");  // 宋体
  return f;
}

template <class Host>
Host* cloneUserControl(Host& templ, QWidget* parent) {
  auto* element = new Host(parent);
  element->setAmbientUserMode(true);
  PropertyBagContents stored;
  templ.save(stored);
  element->load(stored);
  element->setExtenderRect(templ.extenderLeft(), templ.extenderTop(), templ.extenderWidth(), templ.extenderHeight());
  element->hide();
  return element;
}

template <class Host>
void placeUserControl(Host& c, const TwipsRect& r) {
  c.setExtenderRect(r.left, r.top, r.width, r.height);
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : Form(parent), actions_(description_, *this) {
  setWindowIcon(QIcon(builtInIcon()));
  createTemplates();
}

MainWindow::~MainWindow() = default;

void MainWindow::createTemplates() {
  labels_[0] = addLabel();
  labels_[0]->rect = pixelRect(kLabelTemplate);

  buttons_[0] = new FlatButton(this);
  buttons_[0]->setAmbientUserMode(true);
  buttons_[0]->initNew();
  buttons_[0]->setCaption(u"");
  buttons_[0]->setCaptionFont(buttonTemplateFont());
  placeUserControl(*buttons_[0], kButtonTemplate);
  buttons_[0]->hide();
  registerControl("Command", buttons_[0]);

  toggles_[0] = new CheckBox(this);
  toggles_[0]->setGeometry(pixelRect(kToggleTemplate));
  toggles_[0]->hide();
  registerControl("CheckBox", toggles_[0]);

  fields_[0] = new EditBox(this);
  fields_[0]->setGeometry(pixelRect(kFieldTemplate));
  fields_[0]->hide();
  registerControl("TextBox", fields_[0]);

  pictures_[0] = addImage();
  pictures_[0]->rect = pixelRect(kPictureTemplate);

  frames_[0] = new BorderFrame(this);
  frames_[0]->setAmbientUserMode(true);
  frames_[0]->initNew();
  placeUserControl(*frames_[0], kFrameTemplate);
  frames_[0]->hide();
  registerControl("Frame", frames_[0]);

  selector_ = new ComboList(this);
  selector_->setGeometry(pixelRect(kSelectorTemplate));
  selector_->hide();
  registerControl("ComboBox", selector_);
  connect(selector_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) selectorClick();
  });
  connect(this, &Form::labelClicked, this, [this](const LabelControl* l) {
    for (int n = 1; n <= EditorDescription::kLabels; ++n)
      if (labels_[n] == l) labelClick(n);
  });
}

void MainWindow::load() { load(PayloadReader::ownExecutablePath()); }

void MainWindow::load(const std::filesystem::path& image) {
  bag_.load(PayloadReader::read(image));
  processPendingEvents();
  description_ = buildEditorDescription(bag_, *this);
  FlattenEditControls(*this);
}

void MainWindow::windowRead(const WindowSettings& w) {
  setWindowTitle(qs(w.caption));
  if (!w.icon.data.empty()) {
    QPixmap pm;
    if (pm.loadFromData(w.icon.data.data(), static_cast<uint>(w.icon.data.size()))) setWindowIcon(QIcon(pm));
  }
  // Sizes a window cannot take keep the designed size; none or 0 gives the
  // smallest the system allows.
  if (appliesAsTwips(w.formWidth, TwipsUse::Size)) setOuterWidthTwips(w.formWidth);
  if (appliesAsTwips(w.formHeight, TwipsUse::Size)) setOuterHeightTwips(w.formHeight);
  filter_ = w.filter;
}

void MainWindow::labelRead(int n, const LabelSlot& slot) {
  LabelControl* l = addLabel();
  *l = *labels_[0];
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
  FlatButton* c = cloneUserControl(*buttons_[0], this);
  registerControl("Command", c);
  c->setCaption(slot.caption);
  TwipsRect r{c->extenderLeft(), c->extenderTop(), c->extenderWidth(), c->extenderHeight()};
  placeTwips(r, slot);
  placeUserControl(*c, r);
  c->show();
  connect(c, &FlatButton::clicked, this, [this, n] { buttonClick(n); });
  buttons_[n] = c;
}

void MainWindow::toggleRead(int n, const ToggleSlot& slot) {
  CheckBox* c = toggles_[0]->clone(this);
  registerControl("CheckBox", c);
  c->setText(qs(slot.caption));
  TwipsRect r = twipsOfPixels(c->geometry());
  placeTwips(r, slot);
  c->setGeometry(pixelRect(r));
  c->show();
  toggles_[n] = c;
}

void MainWindow::fieldRead(int n, const FieldSlot& slot) {
  EditBox* e = fields_[0]->clone(this);
  registerControl("TextBox", e);
  TwipsRect r = twipsOfPixels(e->geometry());
  placeTwips(r, slot);
  e->setGeometry(pixelRect(r));
  e->show();
  e->tag = qs(slot.widthType);
  fields_[n] = e;
}

void MainWindow::pictureRead(int n, const PictureSlot& slot) {
  ImageControl* im = addImage();
  *im = *pictures_[0];
  TwipsRect r = twipsOfPixels(im->rect);
  placeTwips(r, slot);
  im->rect = pixelRect(r);
  im->setPicture(slot.picture);
  im->visible = true;
  pictures_[n] = im;
  surfaceChanged();
}

void MainWindow::frameRead(int n, const FrameSlot& slot) {
  BorderFrame* f = cloneUserControl(*frames_[0], this);
  registerControl("Frame", f);
  TwipsRect r{f->extenderLeft(), f->extenderTop(), f->extenderWidth(), f->extenderHeight()};
  placeTwips(r, slot);
  placeUserControl(*f, r);
  f->show();
  frames_[n] = f;
}

void MainWindow::selectorRead(const RecordSelector& s) {
  if (!s.present) return;
  selector_->show();
  // The list's height is its own, from its font; only a shown one needs it.
  QRect g = selector_->geometry();
  g.setHeight(selector_->sizeHint().height());
  if (auto v = twipsOf(s.top, TwipsUse::Place)) g.moveTop(twipsToPixels(*v));
  if (auto v = twipsOf(s.left, TwipsUse::Place)) g.moveLeft(twipsToPixels(*v));
  if (auto v = twipsOf(s.width, TwipsUse::Size)) g.setWidth(twipsToPixels(*v));
  selector_->setGeometry(g);
  const std::int32_t hwnd = handleOf(selector_);
  for (const std::u16string& item : s.items) {
    const std::string text = toUtf8(item);  // a C string: the list shows it up to its first NUL
    SendMessageA(hwnd, CB_ADDSTRING, 0, reinterpret_cast<std::intptr_t>(text.c_str()));
  }
}

std::u16string MainWindow::fieldText(int n) const {
  const EditBox* e = field(n);
  return e ? e->text().toStdU16String() : std::u16string();
}

void MainWindow::setFieldText(int n, const std::u16string& text) {
  if (EditBox* e = field(n)) e->setText(qs(text));
}

bool MainWindow::fieldVisible(int n) const {
  const EditBox* e = field(n);
  return e && n > 0 && !e->isHidden();
}

int MainWindow::toggleValue(int n) const {
  const CheckBox* c = toggle(n);
  return c ? c->value() : 0;
}

void MainWindow::setToggleValue(int n, int value) {
  if (CheckBox* c = toggle(n); c && n > 0) c->setValue(value);
}

void MainWindow::fileRefused(const std::string&, const std::u16string& reason) {
  lastRefusal_ = reason;
  // Window-modal and not waited for: the action has already ended.
  auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), qs(reason), QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void MainWindow::openFile(const std::string& path) { actions_.openFile(path); }

bool MainWindow::selectorShown() const { return selector_ && !selector_->isHidden(); }

int MainWindow::selectedRecord() const { return selector_ ? selector_->currentIndex() : -1; }

void MainWindow::selectRecord(int index) {
  if (selector_) selector_->setCurrentIndex(index);
}

std::optional<std::string> MainWindow::chooseOpenFile(const std::u16string& filter) {
  if (!dialogs_) dialogs_ = std::make_unique<CommonDialog>();
  dialogs_->setFlags(4100);
  dialogs_->setFilter(filter);
  if (!dialogs_->showOpen().chosen()) return std::nullopt;
  const auto name = dialogs_->fileName();
  if (!name || name->empty()) return std::nullopt;
  return toUtf8(*name);
}

void MainWindow::buttonClick(int n) {
  if (n >= 1 && n <= EditorDescription::kButtons) actions_.clickButton(n);
}

void MainWindow::selectorClick() {
  // A switch only sets field texts; the guard keeps it from ever running
  // inside itself should a text change reach back to the list.
  if (switching_) return;
  switching_ = true;
  actions_.recordSwitch();
  switching_ = false;
}

void MainWindow::labelClick(int n) {
  const LabelControl* l = label(n);
  if (!l || n == 0 || l->tag.empty()) return;
  const std::string link = toUtf8(l->tag);
  ShellExecuteA(0, "open", link.c_str(), "", "", 5);
}

}  // namespace savepane
