/*
 * Builds an editor's window from the payload of a program image. The constructor makes one hidden
 * template of each control at index 0; load then fills the bag and passes it with the form to
 * buildEditorDescription, for which the Read methods copy a template, apply the slot's values and
 * keep the copy under the slot's number. Clicks and list changes go on to actions_, and the small
 * accessors read and set the controls by the same numbers. Templates must therefore exist before
 * anything is loaded.
 */
#include "window/FrmMain.h"

#include <cmath>
#include <limits>

#include <QPainter>
#include <QPixmap>

#include "controls/command/Command.h"
#include "controls/frame/Frame.h"
#include "dialogs/clsDiadlg.h"
#include "payload/PayloadReader.h"
#include "runtime/core/Convert.h"
#include "runtime/ui/Application.h"
#include "runtime/ui/Shell.h"
#include "runtime/ui/WindowHandles.h"
#include "window/ModFlat.h"

namespace savepane {
namespace {

// Where the templates stand, in twips: left, top, width, height.
struct TwipsRect {
  double left, top, width, height;
};
constexpr TwipsRect kLabelTemplate{240, 120, 90, 180};
constexpr TwipsRect kCommandTemplate{1560, 960, 615, 255};
constexpr TwipsRect kCheckTemplate{600, 120, 735, 255};
constexpr TwipsRect kTextTemplate{960, 120, 735, 270};
constexpr TwipsRect kPicTemplate{240, 240, 975, 615};
constexpr TwipsRect kFrameTemplate{360, 480, 735, 495};
constexpr TwipsRect kComboTemplate{720, 2040, 1455, 300};

// A size or place only applies when it is a number a window can hold;
// anything else keeps the template's value for that one property. Sizes
// stop well short of the coordinate limit: the window and every custom
// control keep a surface of their full size, and beyond 4096 pixels a size
// is no design, only a broken payload that would cost gigabytes.
constexpr double kLargestTwips = 32767.0 * kTwipsPerPixel;
constexpr double kLargestSizeTwips = 4096.0 * kTwipsPerPixel;
// A place may be negative, up to the limit on either side; a size may not, though 0 is accepted.
// NaN and infinities are turned away first.
bool appliesAsTwips(double v, bool isSize) {
  if (!std::isfinite(v)) return false;
  return isSize ? v >= 0 && v <= kLargestSizeTwips : std::fabs(v) <= kLargestTwips;
}
std::optional<double> twipsOf(const std::u16string& text, bool isSize) {
  const auto v = textToNumber(std::u16string_view(text));
  // Beyond the range of a single the conversion itself fails.
  if (!v || std::fabs(*v) > std::numeric_limits<float>::max()) return std::nullopt;
  // The value is rounded to a single before it is checked, so the limits apply to the number that
  // is really used.
  const double single = static_cast<float>(*v);
  if (!appliesAsTwips(single, isSize)) return std::nullopt;
  return single;
}

QRect pixelRect(const TwipsRect& t) {
  return QRect(twipsToPixels(t.left), twipsToPixels(t.top), twipsToPixels(t.width), twipsToPixels(t.height));
}

// Top, left, width and height in this order, each on its own.
template <class Slot>
void placeTwips(TwipsRect& r, const Slot& slot) {
  // A value that does not apply leaves its side alone: with Left 600 and a Top that is no number,
  // only the left edge moves.
  if (auto v = twipsOf(slot.Top, false)) r.top = *v;
  if (auto v = twipsOf(slot.Left, false)) r.left = *v;
  if (auto v = twipsOf(slot.Width, true)) r.width = *v;
  if (auto v = twipsOf(slot.Height, true)) r.height = *v;
}

// Controls placed in pixels are brought back to twips here, so that placeTwips can lay the slot's
// values over the template's.
TwipsRect twipsOfPixels(const QRect& r) {
  return {pixelsToTwips(r.left()), pixelsToTwips(r.top()), pixelsToTwips(r.width()), pixelsToTwips(r.height())};
}

QString qs(const std::u16string& s) { return QString::fromStdU16String(s); }

// Draws a rounded blue square with three white bars, at heights 8, 14 and 20. It stays the
// window's icon unless windowRead can decode one from the description.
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
  // Sizes are in ten-thousandths of a point, so this is 9 points.
  f.sizeTenThousandths = 90000;
  // The face name is kept as bytes in the font's own charset; if it cannot be encoded, the plain
  // ASCII name takes its place.
  f.faceBytes = encodeCharset(134, u"\u5B8B\u4F53").value_or("SimSun");  // 宋体
  return f;
}

template <class Host>
Host* cloneUserControl(Host& templ, QWidget* parent) {
  // The copy takes its properties from the template through a saved bag. The rectangle is carried
  // over separately, and the copy stays hidden until the caller has placed it.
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

// Templates are made here and not in load, because every control the Read methods add starts as a
// copy of element 0.
FrmMain::FrmMain(QWidget* parent) : Form(parent), actions_(description_, *this) {
  setWindowIcon(QIcon(builtInIcon()));
  createTemplates();
}

FrmMain::~FrmMain() = default;

void FrmMain::createTemplates() {
  label_[0] = addLabel();
  label_[0]->rect = pixelRect(kLabelTemplate);

  command_[0] = new Command(this);
  command_[0]->setAmbientUserMode(true);
  command_[0]->initNew();
  command_[0]->setCaption(u"");
  command_[0]->setFont(buttonTemplateFont());
  placeUserControl(*command_[0], kCommandTemplate);
  command_[0]->hide();
  registerControl("Command", command_[0]);

  check_[0] = new CheckBox(this);
  check_[0]->setGeometry(pixelRect(kCheckTemplate));
  check_[0]->hide();
  registerControl("CheckBox", check_[0]);

  text_[0] = new EditBox(this);
  text_[0]->setGeometry(pixelRect(kTextTemplate));
  text_[0]->hide();
  registerControl("TextBox", text_[0]);

  pic_[0] = addImage();
  pic_[0]->rect = pixelRect(kPicTemplate);

  frame_[0] = new Frame(this);
  frame_[0]->setAmbientUserMode(true);
  frame_[0]->initNew();
  placeUserControl(*frame_[0], kFrameTemplate);
  frame_[0]->hide();
  registerControl("Frame", frame_[0]);

  combo_ = new ComboList(this);
  combo_->setGeometry(pixelRect(kComboTemplate));
  combo_->hide();
  registerControl("ComboBox", combo_);
  // Qt reports an index of -1 when the list has no selection; that is no record to switch to.
  connect(combo_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) comboClick();
  });
  // The signal carries only the label, so its number is searched for. Starting at 1 keeps the
  // template out.
  connect(this, &Form::labelClicked, this, [this](const LabelControl* l) {
    for (int n = 1; n <= EditorDescription::kLabels; ++n)
      if (label_[n] == l) labelClick(n);
  });
}

