// The Qt standard controls: QLineEdit, QCheckBox and QComboBox widgets as
// the peers of EditBox, CheckBox and ComboList.
#include "runtime/ui/StandardControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QWheelEvent>

#include "runtime/core/Convert.h"
#include "runtime/ui/qt/QtPeer.h"

namespace savepane {
namespace {

// The fallback serves when qColorFromOle yields no colour for the code.
QColor sys(OleColor c, const QColor& fallback) { return qt::qColorFromOle(c).value_or(fallback); }

// A copy takes the font and text its original was given. One that was given
// none already has them: each setting lays the widget's text out again.
template <class W>
void copyFontAndText(const W& from, W& to) {
  // Qt sets this attribute once a font is set on the widget itself. A font merely inherited from
  // the parent is not copied, so the copy goes on following its own parent.
  if (from.testAttribute(Qt::WA_SetFont)) to.setFont(from.font());
  if (!from.text().isEmpty()) to.setText(from.text());
}

}  // namespace

// A single-line edit whose frame follows the extended style word, with an
// optional mark over it.
class EditWidget : public QLineEdit, public ControlPeer, public qt::StyledFrame {
 public:
  // Qt's own frame is off because paintEvent draws the edge. applyExStyle changes only the
  // drawing, so the style word is stored separately; both start with the client edge and so agree
  // when the word is read back.
  EditWidget(EditBox* box, QWidget* parent) : QLineEdit(parent), ControlPeer(this, box) {
    setFrame(false);
    setTextMargins(2, 0, 2, 0);
    applyExStyle(WS_EX_CLIENTEDGE);
    qt::setInitialWindowLong(this, GWL_EXSTYLE, static_cast<std::int32_t>(WS_EX_CLIENTEDGE));
  }

  // Only the two edge bits are kept, the rest of the word is ignored. With both set the client
  // edge wins, here for the depth and again in paintEvent.
  void applyExStyle(std::uint32_t exStyle) override {
    edge = exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
    // The text sits inside the edge; the client edge is two pixels deep.
    const int depth = (edge & WS_EX_CLIENTEDGE) ? 2 : (edge & WS_EX_STATICEDGE) ? 1 : 0;
    setContentsMargins(depth, depth, depth, depth);
    update();
  }

  // An invalid tint means no mark and brings the plain background back. Both colours are kept, for
  // paintEvent and so that EditBox::setReadOnly can apply them again.
  void setMark(const QColor& t, const QColor& e) {
    tint = t;
    markEdge = e;
    // The text area draws its own background; let the tint show through it.
    QPalette pal = palette();
    // plainBase reads a default palette rather than this widget's, whose Base entry may still hold
    // the tint of an earlier mark.
    pal.setColor(QPalette::Base, t.isValid() ? t : plainBase());
    setPalette(pal);
    update();
  }

  // Read-only sits on the face colour, as the system's read-only edits do.
  QColor plainBase() const { return QPalette().color(isReadOnly() ? QPalette::Window : QPalette::Base); }

  std::uint32_t edge = WS_EX_CLIENTEDGE;
  QColor tint, markEdge;
  // The mark as the caller gave it, kept for EditBox::mark to return; painting uses the converted
  // colours in tint and markEdge.
  std::optional<EditBox::Mark> mark;

