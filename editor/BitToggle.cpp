/*
 * Turns a toggle's text fields into a bit number and reads that bit from the file. For a bit
 * toggle, bitNumber decides both the number and whether toggleBitProblem reports anything, so the
 * two cannot disagree.
 */
#include "editor/BitToggle.h"

#include "editor/EditorDescription.h"
#include "editor/FieldKind.h"
#include "editor/SaveFileAccess.h"
#include "runtime/core/Convert.h"

namespace savepane {
namespace {

std::optional<FieldWidth> widthOf(const ToggleSlot& t) {
  return t.widthType.isEmpty() ? std::optional<FieldWidth>(FieldWidth::Byte) : fieldWidthForType(t.widthType);
}

std::optional<int> bitNumber(const ToggleSlot& t) {
  const auto w = widthOf(t);
  const auto n = parseWideInteger(t.bit);
  if (!w || !n || n->negative) return std::nullopt;
  // Besides spaces, digits alone pass here, whatever other notations parseWideInteger accepts.
  for (char16_t c : t.bit)
    if (c != u' ' && (c < u'0' || c > u'9')) return std::nullopt;
  // The width counts bytes: with two of them bit 15 passes and 16 does not.
  if (n->magnitude >= 8u * static_cast<unsigned>(*w)) return std::nullopt;
  return static_cast<int>(n->magnitude);
}

}  // namespace

bool isBitToggle(const ToggleSlot& toggle) { return !toggle.bit.empty(); }

std::optional<int> toggleBit(const ToggleSlot& toggle) {
  if (!isBitToggle(toggle)) return std::nullopt;
  return bitNumber(toggle);
}

std::string toggleBitProblem(const ToggleSlot& toggle) {
  if (!isBitToggle(toggle) || bitNumber(toggle)) return {};
  const auto w = widthOf(toggle);
  if (!w) return "a bit toggle needs a width of 0, 1 or 2";
  return "bit \"" + toUtf8(toggle.bit) + "\" is not a whole number from 0 to " +
         std::to_string(8 * static_cast<int>(*w) - 1);
}

std::optional<int> readToggleBit(SaveFileAccess& file, const ToggleSlot& toggle) {
  const auto bit = toggleBit(toggle);
  const auto pos = togglePosition(toggle);
  if (!bit || !pos) return std::nullopt;
  std::uint8_t byte = 0;
  // Low bytes come first, so bit 11 is bit 3 of the byte after the toggle's position.
  if (!file.readBytes(*pos + *bit / 8, std::span<std::uint8_t>(&byte, 1))) return std::nullopt;
  return (byte >> (*bit % 8)) & 1;
}

}  // namespace savepane
