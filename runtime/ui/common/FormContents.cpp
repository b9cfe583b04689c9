/*
 * Holds the form's contents apart from any window system. Labels and images live in their own
 * lists, and surfaceOrder_ ties them together as pairs of kind and index, in the order they were
 * added. Painting walks that order forwards through surfaceItems, hit testing walks it backwards,
 * so the item painted last is the first to be hit.
 */
#include "runtime/ui/Form.h"

#include <algorithm>

#include "runtime/ui/ControlTypeNames.h"
#include "runtime/ui/Twips.h"

namespace savepane {

PixelSize Form::outerSizePixels() const {
  const PixelSize min = minimumOuterSize();
  return {std::max(min.width, twipsToPixels(outerWidthTwips_)), std::max(min.height, twipsToPixels(outerHeightTwips_))};
}

LabelControl* Form::addLabel() {
  labels_.emplace_back();
  surfaceOrder_.emplace_back(true, labels_.size() - 1);
  // Lightweight controls register with a null control: they count and have a type name, but
  // controlHwnd answers nullopt for them.
  registerControl(std::string(controltype::kLabel), nullptr);
  return &labels_.back();
}

ImageControl* Form::addImage() {
  images_.emplace_back();
  surfaceOrder_.emplace_back(false, images_.size() - 1);
  registerControl(std::string(controltype::kImage), nullptr);
  return &images_.back();
}

void Form::registerControl(std::string typeName, Control* control) {
  controls_.push_back({std::move(typeName), control});
}

std::optional<std::string> Form::controlTypeName(int index) const {
  if (index < 0 || index >= controlCount()) return std::nullopt;
  return controls_[static_cast<std::size_t>(index)].typeName;
}

std::optional<std::int32_t> Form::controlHwnd(int index) const {
  if (index < 0 || index >= controlCount()) return std::nullopt;
  const Control* c = controls_[static_cast<std::size_t>(index)].control;
  if (!c) return std::nullopt;
  return c->hwnd();
}

const LabelControl* Form::labelAt(PixelPoint pt) const {
  for (auto it = surfaceOrder_.rbegin(); it != surfaceOrder_.rend(); ++it) {
    if (it->first) {
      const LabelControl& l = labels_[it->second];
      if (l.visible && l.rect.contains(pt)) return &l;
    } else {
      const ImageControl& im = images_[it->second];
      // A visible image hides the labels added before it, so a click on it must not fall through
      // to them.
      if (im.visible && im.rect.contains(pt)) return nullptr;
    }
  }
  return nullptr;
}

std::vector<Form::SurfaceItem> Form::surfaceItems() const {
  std::vector<SurfaceItem> items;
  items.reserve(surfaceOrder_.size());
  for (const auto& [isLabel, i] : surfaceOrder_) {
    if (isLabel) items.push_back({&labels_[i], nullptr});
    else items.push_back({nullptr, &images_[i]});
  }
  return items;
}

}  // namespace savepane
