#pragma once
// The Qt backend's inside: the peer every control keeps (its widget and the
// control it belongs to), the handle registry over widgets, colours and
// texts both ways, the surface device contexts and the frames that follow
// the extended style. For runtime/ui/qt only.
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

// Window handles over widgets: the registry behind handleOf/controlOf.
std::int32_t handleOfWidget(QWidget* widget);
QWidget* widgetOfHandle(std::int32_t handle);

inline QString qs(const std::u16string& s) { return QString::fromStdU16String(s); }
inline std::u16string u16(const QString& s) { return s.toStdU16String(); }

std::optional<QColor> qColorFromOle(OleColor color);
QColor qColorFromRgb(ColorRef rgb);
ColorRef rgbFromQColor(const QColor& color);

PixelImage pixelImageOf(const QImage& image);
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

// The surface side of Gdi.h. `changed` runs after every call that painted,
// so the surface can schedule a repaint.
HDC createSurfaceDC(QPaintDevice* image, std::function<void()> changed);
// Points the context at another device: a surface that keeps no image draws
// straight on its widget while it paints.
void retargetSurfaceDC(HDC dc, QPaintDevice* device);
void deleteSurfaceDC(HDC dc);
// Whether the gaps of styled pens are filled (opaque) and with what colour.
void setSurfaceDCBackground(HDC dc, bool opaque, const QColor& color);

}  // namespace qt
}  // namespace savepane
