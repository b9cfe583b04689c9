#pragma once
// The editor description: everything a payload says about one finished editor,
// read once at start-up from the property-bag store by fixed key names.
//
// How to use it:
//   - buildEditorDescription(bag) reads every key and returns the whole
//     description.
//   - buildEditorDescription(bag, listener) does the same and hands each part
//     to the listener the moment it has been read: the window settings first,
//     then every *present* slot family by family (labels 1..60, buttons 1..10,
//     toggles 1..30, fields 1..40, pictures 1..5, frames 1..5, ascending
//     numbers), last the record selector (also when it is absent, so the
//     listener knows reading has ended). The window creates each control in
//     the listener, so controls come into being in reading order.
//
// The description is a plain value. Slot arrays are indexed by slot number;
// element 0 stands for the window's hidden template control and is never
// present. A slot is present when its height text is non-empty ("0" counts);
// a present slot's missing keys read as empty text, 0 or an empty picture.
// A key that does not convert (a picture where text is expected) leaves just
// that property at its default. Values the actions compute with (chooseType,
// tickedValue, address, widthType, recordFactor) stay raw values, which compare with numbers numerically.
//
// The key names, families and slot counts come from DescriptionKeys.h. Keys
// that other runtimes do not read (field kinds, bit toggles, checksums, the
// file identity) are held as the texts read; FieldKind, BitToggle, Checksum
// and FileIdentity give them meaning.
#include <array>
#include <string>
#include <vector>

#include "editor/DescriptionKeys.h"
#include "runtime/core/RawValue.h"

namespace savepane {

class PropertyBagContents;

struct WindowSettings {
  std::u16string caption;
  savepane::Picture icon;  // "FormIco"; possibly empty
  float formWidth = 0;     // twips
  float formHeight = 0;    // twips
  std::u16string filter;   // "GL": descriptions and patterns separated by "|"
  std::u16string tabOrder;  // "TabOrder": empty for the default order (tabStops reads it)
};

// One control named in a Tab order: a field, toggle or button slot, or the
// record selector (number 0).
struct TabStop {
  KeyFamily family = KeyFamily::Field;
  int number = 0;
  bool operator==(const TabStop&) const = default;
};
// The stops of a TabOrder text in its order. A name that is no control's
// ("Text41", "Label2", "Combo1"), or one named again, is left out and
// counted in `unknown`.
struct TabStops {
  std::vector<TabStop> stops;
  std::vector<std::u16string> unknown;
};
TabStops tabStops(std::u16string_view text);
// The text naming `stops`, as tabStops reads it back.
std::u16string tabOrderText(const std::vector<TabStop>& stops);

// Positions and sizes stay the texts read; the window converts them to twips.
// A position, size, count, stride or width type stored as any numeric kind
// reads as a text of the same number, one of another kind (Null, an error, an
// object) as its type name, a text that is no number.
struct LabelSlot {
  bool present = false;
  std::u16string caption, top, left, width, height;
  std::u16string link;  // empty for a plain label
};

struct ButtonSlot {
  bool present = false;
  std::u16string caption, top, left, width, height;
  RawValue chooseType;  // 0 opens, 1 saves; a missing entry is empty, which counts as 0
};

struct ToggleSlot {
  bool present = false;
  std::u16string caption, top, left, width, height;
  RawValue tickedValue;  // value written while ticked (decimal)
  RawValue address;     // hexadecimal offset
  RawValue widthType;   // 0, 1, 2: 1, 2 or 4 bytes; missing counts as 0
  std::u16string bit;   // "CheckBit": bit number; empty for a toggle that writes tickedValue
};

struct FieldSlot {
  bool present = false;
  std::u16string top, left, width, height;
  RawValue address;        // hexadecimal offset
  RawValue recordFactor;   // 1 follows the record selector, 0 fixed; missing counts as 0
  std::u16string widthType;  // "0", "1", "2": 1, 2 or 4 bytes
  // Empty when absent: the kind ("u16be"), the bytes and code page of a
  // text, the smallest and largest value saved.
  std::u16string kind, textLength, codePage, minimum, maximum;
  // "TextChoices": named values ("0=Warrior|1=Mage"); empty for an edit box.
  std::u16string choices;
  std::u16string readOnly;  // "TextReadOnly": "1" shows the value and never writes it
};

struct PictureSlot {
  bool present = false;
  std::u16string top, left, width, height;
  savepane::Picture picture;
};

struct FrameSlot {
  bool present = false;
  std::u16string top, left, width, height;
};

struct RecordSelector {
  // More items than this are not read: a payload claiming a billion records
  // must not exhaust memory building empty items.
  static constexpr int kMaxItems = 65536;

  bool present = false;
  std::u16string top, left, width;
  std::u16string itemCount;
  std::u16string stride;  // record stride in bytes (decimal)
  std::vector<std::u16string> items;  // NUL code units kept as stored
  // Records named from their own bytes: record 0's name offset (hex), its
  // length and code page; empty when the items are the fixed texts alone.
  std::u16string nameAddress, nameLength, nameCodePage;
};

// A checksum recomputed on save; present when its kind text is non-empty.
struct ChecksumSlot {
  bool present = false;
  std::u16string kind, from, to, address, perRecord;
};

// What a save file must be like to be opened; all empty accepts any file.
struct FileIdentity {
  std::u16string magic, magicAddress, minimumSize, size;
  bool declared() const { return !magic.empty() || !minimumSize.empty() || !size.empty(); }
};

struct EditorDescription {
  static constexpr int kLabels = kLabelSlots, kButtons = kButtonSlots, kToggles = kToggleSlots,
                       kFields = kFieldSlots, kPictures = kPictureSlots, kFrames = kFrameSlots,
                       kChecksums = kChecksumSlots;

  WindowSettings window;
  std::array<LabelSlot, kLabels + 1> labels{};
  std::array<ButtonSlot, kButtons + 1> buttons{};
  std::array<ToggleSlot, kToggles + 1> toggles{};
  std::array<FieldSlot, kFields + 1> fields{};
  std::array<PictureSlot, kPictures + 1> pictures{};
  std::array<FrameSlot, kFrames + 1> frames{};
  RecordSelector selector;
  FileIdentity identity;
  std::array<ChecksumSlot, kChecksums + 1> checksums{};
};

// Receives the parts of the description as they are read. Every hook does
// nothing by default.
class DescriptionListener {
 public:
  virtual ~DescriptionListener() = default;
  virtual void windowRead(const WindowSettings&) {}
  virtual void labelRead(int /*number*/, const LabelSlot&) {}
  virtual void buttonRead(int /*number*/, const ButtonSlot&) {}
  virtual void toggleRead(int /*number*/, const ToggleSlot&) {}
  virtual void fieldRead(int /*number*/, const FieldSlot&) {}
  virtual void pictureRead(int /*number*/, const PictureSlot&) {}
  virtual void frameRead(int /*number*/, const FrameSlot&) {}
  virtual void selectorRead(const RecordSelector&) {}
};

EditorDescription buildEditorDescription(const PropertyBagContents& bag);
EditorDescription buildEditorDescription(const PropertyBagContents& bag, DescriptionListener& listener);

}  // namespace savepane
