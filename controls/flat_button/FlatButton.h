#pragma once
// The flat push button: a thin outline while the pointer is away, raised
// edges under the pointer, sunken edges while pressed, an embossed caption
// when disabled. It draws into the host's retained image only when its look
// or a property changes, and raises Click from the mouse and its access key.
// Tab gives it the keyboard focus (a click does not): a dotted focus ring
// inside the edge shows it, and Space or Enter click.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/ui/Timer.h"
#include "runtime/ui/UserControlHost.h"

namespace savepane {

class FlatButton : public UserControlHost {
 public:
  static constexpr const char* kClassName = "Korvane.Command";

  enum class Look : std::int32_t { None = 0, Pressed = 1, Raised = 2, Flat = 3, Disabled = 4 };
  enum class CaptionMode { Plain = 1, Embossed = 2, Shifted = 3 };

  static constexpr OleColor kDefaultBackColor = kSysButtonFace;
  static constexpr OleColor kDefaultForeColor = kSysButtonText;
  static constexpr OleColor kOutlineColor = 0x00CFCFCF;
  // The focus ring's distance from the outer edge, in pixels: one pixel of
  // face between the edge and the dots.
  static constexpr int kFocusInset = 2;

  explicit FlatButton(Control* holder = nullptr);

  // The persisted "Enabled" setter: re-evaluates the look and notifies even
  // when the value is unchanged. Control::setEnabled reaches the same code
  // through onEnabledChanged whenever the flag really changes.
  void setEnabledProperty(bool enabled);
  std::u16string caption() const { return caption_; }
  void setCaption(const std::u16string& caption);
  // The caption's font, the persisted "Font" (the window's own font is unused).
  PersistedFont captionFont() const { return surfaceFont(); }
  void setCaptionFont(const PersistedFont& font);
  OleColor backColor() const { return surfaceBackColor(); }
  // The colour setters fail (false) when the surface refuses the colour.
  bool setBackColor(OleColor color);
  OleColor foreColor() const { return surfaceForeColor(); }
  bool setForeColor(OleColor color);

  // Run-time state, visible for the container's tests and tools.
  Look lookState() const { return lookState_; }
  bool pointerInside() const { return pointerInside_; }
  std::int16_t lastButton() const { return lastButton_; }
  PixelPoint pointerPos() const { return pointerPos_; }
  const std::array<std::u16string, 3>& captionParts() const { return captionParts_; }
  const Timer& timer() const { return timer_; }

  // The pointer poll of one tick, callable without waiting for the timer.
  void pollPointer();

  // Click: from the mouse, the access key, Space or Enter.
  void setOnClick(std::function<void()> handler) { clickHandler_ = std::move(handler); }

 protected:
  void onEnabledChanged() override;
  void onInitNew() override;
  bool onLoad(const PropertyBagContents& bag) override;
  bool onSave(PropertyBagContents& bag) override;
  void onResize() override;
  void onMouseDown(std::int16_t button, std::int16_t shift, double x, double y) override;
  void onMouseMove(std::int16_t button, std::int16_t shift, double x, double y) override;
  void onMouseUp(std::int16_t button, std::int16_t shift, double x, double y) override;
  void onClick() override;
  void onAccessKeyPress(char16_t key) override;
  void onGotFocus() override;
  void onLostFocus() override;
  bool onKeyDown(std::int16_t keyCode, std::int16_t shift) override;
  void onSurfaceNeeded() override;

 private:
  // Sets the look and draws it; a button nobody can see yet only notes it
  // and draws once, when it is first shown or its surface is read.
  void drawLook(Look look);
  void paintLook();
  void drawCaption(CaptionMode mode);
  void splitCaption();
  void printParts();
  void drawLookForMode(Look enabledLook);
  void drawFocus();
  void applyEnabled();
  void raiseClick();

  Look lookState_ = Look::None;
  bool pointerInside_ = false;
  std::int16_t lastButton_ = 0;
  PixelPoint pointerPos_;
  std::array<std::u16string, 3> captionParts_;
  Timer timer_;
  std::function<void()> clickHandler_;
  bool loading_ = false;
  bool enabledShown_ = true;
  bool drawPending_ = false;
  Look pendingLook_ = Look::None;
  std::u16string caption_;
};

}  // namespace savepane
