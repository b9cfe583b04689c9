#pragma once
// A top-level window of the form runtime: fixed single border with a close
// box only, measured in twips with its size being the outer size (frame and
// title bar included), a surface on which its lightweight controls (labels,
// images) are drawn beneath the windowed ones, and a collection of controls
// with their type names. Its scale mode is twips (1) for the user controls
// it holds.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/core/NativePath.h"
#include "runtime/ui/Control.h"
#include "runtime/ui/StandardControls.h"

namespace savepane {

class Form : public Control {
 public:
  // A window of its own; `owner`, when given, is the window it stays above.
  explicit Form(Control* owner = nullptr);
  ~Form() override;

  // Outer size in twips. A size below what the system allows is raised to
  // that minimum; the frame is taken into account once it is known.
  void setOuterWidthTwips(double twips);
  void setOuterHeightTwips(double twips);
  double outerWidthTwips() const { return outerWidthTwips_; }
  double outerHeightTwips() const { return outerHeightTwips_; }
  // The outer size asked for, in pixels, at least the minimum.
  PixelSize outerSizePixels() const;
  static PixelSize minimumOuterSize() { return {120, 32}; }
  // Centres the window's outer rectangle on its screen; a window larger than
  // the screen starts at the screen's top-left.
  void centreOnScreen();

  // The title bar's text.
  std::u16string caption() const;
  void setCaption(const std::u16string& caption);
  // The window's icon from a picture file's bytes; false (icon unchanged)
  // when they are no picture the platform reads.
  bool setIcon(std::span<const std::uint8_t> pictureData);
  // The program's own icon, which every window starts with.
  void setBuiltInIcon();

  // Lightweight controls, drawn in the order they were added (later ones on
  // top), all beneath the windowed controls. Each is also registered in the
  // collection ("Label", "Image"). Call surfaceChanged() after changing one.
  LabelControl* addLabel();
  ImageControl* addImage();
  const std::deque<LabelControl>& labels() const { return labels_; }
  const std::deque<ImageControl>& images() const { return images_; }
  void surfaceChanged();

  // The control collection, in the order controls were registered.
  // `control` is null for a lightweight one. Registering does not change
  // who owns the control.
  void registerControl(std::string typeName, Control* control);
  int controlCount() const { return static_cast<int>(controls_.size()); }
  std::optional<std::string> controlTypeName(int index) const;
  // The window handle of control `index`; nullopt for a lightweight control
  // (which has no window) or an index outside the collection.
  std::optional<std::int32_t> controlHwnd(int index) const;

  // Tab runs through `order` in this order; whatever is not in it keeps the
  // platform's order around them. Gives the focus to nothing.
  void setTabOrder(const std::vector<Control*>& order);

  // Runs `action` while the window is active and `keyCode` (a virtual key,
  // UserControlHost.h) is pressed with exactly the `shift` keys (kShiftMask,
  // kCtrlMask, kAltMask).
  void addShortcut(std::int16_t keyCode, std::int16_t shift, std::function<void()> action);

  // Files dragged over the window from the desktop: with this on, a drop
  // that carries a local file that is no folder is accepted and its first
  // such file reaches onFileDropped once the drag has finished.
  void setAcceptFileDrops(bool on);

  // Asks the window to close: onCloseRequest decides. True when it closed.
  bool close();

  // While the window holds up the end of the user's session to ask about
  // it, the reason the system may show the user (Windows lists it on its
  // shut-down screen); empty once nothing holds the end up.
  void setSessionEndBlock(const std::u16string& reason);

  // --- handlers, called by the backend ---
  // A left click (press and release) on a visible label.
  virtual void onLabelClick(const LabelControl&) {}
  // The user or close() asks the window to close; false keeps it open.
  virtual bool onCloseRequest() { return true; }
  // The user's session is ending (logging off, shutting down): false asks
  // the system to let it go on. Called only where the platform lets the
  // window ask the user first.
  virtual bool onSessionEnding() { return true; }
  virtual void onFileDropped(const NativePath& /*path*/) {}

  // For the backend: the topmost lightweight control under a client point;
  // an image over a label takes the point for itself (null).
  const LabelControl* labelAt(PixelPoint p) const;
  // The lightweight controls in drawing order.
  struct SurfaceItem {
    const LabelControl* label = nullptr;  // exactly one of the two is set
    const ImageControl* image = nullptr;
  };
  std::vector<SurfaceItem> surfaceItems() const;

 private:
  struct ControlEntry {
    std::string typeName;
    Control* control = nullptr;
  };
  double outerWidthTwips_ = 0;
  double outerHeightTwips_ = 0;
  std::deque<LabelControl> labels_;
  std::deque<ImageControl> images_;
  // Lightweight controls in drawing order: true for a label, with its index.
  std::vector<std::pair<bool, std::size_t>> surfaceOrder_;
  std::vector<ControlEntry> controls_;
};

}  // namespace savepane
