#pragma once
// Which positions and sizes a window can take. A top, left, width or height
// that does not apply keeps the template's value for that one property (the
// window does the keeping); `check` reports the same cases. Sizes stop well
// short of the coordinate limit: the window and every custom control keep a
// surface of their full size, and beyond 4096 pixels a size is no design,
// only a broken payload that would cost gigabytes.
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/TwipsUnit.h"

namespace savepane {

enum class TwipsUse { Place, Size };

inline constexpr double kLargestPlaceTwips = 32767.0 * kTwipsPerPixel;
inline constexpr double kLargestSizeTwips = 4096.0 * kTwipsPerPixel;

bool appliesAsTwips(double value, TwipsUse use);
// The text as twips (through a single, as the payload's numbers are), or
// nullopt when it does not apply.
std::optional<double> twipsOf(std::u16string_view text, TwipsUse use);
// Why a non-empty text does not apply; empty when it does.
std::string twipsProblem(std::u16string_view text, TwipsUse use);

// Where a control stands, in twips: left, top, width, height.
struct TwipsRect {
  double left, top, width, height;
};

// Where the window's hidden templates stand. A slot's copy starts from its
// template's place and takes each property the slot gives over it.
inline constexpr TwipsRect kLabelTemplate{240, 120, 90, 180};
inline constexpr TwipsRect kButtonTemplate{1560, 960, 615, 255};
inline constexpr TwipsRect kToggleTemplate{600, 120, 735, 255};
inline constexpr TwipsRect kFieldTemplate{960, 120, 735, 270};
inline constexpr TwipsRect kPictureTemplate{240, 240, 975, 615};
inline constexpr TwipsRect kFrameTemplate{360, 480, 735, 495};
inline constexpr TwipsRect kSelectorTemplate{720, 2040, 1455, 300};

// Top, left, width and height in this order, each on its own: one that
// cannot apply keeps the value already in r.
template <class Slot>
void placeTwips(TwipsRect& r, const Slot& slot) {
  if (auto v = twipsOf(slot.top, TwipsUse::Place)) r.top = *v;
  if (auto v = twipsOf(slot.left, TwipsUse::Place)) r.left = *v;
  if (auto v = twipsOf(slot.width, TwipsUse::Size)) r.width = *v;
  if (auto v = twipsOf(slot.height, TwipsUse::Size)) r.height = *v;
}

// What the platforms' frames and title bars take from a window's outer size
// (FormWidth, FormHeight), in pixels: the rest is where controls stand.
inline constexpr int kFrameAllowanceWidth = 6, kFrameAllowanceHeight = 30;

}  // namespace savepane
