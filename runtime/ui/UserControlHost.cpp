#include "runtime/ui/UserControlHost.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QShortcutEvent>

#include "runtime/core/Convert.h"
#include "runtime/ui/Application.h"
#include "runtime/ui/FontConversion.h"
#include "runtime/ui/PixelLine.h"

namespace savepane {
namespace {

std::int16_t buttonValue(Qt::MouseButtons buttons) {
  std::int16_t v = 0;
  if (buttons & Qt::LeftButton) v |= kLeftButton;
  if (buttons & Qt::RightButton) v |= kRightButton;
  if (buttons & Qt::MiddleButton) v |= kMiddleButton;
  return v;
}

std::int16_t shiftValue(Qt::KeyboardModifiers mods) {
  std::int16_t v = 0;
  if (mods & Qt::ShiftModifier) v |= 1;
  if (mods & Qt::ControlModifier) v |= 2;
  if (mods & Qt::AltModifier) v |= 4;
  return v;
}

LineStyle solidStyle(const QColor& c) {
  LineStyle style;
  style.color = c;
  return style;
}

int toPixel(double v) { return static_cast<int>(roundHalfEven(v)); }

// The platform's code for a key; 0 for one the controls have no use for.
std::int16_t keyCode(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Tab: return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyReturn;
    case Qt::Key_Escape: return kKeyEscape;
    case Qt::Key_Space: return kKeySpace;
    default: break;
  }
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    return static_cast<std::int16_t>(qtKey);
  return 0;
}


}  // namespace

UserControlHost::UserControlHost(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  font_ = ambientFont();
  qfont_ = drawnFont(font_);
  syncSurface();
  dc_ = createSurfaceDC(&image_, [this] {
    if (!inPaint_) update();
  });
  setSurfaceDCBackground(dc_, !fontTransparent_, backgroundFill());
  eraseImage();
  syncExtenderFromGeometry();
}

UserControlHost::~UserControlHost() { deleteSurfaceDC(dc_); }

void UserControlHost::initNew() { onInitNew(); }
bool UserControlHost::load(const PropertyBagContents& bag) { return onLoad(bag); }
bool UserControlHost::save(PropertyBagContents& bag) { return onSave(bag); }

void UserControlHost::setAutoRedraw(bool on) {
  if (autoRedraw_ != on) {
    autoRedraw_ = on;
    // Without auto-redraw nothing is retained; with it the image starts blank.
    image_ = QImage();
    surfaceSize_ = QSize();
    syncSurface();
  }
  update();
}

const QImage& UserControlHost::surfaceImage() {
  syncSurface();  // the parent may have grown or shrunk since the last paint
  onSurfaceNeeded();
  if (!autoRedraw_) {
    // Made for the reader only: what one repaint would put on the screen.
    const qreal ratio = devicePixelRatioF();
    image_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(ratio);
    paintCycle();
  }
  return image_;
}

QPaintDevice* UserControlHost::target() {
  if (straight_) return this;
  return &image_;
}

QColor UserControlHost::backgroundFill() const {
  if (backStyle_ == 0) return Qt::transparent;
  return qColorFromOle(backColor_).value_or(Qt::black);
}

void UserControlHost::eraseImage() {
  if (!image_.isNull()) image_.fill(backgroundFill());
}

void UserControlHost::clear() {
  eraseImage();
  pen_ = QPointF(0, 0);
  if (!inPaint_) update();
}

bool UserControlHost::line(double x1, double y1, double x2, double y2, OleColor color) {
  const auto c = qColorFromOle(color);
  if (!c) return false;
  if (!straight_ && image_.isNull()) return true;
  QPainter painter(target());
  plotLine(painter, QPoint(toPixel(x1), toPixel(y1)), QPoint(toPixel(x2), toPixel(y2)),
           solidStyle(*c), LineEnd::Included);
  painter.end();
  if (!inPaint_) update();
  return true;
}

bool UserControlHost::outline(double x1, double y1, double x2, double y2, OleColor color) {
  const auto c = qColorFromOle(color);
  if (!c) return false;
  if (!straight_ && image_.isNull()) return true;
  const QPoint a(toPixel(x1), toPixel(y1));
  const QPoint b(toPixel(x2), toPixel(y2));
  QPainter painter(target());
  const LineStyle style = solidStyle(*c);
  plotLine(painter, a, QPoint(b.x(), a.y()), style, LineEnd::Included);
  plotLine(painter, QPoint(b.x(), a.y()), b, style, LineEnd::Included);
  plotLine(painter, b, QPoint(a.x(), b.y()), style, LineEnd::Included);
  plotLine(painter, QPoint(a.x(), b.y()), a, style, LineEnd::Included);
  painter.end();
  if (!inPaint_) update();
  return true;
}

