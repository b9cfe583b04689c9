#pragma once
// The border frame: draws a rectangular border just inside its own rectangle
// (a pen border of nested rings, or one of six 3-D edges) and nothing else.
// It holds no children and no caption; its events go to the container.
#include <cstdint>
#include <functional>

#include "runtime/ui/UserControlHost.h"

namespace savepane {

class BorderFrame : public UserControlHost {
 public:
  static constexpr const char* kClassName = "Korvane.Frame";

  // The stored Appearance values: a pen border of nested rings, or a 3-D
  // edge. Other stored values draw nothing.
  enum class Appearance : std::int16_t {
    PenRings = 0,
    Sunken = 1,
    Raised = 2,
    Etched = 3,
    Bump = 4,
    SunkenOuter = 5,
    RaisedInner = 6,
  };

  static constexpr OleColor kDefaultBackColor = kSysButtonFace;
  static constexpr std::int16_t kDefaultBackStyle = 0;
  static constexpr std::int16_t kDefaultAppearance = static_cast<std::int16_t>(Appearance::Etched);
  static constexpr OleColor kDefaultBorderColor = kSysWindowText;
  static constexpr std::int16_t kDefaultBorderWidth = 1;
  static constexpr std::int16_t kDefaultBorderStyle = 0;

  explicit BorderFrame(Control* holder = nullptr);

  // The setters trap nothing: a value the control or its surface refuses
  // ends the setter there and it answers false.
  std::int32_t appearance() const { return appearance_; }
  bool setAppearance(std::int32_t appearance);
  OleColor backColor() const { return backColor_; }
  bool setBackColor(OleColor color);
  std::int32_t backStyle() const { return backStyle_; }
  bool setBackStyle(std::int32_t style);
  OleColor borderColor() const { return borderColor_; }
  void setBorderColor(OleColor color);
  bool setBorderStyle(std::int32_t style);
  std::int32_t borderStyle() const { return borderStyle_; }
  std::int16_t borderWidth() const { return borderWidth_; }
  void setBorderWidth(std::int16_t width);

  // The events it passes on to its container.
  using MouseHandler = std::function<void(std::int16_t button, std::int16_t shift, float x, float y)>;
  struct Events {
    std::function<void()> click;
    std::function<void()> dblClick;
    MouseHandler mouseDown;
    MouseHandler mouseMove;
    MouseHandler mouseUp;
  };
  void setEvents(Events events) { events_ = std::move(events); }

 protected:
  void onInitNew() override;
  bool onLoad(const PropertyBagContents& bag) override;
  bool onSave(PropertyBagContents& bag) override;
  void onPaint() override;
  void onShow() override;
  int onHitTest(double x, double y) override;
  void onClick() override;
  void onDblClick() override;
  void onMouseDown(std::int16_t button, std::int16_t shift, double x, double y) override;
  void onMouseMove(std::int16_t button, std::int16_t shift, double x, double y) override;
  void onMouseUp(std::int16_t button, std::int16_t shift, double x, double y) override;

 private:
  void drawBorder();
  void forceRepaint();
  static ColorRef oleColorToRgb(OleColor color);
  void pushBackgroundToSurface();

  std::int16_t appearance_ = kDefaultAppearance;
  OleColor backColor_ = kDefaultBackColor;
  std::int16_t backStyle_ = kDefaultBackStyle;
  OleColor borderColor_ = kDefaultBorderColor;
  std::int16_t borderWidth_ = kDefaultBorderWidth;
  std::int16_t borderStyle_ = kDefaultBorderStyle;
  Events events_;
};

}  // namespace savepane
