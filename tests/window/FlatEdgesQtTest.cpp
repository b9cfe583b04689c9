// The flat edit styling on Qt's widgets: the edge as the widget draws it,
// and the font a copy of a flat template takes.
#include "window/FlatEdges.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "runtime/ui/Form.h"
#include "runtime/ui/StandardControls.h"
#include "runtime/ui/WindowHandles.h"
#include "runtime/ui/qt/QtAccess.h"

namespace savepane {
namespace {

TEST(FlatEdges, TheEdgeIsVisible) {
  Form form;
  auto* edit = new EditBox(&form);
  edit->setGeometry({0, 0, 60, 20});
  form.show();
  const QImage sunken = qt::widget(*edit)->grab().toImage();
  setFlatEdge(handleOf(edit), EdgeStyle::Flat);
  const QImage flat = qt::widget(*edit)->grab().toImage();
  // The client edge has a dark inner ring one pixel in; the static edge
  // does not, and its second ring is the edit box's base colour.
  const QColor base = qt::widget(*edit)->palette().color(QPalette::Base);
  EXPECT_NE(sunken.pixelColor(1, 5), base);
  EXPECT_EQ(flat.pixelColor(1, 5), base);
  EXPECT_EQ(flat.pixelColor(0, 5), sunken.pixelColor(0, 5));  // same outer ring
  setFlatEdge(handleOf(edit), EdgeStyle::Sunken);
  EXPECT_EQ(qt::widget(*edit)->grab().toImage(), sunken);
}

TEST(FlatEdges, ACopyMadeAtItsPlaceHasTheTemplatesFont) {
  Form form;
  auto* templ = new EditBox(&form);
  setFlatEdge(handleOf(templ), EdgeStyle::Flat);
  for (const bool visible : {true, false}) {
    EditBox* e = templ->clone(&form, {30, 60, 90, 22}, visible);
    EXPECT_EQ(qt::widget(*e)->font(), qt::widget(*templ)->font());
  }
}

}  // namespace
}  // namespace savepane
