#pragma once
// A field's or toggle's text or value as the save would store it in one of
// the three widths: the rounded value, or why it cannot be stored. The save's
// check and the slots' plans both convert through here.
#include <cstdint>
#include <optional>
#include <string_view>

#include "editor/SaveFileAccess.h"
#include "runtime/core/RawValue.h"

namespace savepane {

enum class Refusal {
  None,
  Empty,
  NotANumber,
  OutOfRange,   // after the rounding the save applies
  NoPlace,      // the address (or the record stride) gives no position
  PastTheEnd,   // some byte lies beyond the end of the file
  DoesNotFit,   // no value of the field's kind, or outside its limits
};

struct Conversion {
  std::optional<std::int32_t> value;
  Refusal refusal = Refusal::None;
};
Conversion convertText(std::u16string_view text, FieldWidth width);
Conversion convertValue(const RawValue& value, FieldWidth width);

// Nothing but spaces and tabs (or nothing at all).
bool isBlankText(std::u16string_view text);

}  // namespace savepane