 protected:
  // Paints in three layers: the background over the whole widget, the text by QLineEdit, then the
  // edge on top. The first painter has its own scope because Qt allows one active painter per
  // widget, and the base class opens its own.
  void paintEvent(QPaintEvent* event) override {
    {
      QPainter p(this);
      p.fillRect(rect(), tint.isValid() ? tint : plainBase());
    }
    QLineEdit::paintEvent(event);
    QPainter p(this);
    const int w = width(), h = height();
    // Draws a one-pixel frame, inset from the widget's border. The last pixel is at size minus
    // one: 100 by 20 with inset 1 runs from 1,1 to 98,18. The bottom and right lines come second
    // and so own the two corners they share with the first colour. A widget too small for the
    // inset gets no ring.
    const auto ring = [&](int inset, const QColor& topLeft, const QColor& bottomRight) {
      const int l = inset, t = inset, r = w - 1 - inset, b = h - 1 - inset;
      if (r < l || b < t) return;
      p.setPen(topLeft);
      p.drawLine(l, t, r, t);
      p.drawLine(l, t, l, b);
      p.setPen(bottomRight);
      p.drawLine(l, b, r, b);
      p.drawLine(r, t, r, b);
    };
    const QColor shadow = sys(kSysButtonShadow, Qt::darkGray), highlight = sys(kSys3DHighlight, Qt::white);
    if (edge & WS_EX_CLIENTEDGE) {
      ring(0, shadow, highlight);
      ring(1, sys(kSys3DDarkShadow, Qt::black), sys(kSys3DLight, Qt::lightGray));
    } else if (edge & WS_EX_STATICEDGE) {
      ring(0, shadow, highlight);
    }
    // The mark's edge covers the outer ring only; the inner ring of a client edge stays visible.
    if (tint.isValid()) ring(0, markEdge, markEdge);
  }
};

namespace {
// The cast relies on the EditBox constructor, which puts an EditWidget into peer_. It must stay a
// static_cast, since ControlPeer is not the first base and the address has to be adjusted.
EditWidget& editOf(ControlPeer* p) { return *static_cast<EditWidget*>(p); }
}  // namespace

EditBox::EditBox(Control* holder) : Control(holder) { peer_ = new EditWidget(this, qt::parentWidgetOf(holder)); }
EditBox::~EditBox() = default;

std::u16string EditBox::text() const { return qt::u16(editOf(peer_).text()); }
void EditBox::setText(const std::u16string& text) { editOf(peer_).setText(qt::qs(text)); }

// Qt emits textEdited for the user's changes but not for setText; textChanged, used below, comes
// for both. Each call adds a connection beside the earlier ones, and the handler must not be
// empty, as it is called unchecked.
void EditBox::setOnTextEdited(std::function<void()> handler) {
  QObject::connect(&editOf(peer_), &QLineEdit::textEdited, &editOf(peer_), [h = std::move(handler)] { h(); });
}

void EditBox::setOnTextChanged(std::function<void()> handler) {
  QObject::connect(&editOf(peer_), &QLineEdit::textChanged, &editOf(peer_), [h = std::move(handler)] { h(); });
}

std::uint32_t EditBox::edgeStyle() const { return editOf(peer_).edge; }

void EditBox::setMark(std::optional<Mark> mark) {
  EditWidget& w = editOf(peer_);
  w.mark = mark;
  if (mark) w.setMark(qt::qColorFromRgb(mark->tint), qt::qColorFromRgb(mark->edge));
  else w.setMark(QColor(), QColor());
}

std::optional<EditBox::Mark> EditBox::mark() const { return editOf(peer_).mark; }

void EditBox::setReadOnly(bool readOnly) {
  EditWidget& w = editOf(peer_);
  w.setReadOnly(readOnly);
  // The plain background depends on the read-only state, so the palette is rebuilt after the state
  // changes, with the stored colours and hence the same mark.
  w.setMark(w.tint, w.markEdge);
}

bool EditBox::isReadOnly() const { return editOf(peer_).isReadOnly(); }

// The copy lies at the original's place but hidden. Geometry, font, text and tag carry over; the
// mark, the read-only state and the handlers do not.
EditBox* EditBox::clone(Control* holder) const {
  auto* e = new EditBox(holder);
  EditWidget& from = editOf(peer_);
  EditWidget& to = editOf(e->peer_);
  to.setGeometry(from.geometry());
  copyFontAndText(from, to);
  e->tag = tag;
  to.hide();
  return e;
}

EditBox::EditBox(Control* holder, const EditBox& like, const PixelRect& place, bool visible) : EditBox(holder) {
  EditWidget& from = editOf(like.peer_);
  EditWidget& to = editOf(peer_);
  to.setGeometry(place.left, place.top, place.width, place.height);
  copyFontAndText(from, to);
  tag = like.tag;
  // Unlike the clone without a place, this one carries the extended style over. The word is stored
  // and then applied, because storing it makes no frame change.
  const std::int32_t exStyle = GetWindowLongA(like.hwnd(), GWL_EXSTYLE);
  qt::setInitialWindowLong(&to, GWL_EXSTYLE, exStyle);
  to.applyExStyle(static_cast<std::uint32_t>(exStyle));
  // Visibility comes last, so the box first appears with its place, text and edge already set.
  to.setVisible(visible);
}

EditBox* EditBox::clone(Control* holder, const PixelRect& place, bool visible) const {
  return new EditBox(holder, *this, place, visible);
}

class CheckWidget : public QCheckBox, public ControlPeer {
 public:
  CheckWidget(CheckBox* box, QWidget* parent) : QCheckBox(parent), ControlPeer(this, box) {}
};

namespace {
CheckWidget& checkOf(ControlPeer* p) { return *static_cast<CheckWidget*>(p); }
}  // namespace

CheckBox::CheckBox(Control* holder) : Control(holder) { peer_ = new CheckWidget(this, qt::parentWidgetOf(holder)); }
CheckBox::~CheckBox() = default;

int CheckBox::value() const {
  switch (checkOf(peer_).checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
  }
}

// The third state is enabled only for 2, so after 0 or 1 the user's clicks switch between off and
// on. Any other number unchecks: 5 reads back as 0.
void CheckBox::setValue(int v) {
  CheckWidget& w = checkOf(peer_);
  w.setTristate(v == 2);
  w.setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

std::u16string CheckBox::caption() const { return qt::u16(checkOf(peer_).text()); }
void CheckBox::setCaption(const std::u16string& caption) { checkOf(peer_).setText(qt::qs(caption)); }

CheckBox* CheckBox::clone(Control* holder) const {
  auto* c = new CheckBox(holder);
  CheckWidget& from = checkOf(peer_);
  CheckWidget& to = checkOf(c->peer_);
  to.setGeometry(from.geometry());
  copyFontAndText(from, to);
  c->setValue(value());
  c->tag = tag;
  to.hide();
  return c;
}

CheckBox::CheckBox(Control* holder, const CheckBox& like, const PixelRect& place, bool visible,
                   const std::u16string& caption)
    : CheckBox(holder) {
  CheckWidget& from = checkOf(like.peer_);
  CheckWidget& to = checkOf(peer_);
  to.setGeometry(place.left, place.top, place.width, place.height);
  // copyFontAndText is not used here because the caption replaces the original's text, which would
  // otherwise be laid out for nothing.
  if (from.testAttribute(Qt::WA_SetFont)) to.setFont(from.font());
  to.setText(qt::qs(caption));
  setValue(like.value());
  tag = like.tag;
  to.setVisible(visible);
}

CheckBox* CheckBox::clone(Control* holder, const PixelRect& place, bool visible, const std::u16string& caption) const {
  return new CheckBox(holder, *this, place, visible, caption);
}

// The wheel turns the list only while it has the focus.
class ComboWidget : public QComboBox, public ControlPeer {
 public:
  ComboWidget(ComboList* list, QWidget* parent) : QComboBox(parent), ControlPeer(this, list) {
    setEditable(false);
    setInsertPolicy(QComboBox::InsertAtBottom);
    setFocusPolicy(Qt::StrongFocus);  // no focus from the wheel
  }

  std::optional<EditBox::Mark> mark;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QComboBox::paintEvent(event);
    if (!mark) return;
    QPainter p(this);
    p.setPen(qt::qColorFromRgb(mark->edge));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so without the
    // adjustment the right and bottom lines would fall outside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }

  void wheelEvent(QWheelEvent* event) override {
    if (!hasFocus()) {
      // An ignored wheel event goes on to the parent widget, so a scrolling area around the list
      // can still use it.
      event->ignore();
      return;
    }
    QComboBox::wheelEvent(event);
  }
};

namespace {
ComboWidget& comboOf(ControlPeer* p) { return *static_cast<ComboWidget*>(p); }

QStringList cutItems(const std::vector<std::u16string>& items) {
  QStringList cut;
  cut.reserve(static_cast<qsizetype>(items.size()));
  for (const std::u16string& item : items) {
    // Out to the system's code page and back, as the list's C-string call
    // takes it, and up to the first NUL.
    const QString s = QString::fromStdString(toUtf8(item));
    const qsizetype nul = s.indexOf(QChar(u'\0'));
    // An item that starts with NUL becomes an empty entry but is not dropped, so positions in the
    // list still match those in the input.
    cut.append(nul < 0 ? s : s.left(nul));
  }
  return cut;
}
}  // namespace

ComboList::ComboList(Control* holder) : Control(holder) { peer_ = new ComboWidget(this, qt::parentWidgetOf(holder)); }
ComboList::~ComboList() = default;

// Qt selects the first entry when items are added to an empty list. The old index, -1 included, is
// therefore put back, with signals blocked throughout so that index handlers hear nothing.
void ComboList::appendItems(const std::vector<std::u16string>& items) {
  ComboWidget& w = comboOf(peer_);
  const int selected = w.currentIndex();
  const QSignalBlocker quiet(&w);
  w.addItems(cutItems(items));
  w.setCurrentIndex(selected);
}

void ComboList::replaceItems(const std::vector<std::u16string>& items) {
  ComboWidget& w = comboOf(peer_);
  const QStringList cut = cutItems(items);
  const int selected = w.currentIndex();
  const QSignalBlocker quiet(&w);
  // With an equal count the entries are taken as renamed, so the selection stays by position, and
  // entries whose text is the same are not touched.
  if (cut.size() == w.count()) {
    // Renaming in place keeps an open list where it is.
    for (qsizetype i = 0; i < cut.size(); ++i)
      if (w.itemText(static_cast<int>(i)) != cut[i]) w.setItemText(static_cast<int>(i), cut[i]);
    return;
  }
  w.clear();
  w.addItems(cut);
  // The index is kept if the new list still reaches it: 2 survives in a list of three, while 5
  // becomes -1, no selection. Without this line the first entry would end up selected.
  w.setCurrentIndex(selected < w.count() ? selected : -1);
}

int ComboList::count() const { return comboOf(peer_).count(); }
std::u16string ComboList::itemText(int index) const { return qt::u16(comboOf(peer_).itemText(index)); }
int ComboList::currentIndex() const { return comboOf(peer_).currentIndex(); }
void ComboList::setCurrentIndex(int index) { comboOf(peer_).setCurrentIndex(index); }

// Selects without running the handlers from setOnIndexChanged, which the plain setCurrentIndex
// does run when the index really changes.
void ComboList::setCurrentIndexQuietly(int index) {
  const QSignalBlocker quiet(&comboOf(peer_));
  comboOf(peer_).setCurrentIndex(index);
}

void ComboList::setOnIndexChanged(std::function<void(int)> handler) {
  QObject::connect(&comboOf(peer_), &QComboBox::currentIndexChanged, &comboOf(peer_),
                   [h = std::move(handler)](int index) { h(index); });
}

int ComboList::preferredHeight() const { return comboOf(peer_).sizeHint().height(); }

void ComboList::setMark(std::optional<EditBox::Mark> mark) {
  comboOf(peer_).mark = mark;
  // The mark is drawn only in paintEvent, so setting or clearing it needs a repaint to show.
  comboOf(peer_).update();
}

std::optional<EditBox::Mark> ComboList::mark() const { return comboOf(peer_).mark; }

}  // namespace savepane
