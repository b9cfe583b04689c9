// The Qt user-control host: a QWidget that keeps the retained image, turns
// Qt's events into the host's handlers and draws for the surface calls.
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
#include "runtime/ui/FocusRing.h"
#include "runtime/ui/qt/FontConversion.h"
#include "runtime/ui/qt/PixelLine.h"
#include "runtime/ui/qt/QtAccess.h"
#include "runtime/ui/qt/QtPeer.h"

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
  if (mods & Qt::ShiftModifier) v |= kShiftMask;
  if (mods & Qt::ControlModifier) v |= kCtrlMask;
  if (mods & Qt::AltModifier) v |= kAltMask;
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

class HostWidget : public QWidget, public ControlPeer {
 public:
  HostWidget(UserControlHost* host, QWidget* parent) : QWidget(parent), ControlPeer(this, host) {
    setMouseTracking(true);
  }

  UserControlHost* host() const { return static_cast<UserControlHost*>(owner); }

  QColor backgroundFill() const {
    if (!host() || host()->surfaceBackStyle() == 0) return Qt::transparent;
    return qt::qColorFromOle(host()->surfaceBackColor()).value_or(Qt::black);
  }

  void eraseImage() {
    if (!image.isNull()) image.fill(backgroundFill());
  }

  // The painter of what the surface ops draw on: the image, or the widget
  // itself while a surface without an image paints.
  QPaintDevice* target() {
    if (straight) return this;
    return &image;
  }

  const QPaintDevice* metricsDevice() const {
    if (image.isNull()) return this;
    return &image;
  }

  void changed() {
    if (!inPaint) update();
  }

  // A painter completes its font from the device's (the style hint, say), and
  // a font that differs in any attribute is another engine with its own
  // glyphs and font-system lookups: measuring the completed font means one
  // engine both measures and draws.
  QFont drawnFont(const PersistedFont& font) const { return qFontFromPersisted(font).resolve(this->font()); }

  double unitsPerPixel() const {
    return host() && host()->containerScaleMode() == kPixelScaleMode ? 1.0 : kTwipsPerPixel;
  }

  // The part of the control its parent can show, from its top-left corner: a
  // retained surface beyond it would keep pixels nobody sees (64 MiB for a
  // control of 4096 pixels a side in a window a quarter that size).
  QSize shownSize() const {
    const QWidget* holder = parentWidget();
    if (!holder) return size();
    return size().boundedTo(QSize(std::max(0, holder->width() - x()), std::max(0, holder->height() - y())));
  }

