/*
 * Qt-based edit box, check box and drop-down list, plus the decoding behind an image's picture.
 * The edit box keeps its edge bits and mark colours as state that paintEvent reads, so changing
 * either one stores it and asks for a repaint. Clones are fresh controls that copy selected
 * properties and stay hidden until the caller shows them. Picture loading tries a format
 * recognised by its first bytes, then Qt's own detection.
 */
#include "runtime/ui/StandardControls.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QWheelEvent>
#include <QSignalBlocker>

#include "runtime/core/Convert.h"
#include "runtime/ui/SystemColors.h"
#include "runtime/ui/WindowHandles.h"

namespace savepane {

namespace {
QColor sys(OleColor c, const QColor& fallback) { return qColorFromOle(c).value_or(fallback); }

// The formats the toolkit decodes itself, told by their first bytes. Named,
// they are read at once; unnamed, the reader first loads every image plug-in
// to ask each whether it knows the bytes, which costs more than the decode.
const char* builtInFormat(const std::vector<std::uint8_t>& d) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The size test comes first so the comparison never reads past a shorter buffer.
  if (d.size() >= sizeof kPng && std::equal(std::begin(kPng), std::end(kPng), d.begin())) return "png";
  if (d.size() >= 2 && d[0] == 'B' && d[1] == 'M') return "bmp";
  return nullptr;
}
}  // namespace


EditBox::EditBox(QWidget* parent) : QLineEdit(parent) {
  // Qt's own frame is off because paintEvent draws the edge.
  setFrame(false);
  setTextMargins(2, 0, 2, 0);
  applyExStyle(WS_EX_CLIENTEDGE);
  setInitialWindowLong(this, GWL_EXSTYLE, static_cast<std::int32_t>(WS_EX_CLIENTEDGE));
}

void EditBox::applyExStyle(std::uint32_t exStyle) {
  // Other style bits are dropped; if both edge bits are set, the client edge wins here and in
  // paintEvent.
  edge_ = exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
  // The text sits inside the edge; the client edge is two pixels deep.
  const int depth = (edge_ & WS_EX_CLIENTEDGE) ? 2 : (edge_ & WS_EX_STATICEDGE) ? 1 : 0;
  setContentsMargins(depth, depth, depth, depth);
  update();
}

void EditBox::paintEvent(QPaintEvent* event) {
  {
    // This painter must end before the base class paints, since a widget takes only one active
    // painter at a time.
    QPainter p(this);
    p.fillRect(rect(), tint_.isValid() ? tint_ : palette().color(QPalette::Base));
  }
  QLineEdit::paintEvent(event);
  QPainter p(this);
  const int w = width(), h = height();
  const auto ring = [&](int inset, const QColor& topLeft, const QColor& bottomRight) {
    const int l = inset, t = inset, r = w - 1 - inset, b = h - 1 - inset;
    // A box too small for this inset gets no ring.
    if (r < l || b < t) return;
    p.setPen(topLeft);
    p.drawLine(l, t, r, t);
    p.drawLine(l, t, l, b);
    // Drawn second, so the top-right and bottom-left corner pixels take this colour.
    p.setPen(bottomRight);
    p.drawLine(l, b, r, b);
    p.drawLine(r, t, r, b);
  };
  const QColor shadow = sys(kSysButtonShadow, Qt::darkGray), highlight = sys(kSys3DHighlight, Qt::white);
  if (edge_ & WS_EX_CLIENTEDGE) {
    ring(0, shadow, highlight);
    ring(1, sys(kSys3DDarkShadow, Qt::black), sys(kSys3DLight, Qt::lightGray));
  } else if (edge_ & WS_EX_STATICEDGE) {
    ring(0, shadow, highlight);
  }
  // Drawn last, so the mark replaces the outer ring while the inner one stays.
  if (tint_.isValid()) ring(0, markEdge_, markEdge_);
}

void EditBox::setMark(const QColor& tint, const QColor& edge) {
  tint_ = tint;
  markEdge_ = edge;
  // The text area draws its own background; let the tint show through it.
  QPalette pal = palette();
  pal.setColor(QPalette::Base, tint.isValid() ? tint : QPalette().color(QPalette::Base));
  setPalette(pal);
  update();
}

// Edge bits and mark are not copied.
EditBox* EditBox::clone(QWidget* parent) const {
  auto* e = new EditBox(parent);
  e->setGeometry(geometry());
  e->setFont(font());
  e->setText(text());
  e->tag = tag;
  e->hide();
  return e;
}

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) {}

int CheckBox::value() const {
  switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
  }
}

void CheckBox::setValue(int v) {
  // Only 2 allows the third state; after any other value, clicks switch between ticked and
  // unticked.
  setTristate(v == 2);
  setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

CheckBox* CheckBox::clone(QWidget* parent) const {
  auto* c = new CheckBox(parent);
  c->setGeometry(geometry());
  c->setFont(font());
  c->setText(text());
  c->setValue(value());
  c->tag = tag;
  c->hide();
  return c;
}

ComboList::ComboList(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  setInsertPolicy(QComboBox::InsertAtBottom);
  setFocusPolicy(Qt::StrongFocus);  // no focus from the wheel
}

void ComboList::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    // Ignoring the event lets it pass on to the parent widget.
    event->ignore();
    return;
  }
  QComboBox::wheelEvent(event);
}

void ComboList::appendItems(const QStringList& items) {
  QStringList cut;
  cut.reserve(items.size());
  for (const QString& item : items) {
    const qsizetype nul = item.indexOf(QChar(u'\0'));
    cut.append(nul < 0 ? item : item.left(nul));
  }
  // Adding to an empty list makes Qt select the first item, so the old index, even -1, is put back
  // with signals blocked.
  const int selected = currentIndex();
  const QSignalBlocker quiet(this);
  addItems(cut);
  setCurrentIndex(selected);
}

bool ImageControl::setPicture(const Picture& p) {
  QImage img;
  if (const char* format = builtInFormat(p.data)) {
    // Wraps the bytes without copying; p.data outlives the reader, which finishes within this
    // block.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(p.data.data()),
                                               static_cast<qsizetype>(p.data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    img = reader.read();
  }
  // Anything else, or bytes the named format does not take, as before.
  if (img.isNull() && !p.data.empty() && !img.loadFromData(p.data.data(), static_cast<int>(p.data.size())))
    return false;
  // A failed decode has already returned, so a null image here means empty data: the picture is
  // cleared and rect keeps its size.
  picture = img;
  if (!img.isNull()) rect.setSize(img.deviceIndependentSize().toSize());
  return true;
}

}  // namespace savepane
