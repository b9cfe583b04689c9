/*
 * Turns pointer, property and load events into one of four looks and draws it, caption included,
 * on a cleared surface. DrawLook records what it draws in LookState, and the mouse handlers
 * compare against that to redraw only on a change. The pointer's leaving is found by polling: a
 * move starts Timer1, and pollPointer stops it once the pointer is outside. LastButton ties the
 * two together, since a held left button suspends the poll. Captions must pass through
 * SplitCaption before drawing, because only the split parts are printed.
 */
#include "controls/command/Command.h"

#include <cmath>

#include "runtime/ui/BagValues.h"

namespace savepane {
namespace {

const std::u16string kDefaultCaption = u"Command";

}  // namespace

Command::Command(QWidget* parent) : UserControlHost(parent) {
  // Only set up here; the first mouse move starts it, so an untouched button costs no ticks.
  Timer1.setInterval(1);
  Timer1.setTimerType(Qt::PreciseTimer);
  connect(&Timer1, &QTimer::timeout, this, &Command::pollPointer);
  // Creation: start from an empty surface.
  clear();
}

void Command::setEnabled(bool New_Enabled) {
  setEnabledFlag(New_Enabled);
  // Disabling also forgets the pointer, so a button enabled again comes back flat until the next
  // mouse move, even with the pointer still over it.
  if (!New_Enabled) {
    LookState = LookDisabled;
    PointerInside = false;
    Timer1.stop();
  } else if (PointerInside) {
    LookState = LastButton == kLeftButton ? LookPressed : LookRaised;
  } else {
    LookState = LookFlat;
  }
  // In design mode only the state changes; the button shown there stays raised (see
  // drawLookForMode).
  if (ambientUserMode()) DrawLook(LookState);
  propertyChanged(u"Enabled");
}

void Command::setCaption(const std::u16string& New_Caption) {
  caption_ = New_Caption;
  SplitCaption();
  DrawLook(LookState);
  propertyChanged(u"Caption");
}

void Command::setFont(const PersistedFont& New_Font) {
  setSurfaceFont(New_Font);
  SplitCaption();
  DrawLook(LookState);
  propertyChanged(u"Font");
}

bool Command::setBackColor(OleColor New_BackColor) {
  // Qualified because this method hides the host's; the plain name would call itself. A refused
  // colour causes no redraw and no change notice.
  if (!UserControlHost::setBackColor(New_BackColor)) return false;
  SplitCaption();
  DrawLook(LookState);
  propertyChanged(u"BackColor");
  return true;
}

bool Command::setForeColor(OleColor New_ForeColor) {
  if (!UserControlHost::setForeColor(New_ForeColor)) return false;
  SplitCaption();
  DrawLook(LookState);
  propertyChanged(u"ForeColor");
  return true;
}

// Cuts at the first ampersand only: "S&ave" gives "S", "a", "ve" with access key "a", and "A&&B"
// gives "A", "&", "B". With no ampersand, or with one at the very end, the key part is empty.
void Command::SplitCaption() {
  const auto p = caption_.find(u'&');
  if (p == std::u16string::npos) {
    CaptionParts = {caption_, u"", u""};
  } else {
    CaptionParts[0] = caption_.substr(0, p);
    CaptionParts[1] = p + 1 < caption_.size() ? caption_.substr(p + 1, 1) : u"";
    CaptionParts[2] = p + 2 < caption_.size() ? caption_.substr(p + 2) : u"";
  }
  setAccessKeys(CaptionParts[1]);
}

void Command::DrawLook(std::int32_t look) {
  // Each step stands alone: a line that fails to draw leaves the others.
  clear();
  LookState = look;
  const double w = scaleWidth();
  const double h = scaleHeight();
  // Raised and pressed share these four lines with the two colours exchanged.
  auto edges = [&](OleColor topLeft, OleColor bottomRight) {
    line(0, 0, w - 1, 0, topLeft);
    line(0, 0, 0, h - 1, topLeft);
    line(0, h - 1, w - 1, h - 1, bottomRight);
    line(w - 1, 0, w - 1, h - 1, bottomRight);
  };
  switch (look) {
    case LookRaised:
      edges(kSys3DHighlight, kSys3DDarkShadow);
      DrawCaption(CaptionPlain);
      break;
    case LookPressed:
      edges(kSys3DDarkShadow, kSys3DHighlight);
      DrawCaption(CaptionShifted);
      break;
    case LookFlat:
      outline(0, 0, w - 1, h - 1, kOutlineColor);
      DrawCaption(CaptionPlain);
      break;
    case LookDisabled:
      outline(0, 0, w - 1, h - 1, kOutlineColor);
      DrawCaption(CaptionEmbossed);
      break;
    // LookNone ends here and leaves the surface empty.
    default:
      break;
  }
}

// Each print goes on where the last one stopped, so the caller sets the pen first. The underline
// is left off at the end.
void Command::printParts() {
  setFontUnderline(false);
  print(CaptionParts[0]);
  setFontUnderline(true);
  print(CaptionParts[1]);
  setFontUnderline(false);
  print(CaptionParts[2]);
}

void Command::DrawCaption(int mode) {
  const std::u16string text = CaptionParts[0] + CaptionParts[1] + CaptionParts[2];
  // Centred on the caption without its ampersand, rounded down to a whole position: width 81 and
  // text 40 give 20.5, so 20. Text wider than the button starts left of 0, and both ends are cut.
  const double x = std::floor(scaleWidth() / 2 - textWidth(text) / 2);
  const double y = std::floor(scaleHeight() / 2 - textHeight(text) / 2);
  switch (mode) {
    case CaptionPlain:
      setPen(x, y);
      printParts();
      break;
    case CaptionShifted:
      setPen(x + 1, y + 1);
      printParts();
      break;
    case CaptionEmbossed: {
      // The emboss borrows the text colour and gives it back afterwards, so
      // drawing the disabled look never changes the stored ForeColor.
      const OleColor own = foreColor();
      setPen(x + 1, y + 1);
      // The host's setter again: Command::setForeColor would call DrawLook, which would come back
      // here without end. The light copy goes first so that the dark one lies over it.
      UserControlHost::setForeColor(kSys3DHighlight);
      printParts();
      setPen(x, y);
      UserControlHost::setForeColor(kSysButtonShadow);
      printParts();
      UserControlHost::setForeColor(own);
      break;
    }
    default:
      break;
  }
}

void Command::pollPointer() {
  // While the left button is held the look stays as it is, even with the pointer dragged off. The
  // timer keeps running, so the first tick after onMouseUp checks the position.
  if (LastButton == kLeftButton) return;
  PointerPos = cursorClientPos();
  const int w = width();
  const int h = height();
  // The column x = W and the row y = H still count as inside.
  const bool outside = PointerPos.x() < 0 || PointerPos.y() < 0 || PointerPos.x() > w || PointerPos.y() > h;
  if (outside) {
    PointerInside = false;
    Timer1.stop();
    if (LookState != LookFlat) DrawLook(LookFlat);
  } else {
    PointerInside = true;
  }
}

void Command::onMouseMove(std::int16_t button, std::int16_t, double, double) {
  if (!Timer1.isActive()) Timer1.start();
  // LookNone here means leave the look alone, as when another button is held.
  std::int32_t target = LookNone;
  if (button == kLeftButton) {
    target = PointerInside ? LookPressed : LookRaised;
  } else if (button == 0) {
    PointerInside = true;
    target = LookRaised;
  }
  if (target != LookNone && LookState != target) DrawLook(target);
  LastButton = button;
}

void Command::onMouseDown(std::int16_t button, std::int16_t, double, double) {
  LastButton = button;
  if (LookState != LookPressed) DrawLook(LookPressed);
}

void Command::onMouseUp(std::int16_t, std::int16_t, double, double) {
  // Cleared before pending events run, so that a timer tick among them already sees the button
  // released. The look itself changes with the next move or poll.
  LastButton = 0;
  processPendingEvents();
}

void Command::onClick() { emit Click(); }

// The key is not checked, as SplitCaption registers one at most.
void Command::onAccessKeyPress(char16_t) { emit Click(); }

void Command::onResize() {
  clear();
  SplitCaption();
  drawLookForMode(LookState);
}

void Command::onInitNew() { caption_ = kDefaultCaption; }

// Raised in design mode, disabled when the flag is off, else `enabledLook`.
void Command::drawLookForMode(std::int32_t enabledLook) {
  if (!ambientUserMode()) DrawLook(LookRaised);
  else if (!enabledFlag()) DrawLook(LookDisabled);
  else DrawLook(enabledLook);
}

bool Command::onLoad(const PropertyBagContents& bag) {
  // In the stored order; a property that does not read ends the load there.
  const auto back = readInt32(bag, "BackColor", kDefaultBackColor);
  // The host's setters store the colours without the redraw and change notice that this class's
  // own would add for each property.
  if (!back || !UserControlHost::setBackColor(*back)) return false;
  const auto fore = readInt32(bag, "ForeColor", kDefaultForeColor);
  if (!fore || !UserControlHost::setForeColor(*fore)) return false;
  const auto font = readFont(bag, "Font", ambientFont());
  if (!font) return false;
  setSurfaceFont(*font);
  const auto caption = readText(bag, "Caption", kDefaultCaption);
  if (!caption) return false;
  caption_ = *caption;
  const auto enabled = readTruth(bag, "Enabled", true);
  if (!enabled) return false;
  setEnabledFlag(*enabled);
  SplitCaption();
  // In run mode a loaded button starts flat or disabled, whatever look it had before.
  drawLookForMode(LookFlat);
  return true;
}

bool Command::onSave(PropertyBagContents& bag) {
  // These defaults are the ones onLoad falls back on, name by name; change both together.
  bag.write("BackColor", int32Value(BackColor()), int32Value(kDefaultBackColor));
  bag.write("ForeColor", int32Value(ForeColor()), int32Value(kDefaultForeColor));
  bag.write("Font", RawValue::font(Font()), RawValue::font(ambientFont()));
  bag.write("Enabled", RawValue::boolean(Enabled()), RawValue::boolean(true));
  // The whole caption is stored, ampersand included, so that loading can split it again.
  bag.write("Caption", RawValue::text(caption_), RawValue::text(kDefaultCaption));
  return true;
}

}  // namespace savepane
