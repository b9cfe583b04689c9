#pragma once
// What a save will write, worked out before the first byte goes to the file:
// every present field's text and every ticked toggle's value converted to
// the bytes of its width or kind, each bit toggle's bit, with the position
// they go to. A slot that cannot be stored is
// listed with the reason, so the user can be told before anything happens.
// Also the marks a field shows while its text cannot be stored, and the
// names slots go by in messages.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/Checksum.h"
#include "editor/FieldKind.h"
#include "editor/SaveFileAccess.h"
#include "editor/ValueBytes.h"
#include "editor/ValueConversion.h"
#include "editor/WindowState.h"

namespace savepane {

struct EditorDescription;
struct FieldPlan;
class SlotPlan;

enum class SlotKind { Field, Toggle, Checksum };
enum class SaveScope { Fields, Toggles, Checksums, FieldsThenToggles };

// The mark for a field holding `text`: none while it can be stored.
FieldMark valueMark(std::u16string_view text, const FieldSlot& field);
// The same with the field's plan worked out already (as each keystroke has it).
FieldMark valueMark(std::u16string_view text, const FieldPlan& plan, const FieldSlot& field);
// "a whole number from 0 to 255"
std::u16string rangeText(FieldWidth width);
// What field n can hold, as the user is told it: its width's range within
// its TextMin/TextMax limits, or its kind's values.
std::u16string canHoldText(const FieldSlot& field);

struct SlotWrite {
  SlotKind kind;
  int number;
  std::int64_t position;  // 1-based
  ValueBytes bytes;  // in file order
  // Non-zero for a bit toggle: only these bits of bytes[0] are written, the
  // others stay as the file has them.
  std::uint8_t bitMask = 0;
  // A kind field whose bytes already show `text` is left alone, so that an
  // unchanged text keeps whatever follows its NUL.
  std::optional<FieldCodec> codec{};
  // A field's text as the save converted it: what a written field then
  // counts as saved.
  std::u16string text{};
};

struct RefusedSlot {
  SlotKind kind;
  int number;
  std::u16string text;  // the field's text, or the toggle's value as text
  Refusal refusal;
  std::u16string canHold;  // "a whole number from 0 to 255"
  std::optional<std::int64_t> position;
};

struct SaveCheck {
  std::vector<SlotWrite> writes;  // fields by number, then toggles by number
  std::vector<RefusedSlot> refused;
};

// Where a field's text came from: the position its last read tried (none
// when the address gives none), so that the save writes it back exactly
// there, and whether that read failed with nobody typing into it since.
struct FieldOrigin {
  bool read = false;  // never read: its text did not come from the file
  std::optional<std::int64_t> position;
  bool unread = false;
  // Read, but its bytes are no value of the field's kind: they stay as they
  // are until the user types into it.
  bool kept = false;
};

// `origins[n]` is field n's origin; a field never read, or unread or kept
// and not typed into, has nothing to save and is left out silently. `fileSize`
// bounds every write.
// `plan` is the description's own SlotPlan.
SaveCheck checkSave(const EditorDescription& description, const SlotPlan& plan, const WindowState& window,
                    SaveScope scope, std::span<const FieldOrigin> origins, std::int64_t fileSize);

// A checksum that a file of `fileSize` bytes cannot keep: the bytes it covers
// or the place of its result run past the end. Writing the values and then
// finding that out would leave them with a stale sum, so the save refuses
// before the first byte.
enum class ChecksumOverrun { Range, Place };
struct OutsideChecksum {
  int number;
  ChecksumPlan plan;
  ChecksumOverrun overrun;  // the place when both do
};
std::vector<OutsideChecksum> checksumsOutside(std::span<const NumberedChecksum> sums, std::int64_t fileSize);

// How messages name a slot: a field by the caption of the label nearest to
// it on the window when one is close, a toggle by its own caption, and
// either by its offset in the file (hexadecimal, as the payload writes
// addresses) when it has no such caption.
std::u16string slotName(const EditorDescription& description, SlotKind kind, int number,
                        std::optional<std::int64_t> position);
// "6C2AC" for position 0x6C2AD.
std::u16string offsetText(std::int64_t position);

}  // namespace savepane
