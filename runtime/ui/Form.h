#pragma once
// A top-level window of the form runtime: fixed single border with a close
// box only, measured in twips with its size being the outer size (frame and
// title bar included), a surface on which its lightweight controls (labels,
// images) are drawn beneath the windowed ones, and a collection of controls
// with their type names.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <QMargins>
#include <QWidget>

#include "runtime/ui/StandardControls.h"

namespace savepane {

class Form : public QWidget {
  Q_OBJECT

 public:
  explicit Form(QWidget* parent = nullptr);

  // Outer size in twips. A size below what the system allows is raised to
  // that minimum; the frame is taken into account once it is known.
  void setOuterWidthTwips(double twips);
  void setOuterHeightTwips(double twips);
  double outerWidthTwips() const { return outerTwips_.width(); }
  double outerHeightTwips() const { return outerTwips_.height(); }
  QSize outerSizePixels() const;
  static QSize minimumOuterSize() { return {120, 32}; }
  // Centres the window's outer rectangle on its screen.
  void centreOnScreen();

  // Lightweight controls, drawn in the order they were added (later ones on
  // top), all beneath the windowed controls.
  LabelControl* addLabel();
  ImageControl* addImage();
  const std::deque<LabelControl>& labels() const { return labels_; }
  const std::deque<ImageControl>& images() const { return images_; }
  void surfaceChanged() { update(); }

  // The control collection, in the order controls were registered.
  struct ControlEntry {
    std::string typeName;
    QWidget* widget = nullptr;  // null for a lightweight control
  };
  void registerControl(std::string typeName, QWidget* widget);
  int controlCount() const { return static_cast<int>(controls_.size()); }
  std::optional<std::string> controlTypeName(int index) const;
  // The window handle of control `index`; nullopt for a lightweight control
  // (which has no window) or an index outside the collection.
  std::optional<std::int32_t> controlHwnd(int index) const;

 signals:
  void labelClicked(const LabelControl* label);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  const LabelControl* labelAt(const QPoint& p) const;
  void applyOuterSize();
  QMargins frameMargins() const;

  QSizeF outerTwips_;
  std::deque<LabelControl> labels_;
  std::deque<ImageControl> images_;
  // Lightweight controls in drawing order, each with its index in its list.
  enum class SurfaceItem { Label, Image };
  std::vector<std::pair<SurfaceItem, std::size_t>> surfaceOrder_;
  std::vector<ControlEntry> controls_;
  const LabelControl* pressed_ = nullptr;
};

}  // namespace savepane