bool UserControlHost::focusRect(double x1, double y1, double x2, double y2) {
  const int l = std::min(toPixel(x1), toPixel(x2)), r = std::max(toPixel(x1), toPixel(x2));
  const int t = std::min(toPixel(y1), toPixel(y2)), b = std::max(toPixel(y1), toPixel(y2));
  if (straight_) {
    // On the screen the same dots invert what is beneath them.
    QPainter painter(this);
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(Qt::black);
    for (int x = l; x <= r; ++x)
      for (int y = t; y <= b; ++y)
        if ((x == l || x == r || y == t || y == b) && (x + y) % 2 == 0) painter.drawPoint(x, y);
    return true;
  }
  if (image_.isNull()) return true;
  // In device pixels of the image; a ratio above 1 dots each logical pixel.
  const qreal ratio = image_.devicePixelRatio();
  const int span = std::max(1, static_cast<int>(std::ceil(ratio)));
  const auto invert = [&](int x, int y) {
    if ((x + y) % 2 != 0) return;
    for (int dy = 0; dy < span; ++dy)
      for (int dx = 0; dx < span; ++dx) {
        const int px = static_cast<int>(x * ratio) + dx, py = static_cast<int>(y * ratio) + dy;
        if (px < 0 || py < 0 || px >= image_.width() || py >= image_.height()) continue;
        const QRgb p = image_.pixel(px, py);
        image_.setPixel(px, py, qRgba(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p), qAlpha(p)));
      }
  };
  for (int x = l; x <= r; ++x) {
    invert(x, t);
    if (b != t) invert(x, b);
  }
  for (int y = t + 1; y < b; ++y) {
    invert(l, y);
    if (r != l) invert(r, y);
  }
  if (!inPaint_) update();
  return true;
}

// A painter completes its font from the device's (the style hint, say), and
// a font that differs in any attribute is another engine with its own
// glyphs and font-system lookups: measuring the completed font means one
// engine both measures and draws.
QFont UserControlHost::drawnFont(const PersistedFont& font) const { return qFontFromPersisted(font).resolve(this->font()); }

const QPaintDevice* UserControlHost::metricsDevice() const {
  if (image_.isNull()) return this;
  return &image_;
}

double UserControlHost::textWidth(const std::u16string& text) const {
  return QFontMetricsF(qfont_, metricsDevice()).horizontalAdvance(QString::fromStdU16String(text));
}

double UserControlHost::textHeight(const std::u16string&) const {
  // The text cell is one line high whatever the characters.
  return QFontMetricsF(qfont_, metricsDevice()).height();
}

bool UserControlHost::print(const std::u16string& text) {
  const QString s = QString::fromStdU16String(text);
  const QFontMetricsF metrics(qfont_, metricsDevice());
  const double advance = metrics.horizontalAdvance(s);
  if ((straight_ || !image_.isNull()) && !s.isEmpty()) {
    QPainter painter(target());
    if (!fontTransparent_)
      painter.fillRect(QRectF(pen_, QSizeF(advance, metrics.height())), backgroundFill());
    painter.setFont(qfont_);
    painter.setPen(qColorFromOle(foreColor_).value_or(Qt::black));
    painter.drawText(QPointF(pen_.x(), pen_.y() + metrics.ascent()), s);
    painter.end();
    if (!inPaint_) update();
  }
  pen_.rx() += advance;
  return true;
}

bool UserControlHost::setSurfaceForeColor(OleColor color) {
  if (!qColorFromOle(color)) return false;
  foreColor_ = color;
  return true;
}

bool UserControlHost::setSurfaceBackColor(OleColor color) {
  if (!qColorFromOle(color)) return false;
  backColor_ = color;
  // A new background erases what was drawn, as on a platform surface.
  setSurfaceDCBackground(dc_, !fontTransparent_, backgroundFill());
  clear();
  return true;
}

bool UserControlHost::setSurfaceBackStyle(int style) {
  if (style != 0 && style != 1) return false;
  backStyle_ = style;
  setSurfaceDCBackground(dc_, !fontTransparent_, backgroundFill());
  clear();
  return true;
}

