/*
 * Turns structure text into the payload entries of the window it describes. parseStructure reads
 * the text, has the layout computed, then pushes name, hash and value entries through EntryWriter,
 * passing on the first error from either earlier step. Captions, addresses and values come from
 * the structure, boxes from the layout; find joins the two by role, group and item. Slot numbers
 * are running counts that go on across groups, so the tab order from writtenOrder and the loops
 * that write toggles and fields have to walk the groups in the same way.
 */
#include "tools/pack/StructureParser.h"

#include <cstdio>

#include "editor/DescriptionKeys.h"
#include "editor/EditorDescription.h"
#include "runtime/core/Convert.h"
#include "runtime/core/TwipsUnit.h"
#include "tools/pack/StructureLayout.h"
#include "tools/pack/StructureReader.h"

namespace savepane::pack {
namespace {

using F = KeyFamily;

// Upper-case hex without a prefix, so 26 gives "1A". The buffer holds the 16 digits a 64-bit value
// can need and the closing zero.
std::u16string hexText(std::int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
  return fromUtf8(buf);
}

std::u16string decimal(std::int64_t v) { return fromUtf8(std::to_string(v)); }
// "0=Warrior|1=Mage", values in decimal.
std::u16string choicesText(const std::vector<StructureField::Choice>& choices) {
  // Sign and magnitude are stored apart, so the minus sign is put back here: -1 named None and 2
  // named Elf give "-1=None|2=Elf". An empty list gives an empty text, which the caller avoids
  // writing at all.
  std::u16string out;
  for (const StructureField::Choice& c : choices) {
    if (!out.empty()) out += u'|';
    out += (c.value.negative ? u"-" : u"") + fromUtf8(std::to_string(c.value.magnitude)) + u"=" + c.name;
  }
  return out;
}
// The layout counts in pixels and the payload in twips, so box sends each side through here; the
// cast drops any fraction.
std::u16string twips(int pixels) { return decimal(static_cast<std::int64_t>(pixels * kTwipsPerPixel)); }

// Appends entries to a Description it refers to but does not own, so the Description has to
// outlive the writer. Entries keep the order of the calls, and the icon step in parseStructure
// counts on a put adding exactly one.
class EntryWriter {
 public:
  explicit EntryWriter(Description& d) : d_(d) {}

  void put(const KeyInfo* key, int number, RawValue value) {
    BagEntry e;
    // The name is put in lower case before it is hashed, so the stored hash belongs to the stored
    // spelling. Changing one without the other would leave an entry whose name and hash disagree.
    e.name = lowerName(fromUtf8(keyName(*key, number)));
    e.hash = nameHash(e.name);
    e.value = std::move(value);
    d_.entries.push_back(std::move(e));
  }
  void text(const KeyInfo* key, int number, std::u16string value) { put(key, number, RawValue::text(std::move(value))); }
  // With height false the Height entry is left out, which is how the record selector is written.
  void box(F family, int number, const PixelBox& b, bool height = true) {
    text(findDescriptionKey(family, "Top"), number, twips(b.top));
    text(findDescriptionKey(family, "Left"), number, twips(b.left));
    text(findDescriptionKey(family, "Width"), number, twips(b.width));
    if (height) text(findDescriptionKey(family, "Height"), number, twips(b.height));
  }

