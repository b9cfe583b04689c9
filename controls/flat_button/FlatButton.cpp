#include "controls/flat_button/FlatButton.h"

#include <cmath>

#include "runtime/ui/BagValues.h"

namespace savepane {
namespace {

const std::u16string kDefaultCaption = u"Command";

}  // namespace

FlatButton::FlatButton(Control* holder) : UserControlHost(holder) {
  timer_.setInterval(1);
  timer_.setOnTimeout([this] { pollPointer(); });
  // The keyboard reaches it by Tab; a mouse click leaves the focus where it
  // was (the field being edited), so the mouse looks stay as they are.
  setTabStop(true);
  // Creation: start from an empty surface.
  clear();
}

// Control::setEnabled reaches the button here, so the look follows the flag
// whoever sets it. The parent's own state does not count: the persisted flag
// is the button's explicit one.
void FlatButton::onEnabledChanged() {
  if (loading_) return;
  if (enabledFlag() != enabledShown_) applyEnabled();
}

void FlatButton::setEnabledProperty(bool enabled) {
  loading_ = true;  // the change event must not apply it a second time
  setEnabledFlag(enabled);
  loading_ = false;
  applyEnabled();
}

void FlatButton::applyEnabled() {
  const bool enabled = enabledFlag();
  enabledShown_ = enabled;
  if (!enabled) {
    lookState_ = Look::Disabled;
    pointerInside_ = false;
    timer_.stop();
  } else if (pointerInside_) {
    lookState_ = lastButton_ == kLeftButton ? Look::Pressed : Look::Raised;
  } else {
    lookState_ = Look::Flat;
  }
  if (ambientUserMode()) drawLook(lookState_);
  propertyChanged(u"Enabled");
}

void FlatButton::setCaption(const std::u16string& caption) {
  caption_ = caption;
  splitCaption();
  drawLook(lookState_);
  propertyChanged(u"Caption");
}

void FlatButton::setCaptionFont(const PersistedFont& font) {
  setSurfaceFont(font);
  splitCaption();
  drawLook(lookState_);
  propertyChanged(u"Font");
}

bool FlatButton::setBackColor(OleColor color) {
  if (!setSurfaceBackColor(color)) return false;
  splitCaption();
  drawLook(lookState_);
  propertyChanged(u"BackColor");
  return true;
}

bool FlatButton::setForeColor(OleColor color) {
  if (!setSurfaceForeColor(color)) return false;
  splitCaption();
  drawLook(lookState_);
  propertyChanged(u"ForeColor");
  return true;
}

void FlatButton::splitCaption() {
  const auto p = caption_.find(u'&');
  if (p == std::u16string::npos) {
    captionParts_ = {caption_, u"", u""};
  } else {
    captionParts_[0] = caption_.substr(0, p);
    captionParts_[1] = p + 1 < caption_.size() ? caption_.substr(p + 1, 1) : u"";
    captionParts_[2] = p + 2 < caption_.size() ? caption_.substr(p + 2) : u"";
  }
  setAccessKeys(captionParts_[1]);
}

void FlatButton::drawLook(Look look) {
  lookState_ = look;
  pendingLook_ = look;
  if (!isVisible()) {
    drawPending_ = true;
    return;
  }
  paintLook();
}

void FlatButton::onSurfaceNeeded() {
  if (drawPending_) paintLook();
}

// The look last asked for; the state may have moved on without a drawing
// (the disabled state in design mode keeps the raised one).
void FlatButton::paintLook() {
  drawPending_ = false;
  const Look look = pendingLook_;
  // Each step stands alone: a line that fails to draw leaves the others.
  clear();
  const double w = scaleWidth();
  const double h = scaleHeight();
  auto edges = [&](OleColor topLeft, OleColor bottomRight) {
    line(0, 0, w - 1, 0, topLeft);
    line(0, 0, 0, h - 1, topLeft);
    line(0, h - 1, w - 1, h - 1, bottomRight);
    line(w - 1, 0, w - 1, h - 1, bottomRight);
  };
  switch (look) {
    case Look::Raised:
      edges(kSys3DHighlight, kSys3DDarkShadow);
      drawCaption(CaptionMode::Plain);
      break;
    case Look::Pressed:
      edges(kSys3DDarkShadow, kSys3DHighlight);
      drawCaption(CaptionMode::Shifted);
      break;
    case Look::Flat:
      outline(0, 0, w - 1, h - 1, kOutlineColor);
      drawCaption(CaptionMode::Plain);
      break;
    case Look::Disabled:
      outline(0, 0, w - 1, h - 1, kOutlineColor);
      drawCaption(CaptionMode::Embossed);
      break;
    default:
      break;
  }
  if (look != Look::None && look != Look::Disabled) drawFocus();
}

void FlatButton::drawFocus() {
  if (!hasFocus() || !ambientUserMode()) return;
  const double w = scaleWidth();
  const double h = scaleHeight();
  // Too small a button has no inside for the ring.
  if (w - 1 - 2 * kFocusInset < 1 || h - 1 - 2 * kFocusInset < 1) return;
  focusRect(kFocusInset, kFocusInset, w - 1 - kFocusInset, h - 1 - kFocusInset);
}

void FlatButton::printParts() {
  setFontUnderline(false);
  print(captionParts_[0]);
  setFontUnderline(true);
  print(captionParts_[1]);
  setFontUnderline(false);
  print(captionParts_[2]);
}

void FlatButton::drawCaption(CaptionMode mode) {
  const std::u16string text = captionParts_[0] + captionParts_[1] + captionParts_[2];
  const double x = std::floor(scaleWidth() / 2 - textWidth(text) / 2);
  const double y = std::floor(scaleHeight() / 2 - textHeight(text) / 2);
  switch (mode) {
    case CaptionMode::Plain:
      setPen(x, y);
      printParts();
      break;
    case CaptionMode::Shifted:
      setPen(x + 1, y + 1);
      printParts();
      break;
    case CaptionMode::Embossed: {
      // The emboss borrows the text colour and gives it back afterwards, so
      // drawing the disabled look never changes the stored ForeColor.
      const OleColor own = surfaceForeColor();
      setPen(x + 1, y + 1);
      setSurfaceForeColor(kSys3DHighlight);
      printParts();
      setPen(x, y);
      setSurfaceForeColor(kSysButtonShadow);
      printParts();
      setSurfaceForeColor(own);
      break;
    }
    default:
      break;
  }
}

void FlatButton::pollPointer() {
  if (lastButton_ == kLeftButton) return;
  pointerPos_ = cursorClientPos();
  const int w = width();
  const int h = height();
  // The column x = W and the row y = H still count as inside.
  const bool outside = pointerPos_.x < 0 || pointerPos_.y < 0 || pointerPos_.x > w || pointerPos_.y > h;
  if (outside) {
    pointerInside_ = false;
    timer_.stop();
    if (lookState_ != Look::Flat) drawLook(Look::Flat);
  } else {
    pointerInside_ = true;
  }
}

void FlatButton::onMouseMove(std::int16_t button, std::int16_t, double, double) {
  if (!timer_.isActive()) timer_.start();
  Look target = Look::None;
  if (button == kLeftButton) {
    target = pointerInside_ ? Look::Pressed : Look::Raised;
  } else if (button == 0) {
    pointerInside_ = true;
    target = Look::Raised;
  }
  if (target != Look::None && lookState_ != target) drawLook(target);
  lastButton_ = button;
}

void FlatButton::onMouseDown(std::int16_t button, std::int16_t, double, double) {
  lastButton_ = button;
  if (lookState_ != Look::Pressed) drawLook(Look::Pressed);
}

void FlatButton::onMouseUp(std::int16_t, std::int16_t, double, double) {
  lastButton_ = 0;
  // The click and any queued timer tick run before the handler returns, so
  // the poll sees the button released and can return the look to flat.
  processPendingEvents();
}

void FlatButton::raiseClick() {
  if (clickHandler_) clickHandler_();
}

void FlatButton::onClick() { raiseClick(); }

void FlatButton::onAccessKeyPress(char16_t) { raiseClick(); }

// Focus adds or takes away the ring: the current look again, nothing else.
void FlatButton::onGotFocus() {
  if (lookState_ != Look::None) drawLook(lookState_);
}

void FlatButton::onLostFocus() {
  if (lookState_ != Look::None) drawLook(lookState_);
}

bool FlatButton::onKeyDown(std::int16_t keyCode, std::int16_t) {
  if (keyCode != kKeySpace && keyCode != kKeyReturn) return false;
  raiseClick();
  return true;
}

void FlatButton::onResize() {
  clear();
  splitCaption();
  drawLookForMode(lookState_);
}

void FlatButton::onInitNew() { caption_ = kDefaultCaption; }

// Raised in design mode, disabled when the flag is off, else `enabledLook`.
void FlatButton::drawLookForMode(Look enabledLook) {
  if (!ambientUserMode()) drawLook(Look::Raised);
  else if (!enabledFlag()) drawLook(Look::Disabled);
  else drawLook(enabledLook);
}

bool FlatButton::onLoad(const PropertyBagContents& bag) {
  // In the stored order; a property that does not read ends the load there.
  const auto back = readInt32(bag, "BackColor", kDefaultBackColor);
  if (!back || !setSurfaceBackColor(*back)) return false;
  const auto fore = readInt32(bag, "ForeColor", kDefaultForeColor);
  if (!fore || !setSurfaceForeColor(*fore)) return false;
  const auto font = readFont(bag, "Font", ambientFont());
  if (!font) return false;
  setSurfaceFont(*font);
  const auto caption = readText(bag, "Caption", kDefaultCaption);
  if (!caption) return false;
  caption_ = *caption;
  const auto enabled = readTruth(bag, "Enabled", true);
  if (!enabled) return false;
  loading_ = true;
  setEnabledFlag(*enabled);
  loading_ = false;
  enabledShown_ = *enabled;
  splitCaption();
  drawLookForMode(Look::Flat);
  return true;
}

bool FlatButton::onSave(PropertyBagContents& bag) {
  bag.write("BackColor", int32Value(backColor()), int32Value(kDefaultBackColor));
  bag.write("ForeColor", int32Value(foreColor()), int32Value(kDefaultForeColor));
  bag.write("Font", RawValue::font(captionFont()), RawValue::font(ambientFont()));
  bag.write("Enabled", RawValue::boolean(enabledFlag()), RawValue::boolean(true));
  bag.write("Caption", RawValue::text(caption_), RawValue::text(kDefaultCaption));
  return true;
}

}  // namespace savepane