void UserControlHost::setFontTransparent(bool on) {
  fontTransparent_ = on;
  setSurfaceDCBackground(dc_, !fontTransparent_, backgroundFill());
}

void UserControlHost::setSurfaceFont(const PersistedFont& font) {
  font_ = font;
  qfont_ = drawnFont(font_);
}

void UserControlHost::setFontUnderline(bool on) {
  if (on) font_.style |= PersistedFont::kUnderline;
  else font_.style &= static_cast<std::uint8_t>(~PersistedFont::kUnderline);
  qfont_.setUnderline(on);
}

void UserControlHost::paintCycle() {
  const bool wasInPaint = std::exchange(inPaint_, true);
  eraseImage();
  onPaint();
  inPaint_ = wasInPaint;
}

void UserControlHost::refresh() {
  // Without a retained image the cycle runs on the screen, in the repaint.
  update();
}

void UserControlHost::setAccessKeys(const std::u16string& keys) {
  for (const auto& [id, ch] : shortcuts_) releaseShortcut(id);
  shortcuts_.clear();
  accessKeys_ = keys;
  for (char16_t ch : keys) {
    const int key = QChar(ch).toUpper().unicode();
    const int id = grabShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key))),
                                Qt::WindowShortcut);
    shortcuts_.append({id, ch});
  }
}

PersistedFont UserControlHost::ambientFont() const {
  if (ambientFont_) return *ambientFont_;
  return persistedFromQFont(parentWidget() ? parentWidget()->font() : QApplication::font());
}

double UserControlHost::unitsPerPixelX() const {
  return containerScaleMode() == kPixelScaleMode ? 1.0 : kTwipsPerPixel;
}

double UserControlHost::unitsPerPixelY() const {
  return containerScaleMode() == kPixelScaleMode ? 1.0 : kTwipsPerPixel;
}

void UserControlHost::setExtenderRect(double left, double top, double width, double height) {
  extLeft_ = left;
  extTop_ = top;
  extWidth_ = width;
  extHeight_ = height;
  const double ux = unitsPerPixelX();
  const double uy = unitsPerPixelY();
  placing_ = true;
  setGeometry(toPixel(left / ux), toPixel(top / uy), std::max(0, toPixel(width / ux)),
              std::max(0, toPixel(height / uy)));
  placing_ = false;
  // A hidden widget gets its resize event only when shown; the control
  // draws at its new size now.
  syncSurface();
  update();
}

void UserControlHost::syncExtenderFromGeometry() {
  if (placing_) return;
  const double ux = unitsPerPixelX();
  const double uy = unitsPerPixelY();
  // Keep the container's exact values while they still give this geometry.
  if (toPixel(extLeft_ / ux) != x()) extLeft_ = x() * ux;
  if (toPixel(extTop_ / uy) != y()) extTop_ = y() * uy;
  if (std::max(0, toPixel(extWidth_ / ux)) != width()) extWidth_ = width() * ux;
  if (std::max(0, toPixel(extHeight_ / uy)) != height()) extHeight_ = height() * uy;
}

bool UserControlHost::zOrder(int position) {
  if (position == 0) raise();
  else if (position == 1) lower();
  else return false;
  return true;
}

std::optional<int> UserControlHost::containerScaleMode() const {
  const QWidget* holder = parentWidget() ? parentWidget()->window() : nullptr;
  if (!holder) return std::nullopt;
  const QVariant v = holder->property("ScaleMode");
  bool ok = false;
  const int mode = v.toInt(&ok);
  if (!v.isValid() || !ok) return std::nullopt;
  return mode;
}

bool UserControlHost::setContainerScaleMode(int mode) {
  QWidget* holder = parentWidget() ? parentWidget()->window() : nullptr;
  if (!holder) return false;
  holder->setProperty("ScaleMode", mode);
  return containerScaleMode() == mode;
}

QPoint UserControlHost::cursorClientPos() const { return mapFromGlobal(QCursor::pos()); }

void UserControlHost::processPendingEvents() { savepane::processPendingEvents(); }

void UserControlHost::messageBox(const std::u16string& text) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdU16String(applicationTitle()),
                  QString::fromStdU16String(text), QMessageBox::Ok, window());
  box.exec();
}

void UserControlHost::propertyChanged(const std::u16string& name) {
  emit propertyNotified(QString::fromStdU16String(name));
}

