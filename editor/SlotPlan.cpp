/*
 * Works out plans for the fields and toggles of an editor description. The constructor fills both
 * tables once, and recordPosition() later combines a field's stored address with the selector's
 * stride. A value that cannot be derived stays empty, so callers must test the optionals.
 */
#include "editor/SlotPlan.h"

#include "editor/BitToggle.h"
#include "runtime/core/Convert.h"

namespace savepane {

FieldPlan fieldPlanOf(const FieldSlot& f) {
  FieldPlan p;
  p.address = addressValue(f.address);
  p.openPosition = openPosition(f);
  p.followsRecord = f.recordFactor.equalsNumber(1) == true;
  p.readOnly = textToNumber(std::u16string_view(f.readOnly)) == 1.0;
  // A kind wins over the width type: an unusable kind leaves the field unusable, with no fallback
  // to its width.
  if (!f.kind.empty()) {
    p.codec = FieldCodec::of(f);
    p.usable = p.codec.has_value();
    if (p.codec) p.length = static_cast<std::int64_t>(p.codec->width());
  } else if (const auto width = fieldWidthForType(std::u16string_view(f.widthType))) {
    p.usable = true;
    p.width = *width;
    p.length = static_cast<std::int64_t>(*width);
    if (!f.minimum.empty()) p.minimum = parseWideInteger(f.minimum);
    if (!f.maximum.empty()) p.maximum = parseWideInteger(f.maximum);
  }
  p.inUse = f.present && p.usable;
  return p;
}

SlotPlan::SlotPlan(const EditorDescription& d)
    : stride_(textToNumber(std::u16string_view(d.selector.stride))),
      recordNames_(d.selector.present ? RecordNames::of(d.selector) : std::nullopt) {
  // Slots are numbered from 1, so entry 0 stays at its defaults.
  for (int n = 1; n <= EditorDescription::kFields; ++n) fields_[static_cast<std::size_t>(n)] = fieldPlanOf(d.fields[n]);
  for (int n = 1; n <= EditorDescription::kToggles; ++n) {
    const ToggleSlot& t = d.toggles[n];
    TogglePlan& p = toggles_[static_cast<std::size_t>(n)];
    if (!t.present) continue;
    p.present = true;
    p.position = togglePosition(t);
    if (isBitToggle(t)) {
      p.bitToggle = true;
      const auto bit = toggleBit(t);
      if (bit && p.position) {
        // Bit 10 lies one byte after the position, with mask 1 << 2 = 4.
        p.bitByte = *p.position + *bit / 8;
        p.mask = static_cast<std::uint8_t>(1u << (*bit % 8));
      }
      continue;
    }
    p.width = fieldWidthForType(t.widthType);  // a missing T is 0: one byte
    if (!p.width) continue;
    p.ticked = convertValue(t.tickedValue, *p.width);
    if (p.ticked.value) {
      p.tickedBytes.resize(static_cast<std::size_t>(*p.width));
      // Lowest byte first: 258 in two bytes becomes 02 01.
      for (std::size_t i = 0; i < p.tickedBytes.size(); ++i)
        p.tickedBytes[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(*p.ticked.value) >> (8 * i));
    }
  }
}

std::optional<std::int64_t> SlotPlan::recordPosition(int n, int index) const {
  const FieldPlan& f = field(n);
  // Record indexes start at 0; a negative one has no position.
  if (!f.followsRecord || index < 0 || !f.address || !stride_) return std::nullopt;
  return recordPositionOf(*f.address, *stride_, index);
}

}  // namespace savepane
