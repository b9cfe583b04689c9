// The flat edit styling through the interface alone: which style bits it
// swaps, which controls it reaches, and copies of a flat template. Run by
// the Qt suite and by the Windows suite under wine; what the edge looks like
// on Qt's widgets is FlatEdgesQtTest.cpp's.
#include "window/FlatEdges.h"

#include <gtest/gtest.h>

#include "runtime/ui/Form.h"
#include "runtime/ui/StandardControls.h"
#include "runtime/ui/WindowHandles.h"
#include "runtime/ui/WindowStyles.h"

namespace savepane {
namespace {

TEST(FlatEdges, SetFlatEdgeSwapsOnlyTheEdgeBits) {
  Form form;
  auto* edit = new EditBox(&form);
  const std::int32_t h = handleOf(edit);
  const struct {
    std::uint32_t before;
    EdgeStyle edge;
    std::uint32_t after;
  } cases[] = {
      {0x00000204, EdgeStyle::Flat, 0x00020004},
      {0x00020000, EdgeStyle::Flat, 0x00020000},
      {0x00020000, EdgeStyle::Sunken, 0x00000200},
      {0x00020204, EdgeStyle::Flat, 0x00020004},
      // Windows adds the window edge to a word with the modal frame (0x1), so
      // the other bits kept are ones it leaves alone.
      {0x80000004, EdgeStyle::Sunken, 0x80000204},
  };
  for (const auto& c : cases) {
    SetWindowLongA(h, GWL_EXSTYLE, static_cast<std::int32_t>(c.before));
    setFlatEdge(h, c.edge);
    EXPECT_EQ(static_cast<std::uint32_t>(GetWindowLongA(h, GWL_EXSTYLE)), c.after) << std::hex << c.before;
  }
}

TEST(FlatEdges, FlattensEveryEditBoxAndNothingElse) {
  Form form;
  std::vector<EditBox*> edits;
  for (int i = 0; i < 41; ++i) {
    edits.push_back(new EditBox(&form));
    form.registerControl("TextBox", edits.back());
    if (i == 0) edits.back()->hide();  // hidden ones count too
  }
  auto* combo = new ComboList(&form);
  form.registerControl("ComboBox", combo);
  auto* check = new CheckBox(&form);
  form.registerControl("CheckBox", check);
  form.addLabel();
  flattenEditControls(form);
  flattenEditControls(form);  // twice is the same as once
  for (EditBox* e : edits) {
    EXPECT_EQ(static_cast<std::uint32_t>(GetWindowLongA(handleOf(e), GWL_EXSTYLE)), WS_EX_STATICEDGE);
    EXPECT_EQ(e->edgeStyle(), WS_EX_STATICEDGE);  // the frame change reached the widget
  }
  // An edge bit here would mean that the call also reached controls of other kinds.
  EXPECT_EQ(GetWindowLongA(handleOf(combo), GWL_EXSTYLE), 0);
  EXPECT_EQ(GetWindowLongA(handleOf(check), GWL_EXSTYLE), 0);
}

// The editor's fields are copies of a flat template made at their place:
// each shows the flat edge and its place at once, and flattening them after
// changes nothing.
TEST(FlatEdges, ACopyMadeAtItsPlaceHasTheTemplatesEdgeTextAndPlace) {
  Form form;
  auto* templ = new EditBox(&form);
  templ->setText(u"技能");
  setFlatEdge(handleOf(templ), EdgeStyle::Flat);
  auto* check = new CheckBox(&form);
  check->setValue(1);
  const PixelRect place{30, 60, 90, 22};
  for (const bool visible : {true, false}) {
    EditBox* e = templ->clone(&form, place, visible);
    form.registerControl("TextBox", e);
    EXPECT_EQ(e->geometry(), place);
    EXPECT_EQ(e->isHidden(), !visible);
    EXPECT_EQ(e->text(), u"技能");
    EXPECT_EQ(e->edgeStyle(), WS_EX_STATICEDGE);
    EXPECT_EQ(static_cast<std::uint32_t>(GetWindowLongA(handleOf(e), GWL_EXSTYLE)), WS_EX_STATICEDGE);
    CheckBox* c = check->clone(&form, place, visible, u"开关");
    EXPECT_EQ(c->geometry(), place);
    EXPECT_EQ(c->isHidden(), !visible);
    EXPECT_EQ(c->caption(), u"开关");
    EXPECT_EQ(c->value(), 1);
  }
  flattenEditControls(form);
  EXPECT_EQ(templ->edgeStyle(), WS_EX_STATICEDGE);
}

TEST(FlatEdges, AWindowWithoutControlsIsLeftAlone) {
  Form form;
  flattenEditControls(form);
  EXPECT_EQ(form.controlCount(), 0);
}

}  // namespace
}  // namespace savepane