// The part of the control its parent can show, from its top-left corner: a
// retained surface beyond it would keep pixels nobody sees (64 MiB for a
// control of 4096 pixels a side in a window a quarter that size).
QSize UserControlHost::shownSize() const {
  const QWidget* holder = parentWidget();
  if (!holder) return size();
  return size().boundedTo(QSize(std::max(0, holder->width() - x()), std::max(0, holder->height() - y())));
}

bool UserControlHost::syncSurface() {
  const qreal ratio = devicePixelRatioF();
  const QSize shown = autoRedraw_ ? shownSize() : QSize();
  if (surfaceSize_ == size() && surfaceShown_ == shown && surfaceRatio_ == ratio) return false;
  surfaceSize_ = size();
  surfaceShown_ = shown;
  surfaceRatio_ = ratio;
  if (autoRedraw_ && !shown.isEmpty()) {
    image_ = QImage(shown * ratio, QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(ratio);
    eraseImage();
  } else {
    image_ = QImage();
  }
  onResize();
  return true;
}

bool UserControlHost::event(QEvent* e) {
  if (e->type() == QEvent::Shortcut) {
    const auto* se = static_cast<QShortcutEvent*>(e);
    for (const auto& [id, ch] : shortcuts_) {
      if (id != se->shortcutId()) continue;
      // A disabled control takes no access keys.
      if (isEnabled()) onAccessKeyPress(ch);
      return true;
    }
  }
  return QWidget::event(e);
}

void UserControlHost::paintEvent(QPaintEvent* event) {
  const bool wasInPaint = std::exchange(inPaint_, true);
  syncSurface();
  onSurfaceNeeded();
  if (!autoRedraw_) {
    paintStraight(event);
    inPaint_ = wasInPaint;
    return;
  }
  inPaint_ = wasInPaint;
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), image_);
}

// The erase and onPaint() of a surface without an image, on the widget: the
// same pixels as drawing on a cleared image and showing it, without one.
void UserControlHost::paintStraight(QPaintEvent* event) {
  const QColor fill = backgroundFill();
  if (fill.alpha() != 0) {
    QPainter painter(this);
    painter.fillRect(event->rect(), fill);
  }
  straight_ = true;
  retargetSurfaceDC(dc_, this);
  onPaint();
  retargetSurfaceDC(dc_, &image_);
  straight_ = false;
}

void UserControlHost::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  syncExtenderFromGeometry();
  syncSurface();
}

void UserControlHost::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  syncExtenderFromGeometry();
}

void UserControlHost::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!e->spontaneous()) onShow();
}

bool UserControlHost::hits(const QPointF& p) {
  return onHitTest(p.x(), p.y()) != kHitResultOutside;
}

void UserControlHost::mousePressEvent(QMouseEvent* e) {
  const QPointF p = e->position();
  if (!hits(p)) {
    e->ignore();
    return;
  }
  if (e->button() == Qt::LeftButton) leftPressed_ = true;
  onMouseDown(buttonValue(e->button()), shiftValue(e->modifiers()), p.x(), p.y());
}

void UserControlHost::mouseMoveEvent(QMouseEvent* e) {
  const QPointF p = e->position();
  // While a button is held the control has the pointer captured.
  if (e->buttons() == Qt::NoButton && !hits(p)) {
    e->ignore();
    return;
  }
  onMouseMove(buttonValue(e->buttons()), shiftValue(e->modifiers()), p.x(), p.y());
}

void UserControlHost::mouseReleaseEvent(QMouseEvent* e) {
  const QPointF p = e->position();
  const bool click = e->button() == Qt::LeftButton && leftPressed_ && QRectF(rect()).contains(p);
  if (e->button() == Qt::LeftButton) leftPressed_ = false;
  // The handler may run pending events, which may delete this control.
  QPointer<UserControlHost> self(this);
  onMouseUp(buttonValue(e->button()), shiftValue(e->modifiers()), p.x(), p.y());
  if (self && click) onClick();
}

void UserControlHost::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  onGotFocus();
}

void UserControlHost::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  onLostFocus();
}

void UserControlHost::keyPressEvent(QKeyEvent* e) {
  const std::int16_t code = keyCode(e->key());
  if (e->isAutoRepeat() || code == 0 || !onKeyDown(code, shiftValue(e->modifiers()))) {
    QWidget::keyPressEvent(e);
    return;
  }
  e->accept();
}

void UserControlHost::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!hits(e->position())) {
    e->ignore();
    return;
  }
  // The second press of a double click is reported as the double click
  // alone; its release raises no click.
  leftPressed_ = false;
  onDblClick();
}

}  // namespace savepane