  // Reallocates the image when the widget's size, the part of it its parent
  // shows, or the pixel ratio changed and tells the control; returns whether
  // it did.
  bool syncSurface() {
    const bool autoRedraw = !host() || host()->autoRedraw();
    const qreal ratio = devicePixelRatioF();
    const QSize shown = autoRedraw ? shownSize() : QSize();
    if (surfaceSize == size() && surfaceShown == shown && surfaceRatio == ratio) return false;
    surfaceSize = size();
    surfaceShown = shown;
    surfaceRatio = ratio;
    if (autoRedraw && !shown.isEmpty()) {
      image = QImage(shown * ratio, QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(ratio);
      eraseImage();
    } else {
      image = QImage();
    }
    if (host()) host()->onResize();
    return true;
  }

  void paintCycle() {
    const bool wasInPaint = std::exchange(inPaint, true);
    eraseImage();
    if (host()) host()->onPaint();
    inPaint = wasInPaint;
  }

  void syncExtenderFromGeometry() {
    if (placing || !host()) return;
    const double u = unitsPerPixel();
    UserControlHost& h = *host();
    double l = h.extenderLeft(), t = h.extenderTop(), w = h.extenderWidth(), ht = h.extenderHeight();
    // Keep the container's exact values while they still give this geometry.
    if (toPixel(l / u) != x()) l = x() * u;
    if (toPixel(t / u) != y()) t = y() * u;
    if (std::max(0, toPixel(w / u)) != width()) w = width() * u;
    if (std::max(0, toPixel(ht / u)) != height()) ht = height() * u;
    setExtenderFields(h, l, t, w, ht);
  }

  bool hits(const QPointF& p) { return host() && host()->onHitTest(p.x(), p.y()) != kHitResultOutside; }

  QImage image;
  QSize surfaceSize;
  QSize surfaceShown;
  qreal surfaceRatio = 0;
  bool straight = false;  // painting on the widget itself
  QList<std::pair<int, char16_t>> shortcuts;
  bool placing = false;
  bool leftPressed = false;
  bool inPaint = false;
  QFont qfont;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::Shortcut && host()) {
      const auto* se = static_cast<QShortcutEvent*>(e);
      for (const auto& [id, ch] : shortcuts) {
        if (id != se->shortcutId()) continue;
        // A disabled control takes no access keys.
        if (isEnabled()) host()->onAccessKeyPress(ch);
        return true;
      }
    }
    return QWidget::event(e);
  }

  void changeEvent(QEvent* e) override {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange && host()) host()->onEnabledChanged();
  }

  void paintEvent(QPaintEvent* event) override {
    const bool wasInPaint = std::exchange(inPaint, true);
    syncSurface();
    if (host()) host()->onSurfaceNeeded();
    if (host() && !host()->autoRedraw()) {
      paintStraight(event);
      inPaint = wasInPaint;
      return;
    }
    inPaint = wasInPaint;
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), image);
  }

  // The erase and onPaint() of a surface without an image, on the widget: the
  // same pixels as drawing on a cleared image and showing it, without one.
  void paintStraight(QPaintEvent* event) {
    const QColor fill = backgroundFill();
    if (fill.alpha() != 0) {
      QPainter painter(this);
      painter.fillRect(event->rect(), fill);
    }
    const HDC dc = host()->hDC();
    straight = true;
    qt::retargetSurfaceDC(dc, this);
    host()->onPaint();
    qt::retargetSurfaceDC(dc, &image);
    straight = false;
  }

  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    syncExtenderFromGeometry();
    syncSurface();
  }

  void moveEvent(QMoveEvent* e) override {
    QWidget::moveEvent(e);
    syncExtenderFromGeometry();
  }

  void showEvent(QShowEvent* e) override {
    QWidget::showEvent(e);
    if (!e->spontaneous() && host()) host()->onShow();
  }

  void mousePressEvent(QMouseEvent* e) override {
    const QPointF p = e->position();
    if (!hits(p)) {
      e->ignore();
      return;
    }
    if (e->button() == Qt::LeftButton) leftPressed = true;
    host()->onMouseDown(buttonValue(e->button()), shiftValue(e->modifiers()), p.x(), p.y());
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    const QPointF p = e->position();
    // While a button is held the control has the pointer captured.
    if (!host() || (e->buttons() == Qt::NoButton && !hits(p))) {
      e->ignore();
      return;
    }
    host()->onMouseMove(buttonValue(e->buttons()), shiftValue(e->modifiers()), p.x(), p.y());
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!host()) return;
    const QPointF p = e->position();
    const bool click = e->button() == Qt::LeftButton && leftPressed && QRectF(rect()).contains(p);
    if (e->button() == Qt::LeftButton) leftPressed = false;
    // The handler may run pending events, which may delete this control.
    QPointer<HostWidget> self(this);
    host()->onMouseUp(buttonValue(e->button()), shiftValue(e->modifiers()), p.x(), p.y());
    if (self && self->host() && click) host()->onClick();
  }

  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (!hits(e->position())) {
      e->ignore();
      return;
    }
    // The second press of a double click is reported as the double click
    // alone; its release raises no click.
    leftPressed = false;
    host()->onDblClick();
  }

  void focusInEvent(QFocusEvent* e) override {
    QWidget::focusInEvent(e);
    if (host()) host()->onGotFocus();
  }

  void focusOutEvent(QFocusEvent* e) override {
    QWidget::focusOutEvent(e);
    if (host()) host()->onLostFocus();
  }

  void keyPressEvent(QKeyEvent* e) override {
    const std::int16_t code = keyCode(e->key());
    if (!host() || e->isAutoRepeat() || code == 0 || !host()->onKeyDown(code, shiftValue(e->modifiers()))) {
      QWidget::keyPressEvent(e);
      return;
    }
    e->accept();
  }
};

namespace {
HostWidget& hostOf(ControlPeer* p) { return *static_cast<HostWidget*>(p); }
}  // namespace

UserControlHost::UserControlHost(Control* holder) : Control(holder) {
  auto* w = new HostWidget(this, qt::parentWidgetOf(holder));
  peer_ = w;
  font_ = ambientFont();
  w->qfont = w->drawnFont(font_);
  w->syncSurface();
  dc_ = qt::createSurfaceDC(&w->image, [w] { w->changed(); });
  qt::setSurfaceDCBackground(dc_, !fontTransparent_, w->backgroundFill());
  w->eraseImage();
  w->syncExtenderFromGeometry();
}

UserControlHost::~UserControlHost() {
  // Nothing reaches the control's handlers from here on.
  if (peer_) peer_->owner = nullptr;
  qt::deleteSurfaceDC(dc_);
}

void UserControlHost::setAutoRedraw(bool on) {
  HostWidget& w = hostOf(peer_);
  if (autoRedraw_ != on) {
    autoRedraw_ = on;
    // Without auto-redraw nothing is retained; with it the image starts blank.
    w.image = QImage();
    w.surfaceSize = QSize();
    w.syncSurface();
  }
  w.update();
}

