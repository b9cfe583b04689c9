/*
 * Keeps a window at a fixed outer size given in twips, and draws and hit-tests labels and images
 * that have no widget of their own. The size setters end in applyOuterSize(), which subtracts the
 * frame; because the frame is known only once the window is decorated, showEvent() and event()
 * apply the size again. addLabel() and addImage() append to surfaceOrder_, which painting walks
 * forwards and labelAt() backwards, so what is drawn last gets the mouse first. pressed_ carries
 * the label from press to release.
 */
#include "runtime/ui/Form.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "runtime/ui/SystemColors.h"
#include "runtime/ui/WindowHandles.h"

namespace savepane {

Form::Form(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  // Without tracking, moves arrive only while a button is held, and mouseMoveEvent() could not
  // change the cursor on hovering.
  setMouseTracking(true);
  // The custom controls read their holding window's scale: twips.
  setProperty("ScaleMode", 1);
  setAutoFillBackground(false);
  applyOuterSize();
}

QMargins Form::frameMargins() const {
  // Known only once a window manager has decorated the shown window; bare
  // servers have none.
  const QRect outer = frameGeometry(), inner = geometry();
  // QRect's right() and bottom() lie one pixel inside the true edge, but on both rectangles alike,
  // so the differences are exact.
  return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                  outer.bottom() - inner.bottom());
}

QSize Form::outerSizePixels() const {
  // At 15 twips to a pixel, 4800 twips give 320 pixels, while 600 give 40 and are raised to the
  // minimum width of 120.
  const QSize min = minimumOuterSize();
  return QSize(std::max(min.width(), twipsToPixels(outerTwips_.width())),
               std::max(min.height(), twipsToPixels(outerTwips_.height())));
}

void Form::applyOuterSize() {
  const QMargins m = frameMargins();
  const QSize outer = outerSizePixels();
  // The fixed size is the client's: an outer 320 x 240 with margins of 4 left, right and bottom
  // and 30 on top leaves 312 x 206. A frame larger than the outer size still leaves one pixel.
  setFixedSize(std::max(1, outer.width() - m.left() - m.right()), std::max(1, outer.height() - m.top() - m.bottom()));
}

void Form::setOuterWidthTwips(double twips) {
  outerTwips_.setWidth(twips);
  applyOuterSize();
}

void Form::setOuterHeightTwips(double twips) {
  outerTwips_.setHeight(twips);
  applyOuterSize();
}

void Form::centreOnScreen() {
  QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect avail = s->availableGeometry();
  // move() places the frame's top-left corner, so the outer size centres. A
  // window larger than the screen keeps its designed size but starts at the
  // screen's top-left, so that its title bar can always be reached.
  const QSize outer = outerSizePixels();
  // On a 1920-pixel-wide area starting at 0, a width of 320 gives left 800; a width of 2000 would
  // give -40 and is held at 0.
  move(std::max(avail.left(), avail.left() + (avail.width() - outer.width()) / 2),
       std::max(avail.top(), avail.top() + (avail.height() - outer.height()) / 2));
}

void Form::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  applyOuterSize();
}

bool Form::event(QEvent* event) {
  // The frame arrives with the window manager's decoration: correct the
  // client size so that the outer size stays what was asked for.
  if (event->type() == QEvent::Move || event->type() == QEvent::WindowStateChange) {
    const QMargins m = frameMargins();
    const QSize want = outerSizePixels() - QSize(m.left() + m.right(), m.top() + m.bottom());
    // Comparing first ends the correction once the size fits. A negative `want`, from a frame
    // larger than the outer size, is left alone.
    if (isVisible() && size() != want && want.isValid()) applyOuterSize();
  }
  return QWidget::event(event);
}

LabelControl* Form::addLabel() {
  labels_.emplace_back();
  // The order list holds an index into the store of that kind: label, image, label become (Label,
  // 0), (Image, 0), (Label, 1).
  surfaceOrder_.emplace_back(SurfaceItem::Label, labels_.size() - 1);
  registerControl("Label", nullptr);
  return &labels_.back();
}

