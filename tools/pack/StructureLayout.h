#pragma once
// Where every control of a structure description stands, in pixels, worked
// out from the structure alone (text widths from TextWidths, never from the
// fonts installed), so the same file gives the same window everywhere.
//
// Groups are framed columns side by side in the order written. In each: the
// title, the record selector with its label, one row per field (the labels
// in a column as wide as the group's widest label, each field as wide as its
// kind's widest value needs), then the check boxes two to a row. A group too
// tall for the largest window continues in a further frame beside it. The
// open and save buttons stand centred under the groups, the link under them;
// the window is just large enough, with even margins, and at most
// kLargestWindow. A hand place (`place = {...}`) overrides one item's place;
// a place that leaves a control outside the window or puts it on top of
// another is refused with its line.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "editor/PlaceRules.h"
#include "tools/pack/DescriptionParser.h"
#include "tools/pack/Structure.h"

namespace savepane::pack {

struct PixelBox {
  int left = 0, top = 0, width = 0, height = 0;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
  bool operator==(const PixelBox&) const = default;
};

enum class ControlRole {
  Frame, FreeFrame, Title, FieldLabel, Field, SelectorLabel, Selector, Toggle, OpenButton, SaveButton, Link, FreeLabel,
};

struct PlacedControl {
  ControlRole role;
  PixelBox box;
  int group = -1;  // index into Structure::groups; -1 for the buttons, the link and free labels and frames
  int item = -1;   // the field's or toggle's index in its group; a free label's or frame's index
  std::u16string text;  // caption, for messages
  SourceSpot spot;
};

struct StructureLayout {
  // The outer size (frame and title bar included), as FormWidth/FormHeight.
  int outerWidth = 0, outerHeight = 0;
  // The area the controls stand in.
  int clientWidth = 0, clientHeight = 0;
  std::vector<PlacedControl> controls;  // frames first, then in the order written
};

// The largest outer window the layout makes.
inline constexpr int kLargestWindowWidth = 1280, kLargestWindowHeight = 900;
// What the platforms' frames and title bars take from the outer size (the
// window's rule, which check applies to exact descriptions too).
using savepane::kFrameAllowanceHeight;
using savepane::kFrameAllowanceWidth;

std::variant<StructureLayout, ParseError> layOut(const Structure& structure, const std::string& fileName);

// The pixels a field of this kind needs to show its widest value.
int fieldWidthFor(const StructureField& field);

}  // namespace savepane::pack
