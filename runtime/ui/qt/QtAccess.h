#pragma once
// The Qt side of the interface's objects, for tests, benchmarks, app/'s
// start-up and the authoring tool's preview: the widget behind a control,
// a surface's image as Qt holds it, places, colours and pictures both ways, a
// plain container to hold controls under test, the surface device contexts
// and the font conversion. Never for controls/, dialogs/, window/ or editor/.
#include <functional>
#include <optional>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include "runtime/ui/Control.h"
#include "runtime/ui/Gdi.h"
#include "runtime/ui/Geometry.h"
#include "runtime/ui/PixelImage.h"
#include "runtime/ui/SystemColors.h"
#include "runtime/ui/qt/FontConversion.h"

class QPaintDevice;

namespace savepane {

class Form;
class UserControlHost;

namespace qt {

QWidget* widget(const Control& control);
template <class W>
W* widgetAs(const Control& control) {
  return qobject_cast<W*>(widget(control));
}
// The control a widget stands for; null for a widget of no control.
Control* controlOf(QWidget* widget);
// Window handles over widgets, a control's or not: the registry behind
// handleOf/controlOf.
std::int32_t handleOfWidget(QWidget* widget);
QWidget* widgetOfHandle(std::int32_t handle);

// The retained image as the surface keeps it (at the screen's pixel ratio).
const QImage& surfaceQImage(UserControlHost& host);

// Pixel places and sizes as Qt's.
inline QPoint qPoint(PixelPoint p) { return {p.x, p.y}; }
inline QSize qSize(PixelSize s) { return {s.width, s.height}; }
inline QRect qRect(const PixelRect& r) { return {r.left, r.top, r.width, r.height}; }

std::optional<QColor> qColorFromOle(OleColor color);
QColor qColorFromRgb(ColorRef rgb);
ColorRef rgbFromQColor(const QColor& color);
PixelImage pixelImageOf(const QImage& image);

// The surface side of Gdi.h. `changed` runs after every call that painted,
// so the surface can schedule a repaint.
HDC createSurfaceDC(QPaintDevice* image, std::function<void()> changed);
// Points the context at another device: a surface that keeps no image draws
// straight on its widget while it paints.
void retargetSurfaceDC(HDC dc, QPaintDevice* device);
void deleteSurfaceDC(HDC dc);
// Whether the gaps of styled pens are filled (opaque) and with what colour.
void setSurfaceDCBackground(HDC dc, bool opaque, const QColor& color);

// The session manager's request to save before the session ends, as a
// form answers it: Qt's QSessionManager behind the signal, a stand-in in
// tests (Qt makes the only manager itself, and off a real session it never
// lets a question come up).
class SessionRequest {
 public:
  virtual ~SessionRequest() = default;
  virtual bool allowsInteraction() = 0;
  // Asks the manager not to end the session.
  virtual void cancel() = 0;
};
void answerSessionRequest(Form& form, SessionRequest& request);

// A plain child window without looks of its own, to hold controls (its
// scale mode is a dynamic property "ScaleMode" of its widget).
class Container : public Control {
 public:
  explicit Container(Control* holder = nullptr);
  ~Container() override;
};

}  // namespace qt
}  // namespace savepane
