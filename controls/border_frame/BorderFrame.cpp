#include "controls/border_frame/BorderFrame.h"

#include <limits>
#include <optional>

#include "runtime/core/Convert.h"
#include "runtime/ui/BagValues.h"

namespace savepane {
namespace {

std::optional<std::int16_t> narrow16(std::int32_t v) {
  if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
    return std::nullopt;
  return static_cast<std::int16_t>(v);
}

// The edge value of each 3-D appearance, indexed by Appearance; index 0 is
// the pen border, which has none.
constexpr unsigned kEdgeOfAppearance[7] = {0, EDGE_SUNKEN, EDGE_RAISED, EDGE_ETCHED,
                                           EDGE_BUMP, BDR_SUNKENOUTER, BDR_RAISEDINNER};

}  // namespace

BorderFrame::BorderFrame(Control* holder) : UserControlHost(holder) {
  // No persistent image: every repaint starts from the background and draws
  // the border afresh.
  setAutoRedraw(false);
}

bool BorderFrame::setAppearance(std::int32_t appearance) {
  const auto v = narrow16(appearance);
  if (!v) return false;
  appearance_ = *v;
  propertyChanged(u"Appearance");
  forceRepaint();
  return true;
}

bool BorderFrame::setBackColor(OleColor color) {
  backColor_ = color;
  if (!setSurfaceBackColor(color)) return false;
  propertyChanged(u"BackColor");
  forceRepaint();
  return true;
}

bool BorderFrame::setBackStyle(std::int32_t style) {
  const auto v = narrow16(style);
  if (!v) return false;
  backStyle_ = *v;
  if (!setSurfaceBackStyle(backStyle_)) return false;
  propertyChanged(u"BackStyle");
  forceRepaint();
  return true;
}

void BorderFrame::setBorderColor(OleColor color) {
  borderColor_ = color;
  propertyChanged(u"BorderColor");
  forceRepaint();
}

bool BorderFrame::setBorderStyle(std::int32_t style) {
  // Styled pens wider than one pixel draw solid, so a styled border keeps
  // one ring.
  if (style != 0 && borderWidth_ > 1) {
    messageBox(u"Border Width has been set to 1.");
    borderWidth_ = 1;
  }
  const auto v = narrow16(style);
  if (!v) return false;
  borderStyle_ = *v;
  propertyChanged(u"BorderStyle");
  forceRepaint();
  return true;
}

void BorderFrame::setBorderWidth(std::int16_t width) {
  if (width > 1 && borderStyle_ != 0) {
    messageBox(u"Only Solid Border can have width more then 1");
    borderWidth_ = 1;
  } else {
    borderWidth_ = width;
  }
  propertyChanged(u"BorderWidth");
  forceRepaint();
}

ColorRef BorderFrame::oleColorToRgb(OleColor color) {
  ColorRef result = 0;
  OleTranslateColor(color, 0, &result);  // the status is not needed: failure leaves 0, black
  return result;
}

void BorderFrame::drawBorder() {
  // Every step stands on its own; a failing one is skipped.
  // The rectangle is taken in pixels whatever unit the container uses, and
  // the container gets its own unit back afterwards: other controls read it.
  const int savedScaleMode = containerScaleMode().value_or(0);
  setContainerScaleMode(kPixelScaleMode);
  const HDC dc = hDC();
  RECT r;
  r.left = static_cast<std::int32_t>(roundHalfEven(scaleLeft()));
  r.top = static_cast<std::int32_t>(roundHalfEven(scaleTop()));
  r.bottom = static_cast<std::int32_t>(roundHalfEven(scaleTop() + scaleHeight()));
  r.right = static_cast<std::int32_t>(roundHalfEven(scaleLeft() + scaleWidth()));
  if (appearance_ == static_cast<std::int16_t>(Appearance::PenRings)) {
    const ColorRef colour = oleColorToRgb(borderColor_);
    const HPEN pen = CreatePen(borderStyle_, 1, colour);
    const HGDIOBJ previous = SelectObject(dc, pen);
    r.right -= 1;
    r.bottom -= 1;
    const int rings = borderWidth_;
    for (int ring = 1; ring <= rings; ++ring) {
      MoveToEx(dc, r.left, r.top, nullptr);
      LineTo(dc, r.right, r.top);
      LineTo(dc, r.right, r.bottom);
      LineTo(dc, r.left, r.bottom);
      LineTo(dc, r.left, r.top);
      InflateRect(&r, -1, -1);
    }
    SelectObject(dc, previous);
    DeleteObject(pen);
  } else if (appearance_ >= static_cast<std::int16_t>(Appearance::Sunken) &&
             appearance_ <= static_cast<std::int16_t>(Appearance::RaisedInner)) {
    DrawEdge(dc, &r, kEdgeOfAppearance[appearance_], BF_RECT);
  }
  setContainerScaleMode(savedScaleMode);
}

void BorderFrame::forceRepaint() {
  // Growing and shrinking by one unit makes the container resize and repaint
  // the control even though its size ends where it was; a bare redraw would
  // leave the old border on the container's cached surface.
  setExtenderWidth(extenderWidth() + 1);
  setExtenderWidth(extenderWidth() - 1);
  drawBorder();
}

void BorderFrame::pushBackgroundToSurface() {
  setSurfaceBackStyle(backStyle_);
  setSurfaceBackColor(backColor_);
}

void BorderFrame::onInitNew() {
  appearance_ = kDefaultAppearance;
  backColor_ = kDefaultBackColor;
  backStyle_ = kDefaultBackStyle;
  borderColor_ = kDefaultBorderColor;
  borderWidth_ = kDefaultBorderWidth;
  borderStyle_ = kDefaultBorderStyle;
  pushBackgroundToSurface();
}

bool BorderFrame::onLoad(const PropertyBagContents& bag) {
  const auto back = readInt32(bag, "BackColor", kDefaultBackColor);
  if (!back) return false;
  backColor_ = *back;
  const auto backStyle = readInt16(bag, "BackStyle", kDefaultBackStyle);
  if (!backStyle) return false;
  backStyle_ = *backStyle;
  const auto appearance = readInt16(bag, "Appearance", kDefaultAppearance);
  if (!appearance) return false;
  appearance_ = *appearance;
  const auto borderColor = readInt32(bag, "BorderColor", kDefaultBorderColor);
  if (!borderColor) return false;
  borderColor_ = *borderColor;
  const auto borderWidth = readInt16(bag, "BorderWidth", kDefaultBorderWidth);
  if (!borderWidth) return false;
  borderWidth_ = *borderWidth;
  const auto borderStyle = readInt16(bag, "BorderStyle", kDefaultBorderStyle);
  if (!borderStyle) return false;
  borderStyle_ = *borderStyle;
  if (!setSurfaceBackStyle(backStyle_)) return false;
  if (!setSurfaceBackColor(backColor_)) return false;
  drawBorder();
  return true;
}

bool BorderFrame::onSave(PropertyBagContents& bag) {
  bag.write("BackColor", int32Value(backColor_), int32Value(kDefaultBackColor));
  bag.write("BackStyle", RawValue::int16(backStyle_), RawValue::int16(kDefaultBackStyle));
  bag.write("Appearance", RawValue::int16(appearance_), RawValue::int16(kDefaultAppearance));
  bag.write("BorderColor", int32Value(borderColor_), int32Value(kDefaultBorderColor));
  bag.write("BorderWidth", RawValue::int16(borderWidth_), RawValue::int16(kDefaultBorderWidth));
  bag.write("BorderStyle", RawValue::int16(borderStyle_), RawValue::int16(kDefaultBorderStyle));
  return true;
}

void BorderFrame::onPaint() { drawBorder(); }

// Behind every sibling, so that the controls it frames stay on top.
void BorderFrame::onShow() { zOrder(1); }

// The whole rectangle belongs to the frame, the transparent interior too.
int BorderFrame::onHitTest(double, double) { return kHitResultHit; }

void BorderFrame::onClick() {
  if (events_.click) events_.click();
}
void BorderFrame::onDblClick() {
  if (events_.dblClick) events_.dblClick();
}

void BorderFrame::onMouseDown(std::int16_t button, std::int16_t shift, double x, double y) {
  if (events_.mouseDown) events_.mouseDown(button, shift, static_cast<float>(x), static_cast<float>(y));
}
void BorderFrame::onMouseMove(std::int16_t button, std::int16_t shift, double x, double y) {
  if (events_.mouseMove) events_.mouseMove(button, shift, static_cast<float>(x), static_cast<float>(y));
}
void BorderFrame::onMouseUp(std::int16_t button, std::int16_t shift, double x, double y) {
  if (events_.mouseUp) events_.mouseUp(button, shift, static_cast<float>(x), static_cast<float>(y));
}

}  // namespace savepane
