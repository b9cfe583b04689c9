#pragma once
// The border frame: draws a rectangular border just inside its own rectangle
// (a pen border of nested rings, or one of six 3-D edges) and nothing else.
// It holds no children and no caption; its events go to the container.
#include <cstdint>

#include "runtime/ui/UserControlHost.h"

namespace savepane {

class Frame : public UserControlHost {
  Q_OBJECT

 public:
  static constexpr const char* kClassName = "Korvane.Frame";

  static constexpr OleColor kDefaultBackColor = kSysButtonFace;
  static constexpr std::int16_t kDefaultBackStyle = 0;
  static constexpr std::int16_t kDefaultAppearance = 3;
  static constexpr OleColor kDefaultBorderColor = kSysWindowText;
  static constexpr std::int16_t kDefaultBorderWidth = 1;
  static constexpr std::int16_t kDefaultBorderStyle = 0;

  explicit Frame(QWidget* parent = nullptr);

  // The setters trap nothing: a value the control or its surface refuses
  // ends the setter there and it answers false.
  std::int32_t Appearance() const { return appearance_; }
  bool setAppearance(std::int32_t iAppearance);
  OleColor BackColor() const { return backColor_; }
  bool setBackColor(OleColor New_BackColor);
  std::int32_t BackStyle() const { return backStyle_; }
  bool setBackStyle(std::int32_t iStyle);
  OleColor BorderColor() const { return borderColor_; }
  void setBorderColor(OleColor New_BorderColor);
  bool setBorderStyle(std::int32_t iStyle);
  std::int32_t BorderStyle() const { return borderStyle_; }
  std::int16_t BorderWidth() const { return borderWidth_; }
  void setBorderWidth(std::int16_t iWidth);
  void Refresh() { refresh(); }

 signals:
  void Click();
  void DblClick();
  void MouseDown(std::int16_t Button, std::int16_t Shift, float x, float y);
  void MouseMove(std::int16_t Button, std::int16_t Shift, float x, float y);
  void MouseUp(std::int16_t Button, std::int16_t Shift, float x, float y);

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
  void DrawBorder();
  void ForceRepaint();
  static ColorRef OleColorToRgb(OleColor color);
  void pushBackgroundToSurface();

  std::int16_t appearance_ = kDefaultAppearance;
  OleColor backColor_ = kDefaultBackColor;
  std::int16_t backStyle_ = kDefaultBackStyle;
  OleColor borderColor_ = kDefaultBorderColor;
  std::int16_t borderWidth_ = kDefaultBorderWidth;
  std::int16_t borderStyle_ = kDefaultBorderStyle;
};

}  // namespace savepane
