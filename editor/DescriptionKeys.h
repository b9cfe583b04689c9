#pragma once
// Every key a payload can hold, written down once: the families with their
// key prefixes and slot counts, and each key's stored type, unit, default and
// meaning. The description reader builds its key names from this table (a
// name that is not in it does not compile), `check` matches stored names
// against it and `keys` prints it.
//
// A key name is the family prefix, the property and, for numbered families,
// the decimal slot number without leading zeros ("TextAddr12"). The record
// selector's items are numbered from 0 ("ComboItem0"). Stored names are lower
// case; matching ignores case.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "editor/FieldKind.h"

namespace savepane {

enum class KeyFamily { Window, Label, Button, Toggle, Field, Picture, Frame, Selector, FileIdentity, Checksum };

// How an author stores the value.
enum class KeyType { Text, Single, Picture, TextOrNumber };
enum class KeyUnit { None, Twips, Hex, Decimal };
// None: one key; Slot: numbered 1..slots; Item: numbered from 0 (the
// selector's items, up to its item count).
enum class KeyNumbering { None, Slot, Item };

inline constexpr int kLabelSlots = 60, kButtonSlots = 10, kToggleSlots = 30, kFieldSlots = 40, kPictureSlots = 5,
                     kFrameSlots = 5, kChecksumSlots = 8;

struct FamilyInfo {
  KeyFamily family;
  std::string_view prefix;    // "Label"; empty for the window's keys
  std::string_view word;      // how a person names one slot: "label"
  std::string_view heading;   // "Labels"
  int slotCount;              // numbered 1..slotCount; 0 for an unnumbered family
  std::string_view presence;  // the property whose non-empty text makes a slot present
  bool extension;             // read by savepane only; other runtimes ignore it
};

struct KeyInfo {
  KeyFamily family;
  std::string_view property;  // after the prefix: "Caption"
  KeyType type;
  KeyUnit unit;
  std::string_view fallback;  // what a missing key means
  std::string_view meaning;
  bool extension;
  KeyNumbering numbering = KeyNumbering::Slot;
};

inline constexpr std::array<FamilyInfo, 10> kKeyFamilies{{
    {KeyFamily::Window, "", "window", "Window", 0, "", false},
    {KeyFamily::Label, "Label", "label", "Labels", kLabelSlots, "Height", false},
    {KeyFamily::Button, "Command", "button", "Buttons", kButtonSlots, "Height", false},
    {KeyFamily::Toggle, "Check", "toggle", "Toggles", kToggleSlots, "Height", false},
    {KeyFamily::Field, "Text", "field", "Fields", kFieldSlots, "Height", false},
    {KeyFamily::Picture, "Pic", "picture", "Pictures", kPictureSlots, "Height", false},
    {KeyFamily::Frame, "Frame", "frame", "Frames", kFrameSlots, "Height", false},
    {KeyFamily::Selector, "Combo", "record selector", "Record selector", 0, "Width", false},
    {KeyFamily::FileIdentity, "File", "file identity", "File identity", 0, "", true},
    {KeyFamily::Checksum, "Sum", "checksum", "Checksums", kChecksumSlots, "Kind", true},
}};

namespace keys_detail {
using F = KeyFamily;
using T = KeyType;
using U = KeyUnit;
inline constexpr auto kNone = KeyNumbering::None;
}  // namespace keys_detail

// In reading order within each family.
inline constexpr auto kDescriptionKeys = [] {
  using namespace keys_detail;
  return std::to_array<KeyInfo>({
      {F::Window, "Caption", T::Text, U::None, "empty", "window title", false, kNone},
      {F::Window, "FormIco", T::Picture, U::None, "the built-in icon", "window icon", false, kNone},
      {F::Window, "FormWidth", T::Single, U::Twips, "0 (the smallest window)", "window width, frame included", false, kNone},
      {F::Window, "FormHeight", T::Single, U::Twips, "0 (the smallest window)", "window height, frame included", false, kNone},
      {F::Window, "GL", T::Text, U::None, "empty (no filter)", "open-dialog filter: descriptions and patterns between \"|\"", false, kNone},
      {F::Window, "TabOrder", T::Text, U::None, "fields, the record selector, toggles, then buttons, each in slot order",
       "controls in Tab order, between spaces: Text3, Check1, Combo, Command2; controls it leaves out follow in the default order",
       true, kNone},

      {F::Label, "Caption", T::Text, U::None, "empty", "label text", false},
      {F::Label, "Top", T::Text, U::Twips, "the template's", "top edge", false},
      {F::Label, "Left", T::Text, U::Twips, "the template's", "left edge", false},
      {F::Label, "Width", T::Text, U::Twips, "the template's", "width", false},
      {F::Label, "Height", T::Text, U::Twips, "none: no label", "height; a non-empty text makes the label present", false},
      {F::Label, "Link", T::Text, U::None, "empty (a plain label)", "target opened on click", false},

      {F::Button, "Caption", T::Text, U::None, "empty", "button text; \"&\" marks the access key", false},
      {F::Button, "Top", T::Text, U::Twips, "the template's", "top edge", false},
      {F::Button, "Left", T::Text, U::Twips, "the template's", "left edge", false},
      {F::Button, "Width", T::Text, U::Twips, "the template's", "width", false},
      {F::Button, "Height", T::Text, U::Twips, "none: no button", "height; a non-empty text makes the button present", false},
      {F::Button, "ChooseType", T::TextOrNumber, U::Decimal, "0", "0 opens a save file, 1 saves it", false},

      {F::Toggle, "Caption", T::Text, U::None, "empty", "check-box text", false},
      {F::Toggle, "Top", T::Text, U::Twips, "the template's", "top edge", false},
      {F::Toggle, "Left", T::Text, U::Twips, "the template's", "left edge", false},
      {F::Toggle, "Width", T::Text, U::Twips, "the template's", "width", false},
      {F::Toggle, "Height", T::Text, U::Twips, "none: no toggle", "height; a non-empty text makes the toggle present", false},
      {F::Toggle, "V", T::TextOrNumber, U::Decimal, "0", "value written while ticked (ignored with CheckBit)", false},
      {F::Toggle, "Addr", T::TextOrNumber, U::Hex, "none: nothing written", "offset in the save file", false},
      {F::Toggle, "T", T::TextOrNumber, U::Decimal, "0", "width: 0 = 1 byte, 1 = 2 bytes, 2 = 4 bytes", false},
      {F::Toggle, "Bit", T::Text, U::Decimal, "none: the toggle writes CheckV",
       "bit number within the width (little-endian): open shows it, ticking sets it, unticking clears it; set CheckV to the value of that bit alone for runtimes that ignore this key",
       true},

      {F::Field, "Top", T::Text, U::Twips, "the template's", "top edge", false},
      {F::Field, "Left", T::Text, U::Twips, "the template's", "left edge", false},
      {F::Field, "Width", T::Text, U::Twips, "the template's", "width", false},
      {F::Field, "Height", T::Text, U::Twips, "none: no field", "height; a non-empty text makes the field present", false},
      {F::Field, "Addr", T::TextOrNumber, U::Hex, "none: nothing read or written", "offset in the save file", false},
      {F::Field, "K", T::TextOrNumber, U::Decimal, "0", "1 follows the record selector, 0 stays fixed", false},
      {F::Field, "T", T::Text, U::Decimal, "none: nothing read or written",
       "width: 0 = 1 byte unsigned, 1 = 2 bytes signed, 2 = 4 bytes signed; with TextKind keep the closest width for runtimes that ignore it",
       false},
      {F::Field, "Kind", T::Text, U::None, "none: TextT decides",
       kFieldKindsDescribed,
       true},
      {F::Field, "Len", T::Text, U::Decimal, "none (required for kind text)", "bytes of a text field, NUL-padded on save", true},
      {F::Field, "Codepage", T::Text, U::Decimal, "65001", "code page of a text field: 936, 950, 932, 65001 or 1200", true},
      {F::Field, "Min", T::Text, U::Decimal, "the kind's smallest value", "smallest value saved", true},
      {F::Field, "Max", T::Text, U::Decimal, "the kind's largest value", "largest value saved", true},
      {F::Field, "Choices", T::Text, U::None, "none: an edit box",
       "named values shown in a drop-down list, between \"|\": 0=Warrior|1=Mage|0x10=Boss (numbers in the field's kind, decimal or 0x hexadecimal); a value without a name shows as its number",
       true},
      {F::Field, "ReadOnly", T::Text, U::Decimal, "0", "1 shows the value (selectable, copyable) and never writes it", true},

      {F::Picture, "Top", T::Text, U::Twips, "the template's", "top edge", false},
      {F::Picture, "Left", T::Text, U::Twips, "the template's", "left edge", false},
      {F::Picture, "Width", T::Text, U::Twips, "the template's", "width; a picture brings its own size", false},
      {F::Picture, "Height", T::Text, U::Twips, "none: no picture", "height; a non-empty text makes the picture present", false},
      {F::Picture, "Picture", T::Picture, U::None, "empty", "image shown", false},

      {F::Frame, "Top", T::Text, U::Twips, "the template's", "top edge", false},
      {F::Frame, "Left", T::Text, U::Twips, "the template's", "left edge", false},
      {F::Frame, "Width", T::Text, U::Twips, "the template's", "width", false},
      {F::Frame, "Height", T::Text, U::Twips, "none: no frame", "height; a non-empty text makes the frame present", false},

      {F::Selector, "Top", T::Text, U::Twips, "the template's", "top edge", false, kNone},
      {F::Selector, "Left", T::Text, U::Twips, "the template's", "left edge", false, kNone},
      {F::Selector, "Width", T::Text, U::Twips, "none: no selector", "width; a non-empty text makes the selector present", false, kNone},
      {F::Selector, "U", T::Text, U::Decimal, "none: no items", "number of items (records)", false, kNone},
      {F::Selector, "T", T::Text, U::Decimal, "none: record fields stay put", "record stride in bytes", false, kNone},
      {F::Selector, "Item", T::Text, U::None, "empty", "item texts, numbered from 0 to ComboU - 1", false, KeyNumbering::Item},
      {F::Selector, "NameAddr", T::Text, U::Hex, "none: the items are ComboItem texts",
       "offset of record 0's name within the save file; each record's name lies one stride further, read at open and after every save; an empty or unreadable name shows ComboItem",
       true, kNone},
      {F::Selector, "NameLen", T::Text, U::Decimal, "none: no names", "bytes of a record's name", true, kNone},
      {F::Selector, "NameCodepage", T::Text, U::Decimal, "65001", "code page of the names: 936, 950, 932, 65001 or 1200", true, kNone},

      {F::FileIdentity, "Magic", T::Text, U::Hex, "none: any file", "bytes the save file must hold, in file order (\"52504731\")", true, kNone},
      {F::FileIdentity, "MagicAddr", T::Text, U::Hex, "0", "offset of FileMagic", true, kNone},
      {F::FileIdentity, "MinSize", T::Text, U::Decimal, "none: any size", "smallest size of the save file in bytes", true, kNone},
      {F::FileIdentity, "Size", T::Text, U::Decimal, "none: any size", "exact size of the save file in bytes", true, kNone},

      {F::Checksum, "Kind", T::Text, U::None, "none: no checksum",
       "a checksum kind (see Checksum kinds: sum8, crc16ccitt, crc32, ...); recomputed on save after the fields and toggles, sums 1 to 8 in order",
       true},
      {F::Checksum, "From", T::Text, U::Hex, "0", "first byte covered", true},
      {F::Checksum, "To", T::Text, U::Hex, "none: no checksum", "end of the bytes covered (exclusive)", true},
      {F::Checksum, "Addr", T::Text, U::Hex, "none: no checksum", "where the result goes, in the kind's width", true},
      {F::Checksum, "Record", T::Text, U::Decimal, "0", "1 shifts range and place by the selected record's offset", true},
  });
}();

const FamilyInfo& familyInfo(KeyFamily family);

// The entry of the table. In a constant expression a property that is not
// in the table stops the build; descriptionKey always is one.
constexpr const KeyInfo* findDescriptionKey(KeyFamily family, std::string_view property) {
  for (const KeyInfo& k : kDescriptionKeys)
    if (k.family == family && k.property == property) return &k;
  throw "no such key in the description key table";
}
consteval const KeyInfo* descriptionKey(KeyFamily family, std::string_view property) {
  return findDescriptionKey(family, property);
}

// "TextAddr" + 12 -> "TextAddr12"; unnumbered keys ignore the number.
std::string keyName(const KeyInfo& key, int number = 0);
// "TextAddr", "ComboItem", "Caption": the name without a number.
std::string keyStem(const KeyInfo& key);

// A stored name (any case) the reader builds, with its number (0 for an
// unnumbered key). Numbers beyond a family's last slot still match; the
// caller decides what they mean.
struct KeyMatch {
  const KeyInfo* key = nullptr;
  long long number = 0;
};
std::optional<KeyMatch> matchKeyName(std::string_view name);

// The closest name the reader builds ("textadr3" -> "TextAddr3"), or nullopt
// when nothing is near.
std::optional<std::string> closestKeyName(std::string_view name);

// Edits (insert, delete, replace, swap of neighbours) from a to b, ignoring
// ASCII case: how near a mistyped name is to one that exists.
std::size_t nameDistance(std::string_view a, std::string_view b);

std::string_view keyTypeName(KeyType type);
std::string_view keyUnitName(KeyUnit unit);

}  // namespace savepane
