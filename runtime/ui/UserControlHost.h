#pragma once
// The host of one user control: a child window whose pixel surface keeps
// what is drawn, plus the services a control takes from its container
// (extender, ambient properties, persistence, notifications). A control
// derives from it, draws through the surface operations and reacts in the
// virtual handlers. It decides nothing about looks; that is the control's
// business.
//
// Surface: pixel scale with the origin at the top-left (scale mode 3). With
// auto-redraw on, the retained image is shown on every repaint without
// calling the control; with it off, the surface keeps no image: every
// repaint erases to the background and calls onPaint(), which draws straight
// on the screen, as a window without a persistent image does. Reading the
// image of such a surface runs that cycle on an image made for the reader.
//
// Using a control from a container:
//   auto* c = new Command(form);        // creation handler runs here
//   c->initNew();  or  c->load(bag);    // exactly one of the two
//   c->setExtenderRect(leftTw, topTw, widthTw, heightTw);   // container units
//   c->show();
//   c->save(bag);                       // when the container saves
// Container units follow the holding window's scale mode: 3 means pixels,
// anything else (or none) twips, 15 to the pixel. A form is in twips. An
// element of a control array is made as a copy of the template by saving the
// template into a bag and loading the new element from it, then placing it
// through the extender.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "runtime/core/PropertyBagContents.h"
#include "runtime/core/RawValue.h"
#include "runtime/ui/Control.h"
#include "runtime/ui/Gdi.h"
#include "runtime/ui/Geometry.h"
#include "runtime/ui/PixelImage.h"
#include "runtime/ui/SystemColors.h"
#include "runtime/ui/Twips.h"

namespace savepane {

// The scale mode of a surface measured in pixels (twips is 1).
constexpr int kPixelScaleMode = 3;

// The answers of a hit test.
constexpr int kHitResultOutside = 0;
constexpr int kHitResultHit = 3;

// Mouse button and shift values as the control's handlers receive them.
constexpr std::int16_t kLeftButton = 1;
constexpr std::int16_t kRightButton = 2;
constexpr std::int16_t kMiddleButton = 4;
constexpr std::int16_t kShiftMask = 1;
constexpr std::int16_t kCtrlMask = 2;
constexpr std::int16_t kAltMask = 4;

// Key codes as the control's key handler receives them (the platform's
// virtual keys; letters and digits are their upper-case characters).
constexpr std::int16_t kKeyTab = 0x09;
constexpr std::int16_t kKeyReturn = 0x0D;
constexpr std::int16_t kKeyEscape = 0x1B;
constexpr std::int16_t kKeySpace = 0x20;

// A point in the surface's (fractional) pixels.
struct SurfacePoint {
  double x = 0;
  double y = 0;
  bool operator==(const SurfacePoint&) const = default;
};

class UserControlHost : public Control {
 public:
  explicit UserControlHost(Control* holder = nullptr);
  ~UserControlHost() override;

  // Persistence, called by the container; each runs the control's handler.
  void initNew();
  bool load(const PropertyBagContents& bag);
  bool save(PropertyBagContents& bag);

  // --- surface ---
  // What the surface shows, in its pixels (at the pixel ratio of the
  // screen): a control that put off drawing draws first.
  PixelImage surfaceImage();
  bool autoRedraw() const { return autoRedraw_; }
  void setAutoRedraw(bool on);
  double scaleLeft() const { return 0; }
  double scaleTop() const { return 0; }
  double scaleWidth() const { return width(); }
  double scaleHeight() const { return height(); }

  // Fills the image with the background (transparent when the style is 0)
  // and sets the pen to (0, 0).
  void clear();
  // A solid one-pixel line; both end points are painted.
  bool line(double x1, double y1, double x2, double y2, OleColor color);
  // An unfilled one-pixel rectangle with the two points as opposite corners.
  bool outline(double x1, double y1, double x2, double y2, OleColor color);
  // The system's focus rectangle: the same ring dotted, every other pixel
  // (by the parity of x + y) inverted, so it shows on any background.
  bool focusRect(double x1, double y1, double x2, double y2);
  // The extent of a text in the surface font, in pixels.
  double textWidth(const std::u16string& text) const;
  double textHeight(const std::u16string& text) const;
  SurfacePoint pen() const { return pen_; }
  void setPen(double x, double y) { pen_ = {x, y}; }
  // Draws at the pen (top-left of the text cell) in the text colour, only
  // the glyphs when the text background is transparent, and moves the pen
  // to the end of the text on the same line.
  bool print(const std::u16string& text);

