// Control's members on the peer's widget, the handle calls, and the
// Qt-only access of QtAccess.h.
#include "runtime/ui/Control.h"

#include "runtime/ui/UserControlHost.h"
#include "runtime/ui/WindowHandles.h"
#include "runtime/ui/qt/QtAccess.h"
#include "runtime/ui/qt/QtPeer.h"

namespace savepane {

// Takes null as nothing to do. The owner link is cleared before the delete, so events the widget
// gets while it is torn down find no control: controlOf gives null and FormWidget::form() does
// too.
void destroyPeer(ControlPeer* peer) {
  if (!peer) return;
  peer->owner = nullptr;
  delete peer;
}

// Writes the host's four fields directly and makes no widget call, so nothing moves or repaints
// here.
void ControlPeer::setExtenderFields(UserControlHost& host, double left, double top, double width, double height) {
  host.extLeft_ = left;
  host.extTop_ = top;
  host.extWidth_ = width;
  host.extHeight_ = height;
}

std::int32_t Control::hwnd() const { return qt::handleOfWidget(peer_->widget); }

// Qt's geometry leaves out a window's frame. For a top-level window setGeometry therefore places
// the client area, whereas move places the frame's corner.
PixelRect Control::geometry() const {
  const QRect g = peer_->widget->geometry();
  return {g.x(), g.y(), g.width(), g.height()};
}

void Control::setGeometry(const PixelRect& r) { peer_->widget->setGeometry(r.left, r.top, r.width, r.height); }
void Control::move(int left, int top) { peer_->widget->move(left, top); }
void Control::resize(int width, int height) { peer_->widget->resize(width, height); }
int Control::width() const { return peer_->widget->width(); }
int Control::height() const { return peer_->widget->height(); }
void Control::show() { peer_->widget->show(); }
void Control::hide() { peer_->widget->hide(); }
void Control::setVisible(bool visible) { peer_->widget->setVisible(visible); }
// Tells the control's own state only, whereas isVisible also needs its ancestors shown: a shown
// control in a hidden window is neither hidden nor visible.
bool Control::isHidden() const { return peer_->widget->isHidden(); }
bool Control::isVisible() const { return peer_->widget->isVisible(); }
bool Control::isEnabled() const { return peer_->widget->isEnabled(); }
void Control::setEnabled(bool enabled) { peer_->widget->setEnabled(enabled); }
bool Control::hasFocus() const { return peer_->widget->hasFocus(); }
void Control::setFocus() { peer_->widget->setFocus(Qt::OtherFocusReason); }
std::u16string Control::toolTip() const { return qt::u16(peer_->widget->toolTip()); }
void Control::setToolTip(const std::u16string& tip) { peer_->widget->setToolTip(qt::qs(tip)); }
void Control::setAcceptDrops(bool on) { peer_->widget->setAcceptDrops(on); }
void Control::update() { peer_->widget->update(); }

Control* controlOf(std::int32_t handle) { return qt::controlOf(qt::widgetOfHandle(handle)); }

namespace qt {

// Null for no holder or a holder that has no peer yet; a widget built with that parent becomes a
// top-level one.
QWidget* parentWidgetOf(Control* holder) { return holder && holder->peer() ? holder->peer()->widget : nullptr; }

QWidget* widget(const Control& control) { return control.peer() ? control.peer()->widget : nullptr; }

// The cast goes sideways from QWidget to the peer base of the same object, so a null widget or a
// plain Qt widget gives null.
Control* controlOf(QWidget* widget) {
  auto* peer = dynamic_cast<ControlPeer*>(widget);
  return peer ? peer->owner : nullptr;
}

namespace {
// QWidget is the first base, so it is already built when ControlPeer is handed this as its widget.
class ContainerWidget : public QWidget, public ControlPeer {
 public:
  ContainerWidget(Control* owner, QWidget* parent) : QWidget(parent), ControlPeer(this, owner) {}
};
}  // namespace

Container::Container(Control* holder) : Control(holder) { peer_ = new ContainerWidget(this, parentWidgetOf(holder)); }
Container::~Container() = default;

}  // namespace qt
}  // namespace savepane