void FrmMain::load() { load(PayloadReader::ownExecutablePath()); }

void FrmMain::load(const std::filesystem::path& image) {
  bag_.load(PayloadReader::read(image));
  processPendingEvents();
  // description_ is assigned only after the build has returned. A Read method called during it
  // must use the slot it is given, as description_ still holds the earlier content.
  description_ = buildEditorDescription(bag_, *this);
  // Comes last, since the edit boxes made during the build have to exist before they can be
  // flattened.
  FlattenEditControls(*this);
}

void FrmMain::windowRead(const WindowSettings& w) {
  setWindowTitle(qs(w.Caption));
  if (!w.icon.data.empty()) {
    QPixmap pm;
    // Icon data that Qt cannot decode is passed over and the present icon stays.
    if (pm.loadFromData(w.icon.data.data(), static_cast<uint>(w.icon.data.size()))) setWindowIcon(QIcon(pm));
  }
  // Sizes a window cannot take keep the designed size; none or 0 gives the
  // smallest the system allows.
  if (appliesAsTwips(w.FormWidth, true)) setOuterWidthTwips(w.FormWidth);
  if (appliesAsTwips(w.FormHeight, true)) setOuterHeightTwips(w.FormHeight);
  filter_ = w.filter;
}

// The assignment from the template overwrites everything in the new label, so the slot's own
// values have to be set after it.
void FrmMain::labelRead(int n, const LabelSlot& slot) {
  LabelControl* l = addLabel();
  *l = *label_[0];
  l->caption = slot.Caption;
  TwipsRect r = twipsOfPixels(l->rect);
  placeTwips(r, slot);
  l->rect = pixelRect(r);
  l->visible = true;
  l->tag = slot.Link;
  // The tag holds the link that labelClick opens; the changed pointer marks such a label as one to
  // click.
  if (!l->tag.empty()) l->mousePointer = kPointerArrowQuestion;
  label_[n] = l;
  surfaceChanged();
}

// Places the copy while it is still hidden and shows it only then, so it never appears at the
// template's position.
void FrmMain::buttonRead(int n, const ButtonSlot& slot) {
  Command* c = cloneUserControl(*command_[0], this);
  registerControl("Command", c);
  c->setCaption(slot.Caption);
  TwipsRect r{c->extenderLeft(), c->extenderTop(), c->extenderWidth(), c->extenderHeight()};
  placeTwips(r, slot);
  placeUserControl(*c, r);
  c->show();
  // n is captured by value, so each button keeps reporting its own slot after this method has
  // returned.
  connect(c, &Command::Click, this, [this, n] { buttonClick(n); });
  command_[n] = c;
}

void FrmMain::toggleRead(int n, const ToggleSlot& slot) {
  CheckBox* c = check_[0]->clone(this);
  registerControl("CheckBox", c);
  c->setText(qs(slot.Caption));
  TwipsRect r = twipsOfPixels(c->geometry());
  placeTwips(r, slot);
  c->setGeometry(pixelRect(r));
  c->show();
  check_[n] = c;
}