 private:
  Description& d_;
};

// The pointer leads into l.controls and lasts as long as that vector is unchanged. Callers use the
// result without a null test, so the layout must hold a control for each toggle, field and
// selector of the structure.
const PlacedControl* find(const StructureLayout& l, ControlRole role, int group, int item) {
  for (const PlacedControl& c : l.controls)
    if (c.role == role && c.group == group && c.item == item) return &c;
  return nullptr;
}

// Tab goes as the file is written: group by group the selector, the fields,
// the flags and toggles; the buttons last. Slots are numbered in the same
// order as below.
std::vector<TabStop> writtenOrder(const Structure& s) {
  std::vector<TabStop> order;
  // These counts run on from group to group. A group with two fields and a toggle, followed by one
  // with a single field, gives Field 1, Field 2, Toggle 1, Field 3, then the two buttons.
  int field = 0, toggle = 0;
  for (const StructureGroup& g : s.groups) {
    if (g.records) order.push_back({F::Selector, 0});
    for (std::size_t i = 0; i < g.fields.size(); ++i) order.push_back({F::Field, ++field});
    for (std::size_t i = 0; i < g.toggles.size(); ++i) order.push_back({F::Toggle, ++toggle});
  }
  order.push_back({F::Button, 1});
  order.push_back({F::Button, 2});
  return order;
}

}  // namespace

bool isStructureFileName(std::string_view name) {
  // Names under five characters have to leave here: size() - 5 is unsigned and would wrap to a
  // huge start, on which substr throws.
  if (name.size() < 5) return false;
  std::string ext(name.substr(name.size() - 5));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return ext == ".toml";
}

std::variant<Description, ParseError> parseStructure(std::string_view text, const std::string& fileName,
                                                     const PictureLoader& pictures, SlotNames* names) {
  // read and laid stay alive to the end of the function because s and l are references into them;
  // returning or moving either early would leave those dangling.
  auto read = readStructure(text, fileName);
  if (auto* e = std::get_if<ParseError>(&read)) return *e;
  const Structure& s = std::get<Structure>(read);
  auto laid = layOut(s, fileName);
  if (auto* e = std::get_if<ParseError>(&laid)) return *e;
  const StructureLayout& l = std::get<StructureLayout>(laid);

  Description d;
  EntryWriter w(d);
  // The window, in the order the exact form writes it.
  w.text(descriptionKey(F::Window, "Caption"), 0, s.caption);
  if (!s.icon.empty()) {
    const auto fail = [&](std::string message) {
      return ParseError{fileName, s.iconSpot.line, s.iconSpot.column, std::move(message)};
    };
    // The loader has four outcomes: nothing (no readable file), a refusal with its reason, a
    // PictureFile, or the bytes themselves. The first two become an error at the line and column
    // where the icon was named.
    auto source = pictures(s.icon);
    if (!source) return fail("icon file \"" + s.icon + "\" is missing or cannot be read: put it beside this file");
    if (auto* refused = std::get_if<PictureRefusal>(&*source)) return fail("icon file \"" + s.icon + "\": " + refused->reason);
    if (auto* file = std::get_if<PictureFile>(&*source)) {
      // pictureFiles is keyed by the position of the entry it belongs to. entries.size() is that
      // position only until the put below, so this line must come first; with one entry written so
      // far, the key is 1 and the icon entry lands at index 1.
      d.pictureFiles[d.entries.size()] = std::move(*file);
      w.put(descriptionKey(F::Window, "FormIco"), 0, RawValue::picture(Picture{}));
    } else {
      w.put(descriptionKey(F::Window, "FormIco"), 0, RawValue::picture(Picture{std::get<std::vector<std::uint8_t>>(*source)}));
    }
  }
  w.put(descriptionKey(F::Window, "FormWidth"), 0, RawValue::single(static_cast<float>(l.outerWidth * kTwipsPerPixel)));
  w.put(descriptionKey(F::Window, "FormHeight"), 0, RawValue::single(static_cast<float>(l.outerHeight * kTwipsPerPixel)));
  if (!s.filter.empty()) w.text(descriptionKey(F::Window, "GL"), 0, s.filter);
  // With fieldsFirst the entry is left out altogether, and a window without a TabOrder tabs fields
  // first.
  if (!s.fieldsFirst) w.text(descriptionKey(F::Window, "TabOrder"), 0, tabOrderText(writtenOrder(s)));

  if (names && (!s.magic.empty() || !s.size.empty() || !s.minimumSize.empty())) (*names)["file identity"] = "[identity]";
  if (!s.magic.empty()) {
    w.text(descriptionKey(F::FileIdentity, "Magic"), 0, s.magic);
    // A magic without an address is written with "0", the start of the file, so the two entries
    // appear together.
    w.text(descriptionKey(F::FileIdentity, "MagicAddr"), 0, s.magicAt.empty() ? u"0" : s.magicAt);
  }
  if (!s.size.empty()) w.text(descriptionKey(F::FileIdentity, "Size"), 0, s.size);
  if (!s.minimumSize.empty()) w.text(descriptionKey(F::FileIdentity, "MinSize"), 0, s.minimumSize);

  // Labels in the order the layout made them: titles, the selector's, the
  // fields', the link.
  int label = 0;
  // Only the five label roles advance the number, so frames, fields or buttons standing between
  // them leave no gaps in the label slots.
  for (const PlacedControl& c : l.controls) {
    if (c.role != ControlRole::Title && c.role != ControlRole::FieldLabel && c.role != ControlRole::SelectorLabel &&
        c.role != ControlRole::Link && c.role != ControlRole::FreeLabel)
      continue;
    ++label;
    w.text(descriptionKey(F::Label, "Caption"), label, c.text);
    w.box(F::Label, label, c.box);
    // The link's target is not in the control, so it is taken from s.link, which must be set
    // whenever the layout makes a Link control. For a free label, item is the index into s.labels.
    if (c.role == ControlRole::Link) w.text(descriptionKey(F::Label, "Link"), label, s.link->target);
    if (c.role == ControlRole::FreeLabel && !s.labels[static_cast<std::size_t>(c.item)].link.empty())
      w.text(descriptionKey(F::Label, "Link"), label, s.labels[static_cast<std::size_t>(c.item)].link);
  }

  int button = 0;
  for (const PlacedControl& c : l.controls) {
    if (c.role != ControlRole::OpenButton && c.role != ControlRole::SaveButton) continue;
    ++button;
    w.text(descriptionKey(F::Button, "Caption"), button, c.text);
    w.box(F::Button, button, c.box);
    w.text(descriptionKey(F::Button, "ChooseType"), button, c.role == ControlRole::OpenButton ? u"0" : u"1");
  }

  // Toggles are walked through the structure, not the layout, so that the numbers agree with
  // writtenOrder; find then fetches the box by group and index.
  int toggle = 0;
  for (std::size_t g = 0; g < s.groups.size(); ++g)
    for (std::size_t i = 0; i < s.groups[g].toggles.size(); ++i) {
      const StructureToggle& t = s.groups[g].toggles[i];
      ++toggle;
      if (names)
        (*names)["toggle " + std::to_string(toggle)] =
            std::string(t.bit ? "flag" : "toggle") + " \"" + toUtf8(t.label) + "\" (line " + std::to_string(t.spot.line) + ")";
      w.text(descriptionKey(F::Toggle, "Caption"), toggle, t.label);
      w.box(F::Toggle, toggle, find(l, ControlRole::Toggle, static_cast<int>(g), static_cast<int>(i))->box);
      // V is decimal but Addr is hex, and T is a code for the width, not the width itself: a
      // two-byte toggle at 26 with value 10 gets V "10", Addr "1A" and T "1".
      w.text(descriptionKey(F::Toggle, "V"), toggle, decimal(t.value));
      w.text(descriptionKey(F::Toggle, "Addr"), toggle, hexText(t.at));
      w.text(descriptionKey(F::Toggle, "T"), toggle, t.width == 1 ? u"0" : t.width == 2 ? u"1" : u"2");
      if (t.bit) w.text(descriptionKey(F::Toggle, "Bit"), toggle, decimal(*t.bit));
    }

  int field = 0;
  for (std::size_t g = 0; g < s.groups.size(); ++g)
    for (std::size_t i = 0; i < s.groups[g].fields.size(); ++i) {
      const StructureField& f = s.groups[g].fields[i];
      ++field;
      if (names)
        (*names)["field " + std::to_string(field)] =
            "field \"" + toUtf8(f.label) + "\" (line " + std::to_string(f.spot.line) + ")";
      w.box(F::Field, field, find(l, ControlRole::Field, static_cast<int>(g), static_cast<int>(i))->box);
      w.text(descriptionKey(F::Field, "Addr"), field, hexText(f.at));
      // K "1" marks a field of a group with records as one that moves with the selector; "0" keeps
      // it at its address whatever record is chosen.
      w.text(descriptionKey(F::Field, "K"), field, s.groups[g].records ? u"1" : u"0");
      w.text(descriptionKey(F::Field, "T"), field, closestWidthType(f.kind));
      w.text(descriptionKey(F::Field, "Kind"), field, f.kindName);
      if (f.kind == FieldKind::Text) {
        w.text(descriptionKey(F::Field, "Len"), field, decimal(f.length));
        // A code page of 0 means none was given, and the entry is left out.
        if (f.codePage) w.text(descriptionKey(F::Field, "Codepage"), field, decimal(f.codePage));
      }
      if (!f.minimum.empty()) w.text(descriptionKey(F::Field, "Min"), field, f.minimum);
      if (!f.maximum.empty()) w.text(descriptionKey(F::Field, "Max"), field, f.maximum);
      if (!f.choices.empty()) w.text(descriptionKey(F::Field, "Choices"), field, choicesText(f.choices));
      if (f.readOnly) w.text(descriptionKey(F::Field, "ReadOnly"), field, u"1");
    }

  // Group frames and free frames share one run of numbers, in layout order.
  int frame = 0;
  for (const PlacedControl& c : l.controls)
    if (c.role == ControlRole::Frame || c.role == ControlRole::FreeFrame) w.box(F::Frame, ++frame, c.box);

  for (std::size_t n = 0; n < s.checksums.size(); ++n) {
    const StructureChecksum& c = s.checksums[n];
    // Checksum slots count from 1 while the vector counts from 0.
    const int number = static_cast<int>(n) + 1;
    if (names) (*names)["checksum " + std::to_string(number)] = "the [[checksum]] of line " + std::to_string(c.spot.line);
    w.text(descriptionKey(F::Checksum, "Kind"), number, fromUtf8(std::string(checksumKindName(c.kind))));
    w.text(descriptionKey(F::Checksum, "From"), number, hexText(c.from));
    w.text(descriptionKey(F::Checksum, "To"), number, hexText(c.to));
    w.text(descriptionKey(F::Checksum, "Addr"), number, hexText(c.at));
    if (c.perRecord) w.text(descriptionKey(F::Checksum, "Record"), number, u"1");
  }

  for (std::size_t g = 0; g < s.groups.size(); ++g) {
    if (!s.groups[g].records) continue;
    const StructureRecords& r = *s.groups[g].records;
    if (names) (*names)["record selector"] = "the records of line " + std::to_string(r.spot.line);
    // The selector has number 0 in its keys, as there is a single selector slot, and -1 as its
    // item in the layout. Its entries for names, in contrast, use the number as the index of the
    // name, from 0.
    w.box(F::Selector, 0, find(l, ControlRole::Selector, static_cast<int>(g), -1)->box, false);
    w.text(descriptionKey(F::Selector, "U"), 0, decimal(r.count));
    w.text(descriptionKey(F::Selector, "T"), 0, decimal(r.stride));
    for (std::size_t i = 0; i < r.names.size(); ++i)
      w.text(descriptionKey(F::Selector, "Item"), static_cast<int>(i), r.names[i]);
    if (r.namesFrom) {
      // The names' address is relative to a record, so the start of the records is added: records
      // at hex 100 with names at 4 give "104". Field addresses above are written as they stand,
      // with nothing added.
      w.text(descriptionKey(F::Selector, "NameAddr"), 0, hexText(r.at + r.namesFrom->at));
      w.text(descriptionKey(F::Selector, "NameLen"), 0, decimal(r.namesFrom->length));
      if (r.namesFrom->codePage) w.text(descriptionKey(F::Selector, "NameCodepage"), 0, decimal(r.namesFrom->codePage));
    }
  }
  return d;
}

}  // namespace savepane::pack
