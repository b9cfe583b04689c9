#pragma once
// Each field's and toggle's rules, worked out once per description: the
// width or kind codec, the address, whether the field follows the records,
// its limits, a bit toggle's byte and mask, a value toggle's ticked bytes.
// Open, the record switch and every save use these instead of re-reading
// the description's texts, which costs more than the writes themselves.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "editor/EditorDescription.h"
#include "editor/FieldKind.h"
#include "editor/RecordNames.h"
#include "editor/SaveFileAccess.h"
#include "editor/ValueConversion.h"

namespace savepane {

struct FieldPlan {
  bool usable = false;              // a usable kind, or no kind and a width
  bool inUse = false;               // present and usable
  std::optional<FieldCodec> codec;  // a field with a usable kind
  FieldWidth width = FieldWidth::Byte;  // a field without a kind
  std::int64_t length = 0;          // bytes in the file when usable
  std::optional<std::int64_t> address;  // 0-based
  std::optional<std::int64_t> openPosition;  // 1-based, as openPosition()
  bool followsRecord = false;       // K is 1
  bool readOnly = false;            // TextReadOnly is 1: read and shown, never written
  std::optional<WideInteger> minimum, maximum;  // a field without a kind
};

// The plan of one field, present or not.
FieldPlan fieldPlanOf(const FieldSlot& field);

struct TogglePlan {
  bool present = false;
  bool bitToggle = false;
  // A bit toggle with a usable bit and address: its byte (1-based) and mask.
  std::optional<std::int64_t> bitByte;
  std::uint8_t mask = 0;
  // A value toggle: its width (none when no number), position and ticked value.
  std::optional<FieldWidth> width;
  std::optional<std::int64_t> position;
  Conversion ticked;
  std::vector<std::uint8_t> tickedBytes;  // little-endian, when ticked.value
};

class SlotPlan {
 public:
  explicit SlotPlan(const EditorDescription& description);

  const FieldPlan& field(int n) const { return fields_[static_cast<std::size_t>(n)]; }
  const TogglePlan& toggle(int n) const { return toggles_[static_cast<std::size_t>(n)]; }
  // As recordSwitchPosition() for the selector's stride.
  std::optional<std::int64_t> recordPosition(int n, int index) const;
  // The selector's names from the save, when it has usable ones.
  const std::optional<RecordNames>& recordNames() const { return recordNames_; }

 private:
  std::array<FieldPlan, EditorDescription::kFields + 1> fields_{};
  std::array<TogglePlan, EditorDescription::kToggles + 1> toggles_{};
  std::optional<double> stride_;
  std::optional<RecordNames> recordNames_;
};

}  // namespace savepane