void FrmMain::fieldRead(int n, const FieldSlot& slot) {
  EditBox* e = text_[0]->clone(this);
  registerControl("TextBox", e);
  TwipsRect r = twipsOfPixels(e->geometry());
  placeTwips(r, slot);
  e->setGeometry(pixelRect(r));
  e->show();
  e->tag = qs(slot.T);
  text_[n] = e;
}

// Follows labelRead: copy the template, lay the slot's place over it, and only then set the
// picture and make it visible.
void FrmMain::pictureRead(int n, const PictureSlot& slot) {
  ImageControl* im = addImage();
  *im = *pic_[0];
  TwipsRect r = twipsOfPixels(im->rect);
  placeTwips(r, slot);
  im->rect = pixelRect(r);
  im->setPicture(slot.Picture);
  im->visible = true;
  pic_[n] = im;
  surfaceChanged();
}

void FrmMain::frameRead(int n, const FrameSlot& slot) {
  Frame* f = cloneUserControl(*frame_[0], this);
  registerControl("Frame", f);
  TwipsRect r{f->extenderLeft(), f->extenderTop(), f->extenderWidth(), f->extenderHeight()};
  placeTwips(r, slot);
  placeUserControl(*f, r);
  f->show();
  frame_[n] = f;
}

// Unlike the other controls there is a single list and no copy of it. Without a selector it stays
// hidden, which is what selectorShown reports.
void FrmMain::selectorRead(const RecordSelector& s) {
  if (!s.present) return;
  combo_->show();
  // The list's height is its own, from its font; only a shown one needs it.
  QRect g = combo_->geometry();
  // Only top, left and width are taken from the selector.
  g.setHeight(combo_->sizeHint().height());
  if (auto v = twipsOf(s.Top, false)) g.moveTop(twipsToPixels(*v));
  if (auto v = twipsOf(s.Left, false)) g.moveLeft(twipsToPixels(*v));
  if (auto v = twipsOf(s.Width, true)) g.setWidth(twipsToPixels(*v));
  combo_->setGeometry(g);
  const std::int32_t hwnd = handleOf(combo_);
  for (const std::u16string& item : s.items) {
    const std::string text = toUtf8(item);  // a C string: the list shows it up to its first NUL
    // SendMessageA returns after the item has been handled, so the pointer into the local text is
    // valid for as long as it is needed.
    SendMessageA(hwnd, CB_ADDSTRING, 0, reinterpret_cast<std::intptr_t>(text.c_str()));
  }
}

// A number without a control reads as an empty text, the same as an empty field.
std::u16string FrmMain::fieldText(int n) const {
  const EditBox* e = Text99(n);
  return e ? e->text().toStdU16String() : std::u16string();
}

void FrmMain::setFieldText(int n, const std::u16string& text) {
  if (EditBox* e = Text99(n)) e->setText(qs(text));
}

bool FrmMain::fieldVisible(int n) const {
  const EditBox* e = Text99(n);
  // Template 0 does not count as a field. isHidden looks at the control's own state, so the answer
  // holds even while the window itself is not on screen.
  return e && n > 0 && !e->isHidden();
}

int FrmMain::toggleValue(int n) const {
  const CheckBox* c = Check99(n);
  return c ? c->value() : 0;
}

bool FrmMain::selectorShown() const { return combo_ && !combo_->isHidden(); }

// Without a list the answer is -1, the same as for a list with nothing selected.
int FrmMain::selectedRecord() const { return combo_ ? combo_->currentIndex() : -1; }

void FrmMain::selectRecord(int index) {
  if (combo_) combo_->setCurrentIndex(index);
}

std::optional<std::string> FrmMain::chooseOpenFile(const std::u16string& filter) {
  // The dialog object is made on first use and kept, so flags and filter are set again for each
  // call.
  if (!dialogs_) dialogs_ = std::make_unique<clsDiadlg>();
  dialogs_->setFlags(4100);
  dialogs_->setFilter(filter);
  // Cancelling and an empty name look alike to the caller: both give nullopt.
  if (!dialogs_->ShowOpen().chosen()) return std::nullopt;
  const auto name = dialogs_->FileName();
  if (!name || name->empty()) return std::nullopt;
  return toUtf8(*name);
}

void FrmMain::buttonClick(int n) {
  if (n >= 1 && n <= EditorDescription::kButtons) actions_.clickButton(n);
}

void FrmMain::comboClick() {
  // A switch only sets field texts; the guard keeps it from ever running
  // inside itself should a text change reach back to the list.
  if (switching_) return;
  switching_ = true;
  actions_.recordSwitch();
  switching_ = false;
}

void FrmMain::labelClick(int n) {
  const LabelControl* l = Label99(n);
  // The template and labels without a link do nothing when clicked.
  if (!l || n == 0 || l->tag.empty()) return;
  const std::string link = toUtf8(l->tag);
  ShellExecuteA(0, "open", link.c_str(), "", "", 5);
}

}  // namespace savepane