  OleColor surfaceForeColor() const { return foreColor_; }
  bool setSurfaceForeColor(OleColor color);  // refused when it does not translate
  OleColor surfaceBackColor() const { return backColor_; }
  bool setSurfaceBackColor(OleColor color);
  int surfaceBackStyle() const { return backStyle_; }
  bool setSurfaceBackStyle(int style);  // 0 transparent, 1 opaque; others refused
  // Whether text output paints only the glyphs (the default).
  bool fontTransparent() const { return fontTransparent_; }
  void setFontTransparent(bool on);

  const PersistedFont& surfaceFont() const { return font_; }
  void setSurfaceFont(const PersistedFont& font);
  void setFontUnderline(bool on);

  // The device context of the surface for the drawing calls of Gdi.h; it
  // stays the same while the control lives.
  HDC hDC() const { return dc_; }
  // Schedules a repaint, which runs the paint cycle (erase and onPaint())
  // when auto-redraw is off.
  void refresh();

  // --- host flags ---
  // The control's own enabled flag (a disabled holder does not clear it).
  bool enabledFlag() const;
  void setEnabledFlag(bool on) { setEnabled(on); }
  // Whether Tab stops here (a click never gives the focus). Off at first.
  void setTabStop(bool on);
  // The characters whose press with Alt raises onAccessKeyPress.
  std::u16string accessKeys() const { return accessKeys_; }
  void setAccessKeys(const std::u16string& keys);

  // --- ambient properties, set by the container ---
  bool ambientUserMode() const { return userMode_; }
  void setAmbientUserMode(bool runMode) { userMode_ = runMode; }
  // The container's font: the one set here, else the holding window's font.
  PersistedFont ambientFont() const;
  void setAmbientFont(const PersistedFont& font) { ambientFont_ = font; }

  // --- the extender, in the container's units ---
  double extenderLeft() const { return extLeft_; }
  double extenderTop() const { return extTop_; }
  double extenderWidth() const { return extWidth_; }
  double extenderHeight() const { return extHeight_; }
  void setExtenderRect(double left, double top, double width, double height);
  void setExtenderWidth(double v) { setExtenderRect(extLeft_, extTop_, v, extHeight_); }
  // 0 to the front, 1 to the back of the siblings; false for other values.
  bool zOrder(int position);

  // The holding window's scale mode; nullopt when it has none.
  std::optional<int> containerScaleMode() const;
  bool setContainerScaleMode(int mode);

  // --- services ---
  // The pointer in client pixels (the platform's cursor position mapped to
  // this control).
  PixelPoint cursorClientPos() const;
  void processPendingEvents();
  // Modal, the text with an OK button, the application's title.
  void messageBox(const std::u16string& text);
  // Tells the container that a property changed and must be saved.
  void propertyChanged(const std::u16string& name);
  // The container's ear for propertyChanged.
  void setOnPropertyChanged(std::function<void(const std::u16string&)> handler) {
    propertyHandler_ = std::move(handler);
  }

  // --- notifications to the control, called by the backend ---
  virtual void onInitNew() {}
  virtual bool onLoad(const PropertyBagContents&) { return true; }
  virtual bool onSave(PropertyBagContents&) { return true; }
  virtual void onResize() {}
  virtual void onPaint() {}
  // Before the surface is shown or read: a control that put off drawing
  // while nobody could see it draws now.
  virtual void onSurfaceNeeded() {}
  virtual void onShow() {}
  // The enabled flag really changed, whoever changed it.
  virtual void onEnabledChanged() {}
  virtual int onHitTest(double, double) { return kHitResultHit; }
  virtual void onMouseDown(std::int16_t, std::int16_t, double, double) {}
  virtual void onMouseMove(std::int16_t, std::int16_t, double, double) {}
  virtual void onMouseUp(std::int16_t, std::int16_t, double, double) {}
  virtual void onClick() {}
  virtual void onDblClick() {}
  virtual void onAccessKeyPress(char16_t) {}
  virtual void onGotFocus() {}
  virtual void onLostFocus() {}
  // A key pressed while the control has the focus; true when the control
  // used it. A key held down is one press: repeats are not delivered.
  virtual bool onKeyDown(std::int16_t, std::int16_t) { return false; }

 private:
  // The backend's peer keeps the extender in step when the platform moves
  // or sizes the window.
  friend struct ControlPeer;
  // The state the surface operations keep; the backend's methods use it.
  HDC dc_ = 0;
  bool autoRedraw_ = true;
  SurfacePoint pen_;
  OleColor foreColor_ = kSysButtonText;
  OleColor backColor_ = kSysButtonFace;
  int backStyle_ = 1;
  bool fontTransparent_ = true;
  PersistedFont font_;
  std::u16string accessKeys_;
  bool userMode_ = true;
  std::optional<PersistedFont> ambientFont_;
  double extLeft_ = 0, extTop_ = 0, extWidth_ = 0, extHeight_ = 0;
  std::function<void(const std::u16string&)> propertyHandler_;
};

}  // namespace savepane
