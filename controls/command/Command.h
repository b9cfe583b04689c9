#pragma once
// The flat push button: a thin outline while the pointer is away, raised
// edges under the pointer, sunken edges while pressed, an embossed caption
// when disabled. It draws into the host's retained image only when its look
// or a property changes, and raises Click from the mouse and its access key.
#include <array>
#include <cstdint>
#include <string>

#include <QPoint>
#include <QTimer>

#include "runtime/ui/UserControlHost.h"

namespace savepane {

class Command : public UserControlHost {
  Q_OBJECT

 public:
  static constexpr const char* kClassName = "Korvane.Command";

  enum Look : std::int32_t {
    LookNone = 0,
    LookPressed = 1,
    LookRaised = 2,
    LookFlat = 3,
    LookDisabled = 4,
  };
  enum CaptionMode { CaptionPlain = 1, CaptionEmbossed = 2, CaptionShifted = 3 };

  static constexpr OleColor kDefaultBackColor = kSysButtonFace;
  static constexpr OleColor kDefaultForeColor = kSysButtonText;
  static constexpr OleColor kOutlineColor = 0x00CFCFCF;

  explicit Command(QWidget* parent = nullptr);

  bool Enabled() const { return enabledFlag(); }
  // Hides QWidget::setEnabled on purpose: the button's look follows the flag.
  void setEnabled(bool New_Enabled);
  std::u16string Caption() const { return caption_; }
  void setCaption(const std::u16string& New_Caption);
  PersistedFont Font() const { return surfaceFont(); }
  void setFont(const PersistedFont& New_Font);
  OleColor BackColor() const { return backColor(); }
  // The colour setters fail (false) when the surface refuses the colour.
  bool setBackColor(OleColor New_BackColor);
  OleColor ForeColor() const { return foreColor(); }
  bool setForeColor(OleColor New_ForeColor);

  // Run-time state, visible for the container's tests and tools.
  std::int32_t lookState() const { return LookState; }
  bool pointerInside() const { return PointerInside; }
  std::int16_t lastButton() const { return LastButton; }
  QPoint pointerPos() const { return PointerPos; }
  const std::array<std::u16string, 3>& captionParts() const { return CaptionParts; }
  const QTimer& timer1() const { return Timer1; }

  // The pointer poll of one tick, callable without waiting for the timer.
  void pollPointer();

 signals:
  void Click();

 protected:
  void onInitNew() override;
  bool onLoad(const PropertyBagContents& bag) override;
  bool onSave(PropertyBagContents& bag) override;
  void onResize() override;
  void onMouseDown(std::int16_t button, std::int16_t shift, double x, double y) override;
  void onMouseMove(std::int16_t button, std::int16_t shift, double x, double y) override;
  void onMouseUp(std::int16_t button, std::int16_t shift, double x, double y) override;
  void onClick() override;
  void onAccessKeyPress(char16_t key) override;

 private:
  void DrawLook(std::int32_t look);
  void DrawCaption(int mode);
  void SplitCaption();
  void printParts();
  void drawLookForMode(std::int32_t enabledLook);

  std::int32_t LookState = LookNone;
  bool PointerInside = false;
  std::int16_t LastButton = 0;
  QPoint PointerPos;
  std::array<std::u16string, 3> CaptionParts;
  QTimer Timer1;
  std::u16string caption_;
};

}  // namespace savepane
