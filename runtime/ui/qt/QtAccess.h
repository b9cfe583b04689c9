#pragma once
// The Qt side of the interface's objects, for tests, benchmarks, app/'s
// start-up and the authoring tool's preview: the widget behind a control,
// a surface's image as Qt holds it, colours and pictures both ways, and a
// plain container to hold controls under test. Never for controls/,
// dialogs/, window/ or editor/.
#include <optional>

#include <QColor>
#include <QImage>
#include <QWidget>

#include "runtime/ui/Control.h"
#include "runtime/ui/PixelImage.h"
#include "runtime/ui/SystemColors.h"

namespace savepane {

class UserControlHost;

namespace qt {

QWidget* widget(const Control& control);
template <class W>
W* widgetAs(const Control& control) {
  return qobject_cast<W*>(widget(control));
}
// The control a widget stands for; null for a widget of no control.
Control* controlOf(QWidget* widget);

// The retained image as the surface keeps it (at the screen's pixel ratio).
const QImage& surfaceQImage(UserControlHost& host);

std::optional<QColor> qColorFromOle(OleColor color);
QColor qColorFromRgb(ColorRef rgb);
ColorRef rgbFromQColor(const QColor& color);
PixelImage pixelImageOf(const QImage& image);

// A plain child window without looks of its own, to hold controls (its
// scale mode is a dynamic property "ScaleMode" of its widget).
class Container : public Control {
 public:
  explicit Container(Control* holder = nullptr);
  ~Container() override;
};

}  // namespace qt
}  // namespace savepane