ImageControl* Form::addImage() {
  images_.emplace_back();
  surfaceOrder_.emplace_back(SurfaceItem::Image, images_.size() - 1);
  registerControl("Image", nullptr);
  return &images_.back();
}

void Form::registerControl(std::string typeName, QWidget* widget) { controls_.push_back({std::move(typeName), widget}); }

std::optional<std::string> Form::controlTypeName(int index) const {
  if (index < 0 || index >= controlCount()) return std::nullopt;
  return controls_[static_cast<std::size_t>(index)].typeName;
}

std::optional<std::int32_t> Form::controlHwnd(int index) const {
  if (index < 0 || index >= controlCount()) return std::nullopt;
  QWidget* w = controls_[static_cast<std::size_t>(index)].widget;
  if (!w) return std::nullopt;
  return handleOf(w);
}

void Form::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor face = qColorFromOle(kSysButtonFace).value_or(palette().color(QPalette::Window));
  const QColor text = qColorFromOle(kSysButtonText).value_or(palette().color(QPalette::WindowText));
  p.fillRect(rect(), face);
  for (const auto& [item, i] : surfaceOrder_) {
    if (item == SurfaceItem::Label) {
      const LabelControl& l = labels_[i];
      if (!l.visible || l.rect.isEmpty()) continue;
      // An opaque label covers whatever was drawn before it; otherwise that shows through behind
      // the text.
      if (l.opaque) p.fillRect(l.rect, face);
      p.setPen(text);
      p.setClipRect(l.rect);
      p.drawText(l.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic,
                 QString::fromUtf16(l.caption.data(), static_cast<qsizetype>(l.caption.size())));
      p.setClipping(false);
    } else {
      const ImageControl& im = images_[i];
      if (!im.visible || im.picture.isNull()) continue;
      p.setClipRect(im.rect);
      // The picture keeps its own size from the top-left corner, and the clip cuts off what
      // exceeds the rectangle.
      p.drawImage(im.rect.topLeft(), im.picture);
      p.setClipping(false);
    }
  }
}

const LabelControl* Form::labelAt(const QPoint& pt) const {
  // The topmost lightweight control under the point; an image over a label
  // takes the point for itself.
  for (auto it = surfaceOrder_.rbegin(); it != surfaceOrder_.rend(); ++it) {
    if (it->first == SurfaceItem::Label) {
      const LabelControl& l = labels_[it->second];
      if (l.visible && l.rect.contains(pt)) return &l;
    } else {
      const ImageControl& im = images_[it->second];
      if (im.visible && im.rect.contains(pt)) return nullptr;
    }
  }
  return nullptr;
}

void Form::mouseMoveEvent(QMouseEvent* event) {
  const LabelControl* l = labelAt(event->position().toPoint());
  setCursor(l && l->mousePointer == kPointerArrowQuestion ? Qt::WhatsThisCursor : Qt::ArrowCursor);
  QWidget::mouseMoveEvent(event);
}

void Form::mousePressEvent(QMouseEvent* event) {
  // A press of another button clears the remembered label, so the left click under way no longer
  // counts.
  pressed_ = event->button() == Qt::LeftButton ? labelAt(event->position().toPoint()) : nullptr;
  QWidget::mousePressEvent(event);
}

void Form::mouseReleaseEvent(QMouseEvent* event) {
  const LabelControl* l = event->button() == Qt::LeftButton ? labelAt(event->position().toPoint()) : nullptr;
  const LabelControl* pressed = pressed_;
  // Cleared before the signal, so a slot that runs its own event loop finds no leftover press.
  pressed_ = nullptr;
  if (l && l == pressed) emit labelClicked(l);
  QWidget::mouseReleaseEvent(event);
}

}  // namespace savepane