PixelImage UserControlHost::surfaceImage() { return qt::pixelImageOf(qt::surfaceQImage(*this)); }

const QImage& qt::surfaceQImage(UserControlHost& host) {
  HostWidget& w = hostOf(host.peer());
  w.syncSurface();  // the parent may have grown or shrunk since the last paint
  host.onSurfaceNeeded();
  if (!host.autoRedraw()) {
    // Made for the reader only: what one repaint would put on the screen.
    const qreal ratio = w.devicePixelRatioF();
    w.image = QImage(w.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    w.image.setDevicePixelRatio(ratio);
    w.paintCycle();
  }
  return w.image;
}

void UserControlHost::clear() {
  HostWidget& w = hostOf(peer_);
  w.eraseImage();
  pen_ = {0, 0};
  w.changed();
}

bool UserControlHost::line(double x1, double y1, double x2, double y2, OleColor color) {
  HostWidget& w = hostOf(peer_);
  const auto c = qt::qColorFromOle(color);
  if (!c) return false;
  if (!w.straight && w.image.isNull()) return true;
  QPainter painter(w.target());
  plotLine(painter, QPoint(toPixel(x1), toPixel(y1)), QPoint(toPixel(x2), toPixel(y2)), solidStyle(*c),
           LineEnd::Included);
  painter.end();
  w.changed();
  return true;
}

bool UserControlHost::outline(double x1, double y1, double x2, double y2, OleColor color) {
  HostWidget& w = hostOf(peer_);
  const auto c = qt::qColorFromOle(color);
  if (!c) return false;
  if (!w.straight && w.image.isNull()) return true;
  const QPoint a(toPixel(x1), toPixel(y1));
  const QPoint b(toPixel(x2), toPixel(y2));
  QPainter painter(w.target());
  const LineStyle style = solidStyle(*c);
  plotLine(painter, a, QPoint(b.x(), a.y()), style, LineEnd::Included);
  plotLine(painter, QPoint(b.x(), a.y()), b, style, LineEnd::Included);
  plotLine(painter, b, QPoint(a.x(), b.y()), style, LineEnd::Included);
  plotLine(painter, QPoint(a.x(), b.y()), a, style, LineEnd::Included);
  painter.end();
  w.changed();
  return true;
}

bool UserControlHost::focusRect(double x1, double y1, double x2, double y2) {
  HostWidget& w = hostOf(peer_);
  const int l = std::min(toPixel(x1), toPixel(x2)), r = std::max(toPixel(x1), toPixel(x2));
  const int t = std::min(toPixel(y1), toPixel(y2)), b = std::max(toPixel(y1), toPixel(y2));
  if (w.straight) {
    // On the screen the same dots invert what is beneath them.
    QPainter painter(&w);
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(Qt::black);
    forEachFocusRingDot(l, t, r, b, [&](int x, int y) { painter.drawPoint(x, y); });
    return true;
  }
  QImage& image = w.image;
  if (image.isNull()) return true;
  // In device pixels of the image; a ratio above 1 dots each logical pixel.
  const qreal ratio = image.devicePixelRatio();
  const int span = std::max(1, static_cast<int>(std::ceil(ratio)));
  forEachFocusRingDot(l, t, r, b, [&](int x, int y) {
    for (int dy = 0; dy < span; ++dy)
      for (int dx = 0; dx < span; ++dx) {
        const int px = static_cast<int>(x * ratio) + dx, py = static_cast<int>(y * ratio) + dy;
        if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) continue;
        const QRgb p = image.pixel(px, py);
        image.setPixel(px, py, qRgba(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p), qAlpha(p)));
      }
  });
  w.changed();
  return true;
}

double UserControlHost::textWidth(const std::u16string& text) const {
  const HostWidget& w = hostOf(peer_);
  return QFontMetricsF(w.qfont, w.metricsDevice()).horizontalAdvance(QString::fromStdU16String(text));
}

double UserControlHost::textHeight(const std::u16string&) const {
  const HostWidget& w = hostOf(peer_);
  // The text cell is one line high whatever the characters.
  return QFontMetricsF(w.qfont, w.metricsDevice()).height();
}

bool UserControlHost::print(const std::u16string& text) {
  HostWidget& w = hostOf(peer_);
  const QString s = QString::fromStdU16String(text);
  const QFontMetricsF metrics(w.qfont, w.metricsDevice());
  const double advance = metrics.horizontalAdvance(s);
  if ((w.straight || !w.image.isNull()) && !s.isEmpty()) {
    QPainter painter(w.target());
    const QPointF at(pen_.x, pen_.y);
    if (!fontTransparent_) painter.fillRect(QRectF(at, QSizeF(advance, metrics.height())), w.backgroundFill());
    painter.setFont(w.qfont);
    painter.setPen(qt::qColorFromOle(foreColor_).value_or(Qt::black));
    painter.drawText(QPointF(at.x(), at.y() + metrics.ascent()), s);
    painter.end();
    w.changed();
  }
  pen_.x += advance;
  return true;
}

