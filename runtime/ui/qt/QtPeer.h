#pragma once
// The Qt backend's inside: the peer every control keeps (its widget and the
// control it belongs to), the handle registry over widgets, colours and
// texts both ways and the frames that follow the extended style (colours,
// pictures and the surface device contexts are in QtAccess.h). For runtime/ui/qt only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QColor>
#include <QString>
#include <QWidget>

#include "runtime/ui/Control.h"
#include "runtime/ui/Gdi.h"
#include "runtime/ui/PixelImage.h"
#include "runtime/ui/SystemColors.h"
#include "runtime/ui/qt/QtAccess.h"

class QPaintDevice;

namespace savepane {

class UserControlHost;

// Every control's widget derives from it besides its Qt class. `owner` is
// cleared before the widget goes (destroyPeer), so a widget never calls
// back into a control that is being destroyed.
struct ControlPeer {
  ControlPeer(QWidget* w, Control* o) : widget(w), owner(o) {}
  virtual ~ControlPeer() = default;
  ControlPeer(const ControlPeer&) = delete;
  ControlPeer& operator=(const ControlPeer&) = delete;

  QWidget* widget;
  Control* owner;

  // The extender follows the widget's geometry (UserControlHost's friend).
  static void setExtenderFields(UserControlHost& host, double left, double top, double width, double height);
};

namespace qt {

// The widget a holder gives its children; null for none.
QWidget* parentWidgetOf(Control* holder);

inline QString qs(const std::u16string& s) { return QString::fromStdU16String(s); }
inline std::u16string u16(const QString& s) { return s.toStdU16String(); }

// A view of the pixels, valid while `image` lives and is unchanged.
QImage qImageView(const PixelImage& image);

// Widgets that draw their own frame from the extended style word.
class StyledFrame {
 public:
  virtual ~StyledFrame() = default;
  virtual void applyExStyle(std::uint32_t exStyle) = 0;
};

// The word a widget starts with (an edit box starts with the client edge).
// Sets it without a frame change, as creating a window does.
void setInitialWindowLong(QWidget* widget, int index, std::int32_t value);

}  // namespace qt
}  // namespace savepane