bool UserControlHost::setSurfaceBackColor(OleColor color) {
  if (!rgbFromOle(color)) return false;
  backColor_ = color;
  // A new background erases what was drawn, as on a platform surface.
  qt::setSurfaceDCBackground(dc_, !fontTransparent_, hostOf(peer_).backgroundFill());
  clear();
  return true;
}

bool UserControlHost::setSurfaceBackStyle(int style) {
  if (style != 0 && style != 1) return false;
  backStyle_ = style;
  qt::setSurfaceDCBackground(dc_, !fontTransparent_, hostOf(peer_).backgroundFill());
  clear();
  return true;
}

void UserControlHost::setFontTransparent(bool on) {
  fontTransparent_ = on;
  qt::setSurfaceDCBackground(dc_, !fontTransparent_, hostOf(peer_).backgroundFill());
}

void UserControlHost::setSurfaceFont(const PersistedFont& font) {
  font_ = font;
  hostOf(peer_).qfont = hostOf(peer_).drawnFont(font_);
}

void UserControlHost::setFontUnderline(bool on) {
  if (on) font_.style |= PersistedFont::kUnderline;
  else font_.style &= static_cast<std::uint8_t>(~PersistedFont::kUnderline);
  hostOf(peer_).qfont.setUnderline(on);
}

void UserControlHost::refresh() {
  // Without a retained image the cycle runs on the screen, in the repaint.
  hostOf(peer_).update();
}

bool UserControlHost::enabledFlag() const { return !peer_->widget->testAttribute(Qt::WA_ForceDisabled); }

void UserControlHost::setTabStop(bool on) { peer_->widget->setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus); }

void UserControlHost::setAccessKeys(const std::u16string& keys) {
  HostWidget& w = hostOf(peer_);
  for (const auto& [id, ch] : w.shortcuts) w.releaseShortcut(id);
  w.shortcuts.clear();
  accessKeys_ = keys;
  for (char16_t ch : keys) {
    const int key = QChar(ch).toUpper().unicode();
    const int id = w.grabShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key))), Qt::WindowShortcut);
    w.shortcuts.append({id, ch});
  }
}

PersistedFont UserControlHost::ambientFont() const {
  if (ambientFont_) return *ambientFont_;
  const QWidget* parent = peer_ ? peer_->widget->parentWidget() : nullptr;
  return persistedFromQFont(parent ? parent->font() : QApplication::font());
}

void UserControlHost::setExtenderRect(double left, double top, double width, double height) {
  HostWidget& w = hostOf(peer_);
  extLeft_ = left;
  extTop_ = top;
  extWidth_ = width;
  extHeight_ = height;
  const double u = w.unitsPerPixel();
  w.placing = true;
  w.setGeometry(toPixel(left / u), toPixel(top / u), std::max(0, toPixel(width / u)), std::max(0, toPixel(height / u)));
  w.placing = false;
  // A hidden widget gets its resize event only when shown; the control
  // draws at its new size now.
  w.syncSurface();
  w.update();
}

bool UserControlHost::zOrder(int position) {
  if (position == 0) peer_->widget->raise();
  else if (position == 1) peer_->widget->lower();
  else return false;
  return true;
}

std::optional<int> UserControlHost::containerScaleMode() const {
  const QWidget* parent = peer_ ? peer_->widget->parentWidget() : nullptr;
  const QWidget* holder = parent ? parent->window() : nullptr;
  if (!holder) return std::nullopt;
  const QVariant v = holder->property("ScaleMode");
  bool ok = false;
  const int mode = v.toInt(&ok);
  if (!v.isValid() || !ok) return std::nullopt;
  return mode;
}

bool UserControlHost::setContainerScaleMode(int mode) {
  QWidget* parent = peer_->widget->parentWidget();
  QWidget* holder = parent ? parent->window() : nullptr;
  if (!holder) return false;
  holder->setProperty("ScaleMode", mode);
  return containerScaleMode() == mode;
}

PixelPoint UserControlHost::cursorClientPos() const {
  const QPoint p = peer_->widget->mapFromGlobal(QCursor::pos());
  return {p.x(), p.y()};
}

void UserControlHost::messageBox(const std::u16string& text) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdU16String(applicationTitle()), QString::fromStdU16String(text),
                  QMessageBox::Ok, peer_->widget->window());
  box.exec();
}

}  // namespace savepane
