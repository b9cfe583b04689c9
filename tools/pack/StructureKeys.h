/*
 * Holds the structure form's vocabulary as two compile-time arrays, one row for each table and one
 * for each key, with functions that search them. A key is identified by its table and name
 * together, since names such as at, label and place recur in several tables. Each key row can also
 * point at the payload key it ends up in, found through descriptionKey while compiling. Rules
 * between keys, such as one standing instead of another or being needed only with a certain kind,
 * are told here in the meaning text alone.
 */
#pragma once
// Every key of the structure form (the TOML description savepane-pack lays
// out itself), written down once: the table it sits in, the kind of value it
// takes, what it means and the payload key it becomes. The structure reader
// accepts exactly these keys (and suggests the nearest for any other), `keys`
// and the README print them. Field and checksum kinds are not repeated here:
// FieldKind and Checksum name them.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "editor/DescriptionKeys.h"

namespace savepane::pack {

// Where a key is written: at the top of the file, in one of its tables or in
// an item of one of its arrays.
enum class StructureTable { Top, Button, Link, Identity, Group, Records, NamesFrom, Field, Flag, Toggle, Checksum, Label, Frame, Place };

// What a key's value is.
enum class StructureValue {
  // Also used for words from a fixed set, such as kind and tab_order; the set itself is not part
  // of the row.
  Text,           // "..."
  Integer,        // 42, 0x1FE
  // Taken by a field's min and max alone; StructureField keeps both as decimal texts, which have
  // no 64-bit limit.
  Number,         // an integer, a float, or a text of a number beyond 64-bit TOML integers
  // Taken by framed, readonly and per_record, each of them optional.
  Boolean,        // true or false
  // The keys inside usually have rows of their own. choices is different, as its keys are the
  // field's values, such as 0x10 = "Boss".
  Table,          // { ... }
  // One row describes the array, and the keys of its items sit under their own table: those of
  // fields under Field, those of flags under Flag.
  Tables,         // [ { ... }, ... ] or [[name]]
  // Taken by the names key of records alone, one text for each record.
  Texts,          // [ "...", ... ]
  // For open and save: a plain text is the caption alone, while the table form, with its keys
  // under Button, can add a place.
  TextOrTable,    // "..." or { ... }
};

// One row of kStructureKeys. It is a plain aggregate, so the initialisers in that array depend on
// the order of these members. The views point at string literals, which live as long as the
// program, so rows can be handed out by pointer.
struct StructureKey {
  StructureTable table;
  // Compared exactly, so case matters. It must be unique within its table, because
  // findStructureKey returns the first match.
  std::string_view name;
  StructureValue value;
  // True only when the key is needed in any case. A text field's length is false here, although
  // its meaning demands it for kind text, since the other kinds go without.
  bool required;
  // Printed in both forms of the reference. The Markdown form escapes "|", so that character may
  // stand here as it is.
  std::string_view meaning;
  // Several keys may share one: magic and magic_hex both fill Magic, as they are two spellings of
  // the same bytes. The four place keys name those of a field, though a place may also sit on a
  // button, frame or label. The identity row has null, and the keys inside that table name their
  // own.
  const KeyInfo* payload;  // the payload key it fills; null for layout-only keys
};

// One row of kStructureTables, joined to the key rows by the table value.
struct StructureTableInfo {
  StructureTable table;
  // Shows how the table is written in the file, and heads its keys in the reference.
  std::string_view heading;  // "[[group]]", "field (in fields = [...])"
  // Carries its article where it needs one, so that a message can use it unchanged.
  std::string_view word;     // how a message names one: "a field"
};

// One row for each StructureTable value. The reference prints the tables in this order, and
// structureTableInfo falls back to the first row, so Top has to stay in front. The count is
// written out: were a row removed and 14 kept, the last element would be zero-filled, which reads
// as a second Top with an empty heading, and the reference would list the top keys twice.
inline constexpr std::array<StructureTableInfo, 14> kStructureTables{{
    {StructureTable::Top, "top of the file", "the top of the file"},
    {StructureTable::Button, "open, save (as a table)", "a button"},
    {StructureTable::Link, "link = { ... }", "the link"},
    {StructureTable::Identity, "[identity]", "[identity]"},
    {StructureTable::Group, "[[group]]", "a group"},
    {StructureTable::Records, "records = { ... } (in a group)", "records"},
    {StructureTable::NamesFrom, "names_from = { ... } (in records)", "names_from"},
    {StructureTable::Field, "fields = [ { ... } ] (in a group)", "a field"},
    {StructureTable::Flag, "flags = [ { ... } ] (in a group)", "a flag"},
    {StructureTable::Toggle, "toggles = [ { ... } ] (in a group)", "a toggle"},
    {StructureTable::Checksum, "[[checksum]]", "a checksum"},
    {StructureTable::Label, "[[label]]", "a label"},
    {StructureTable::Frame, "[[frame]]", "a frame"},
    {StructureTable::Place, "place = { ... } (on a field, flag, toggle, group, records, button, label, frame or the link); window = { ... }", "a place"},
}};

namespace structure_detail {
using S = StructureTable;
using V = StructureValue;
using F = KeyFamily;
}  // namespace structure_detail

// Built by a lambda called on the spot, which keeps the short names S, V and F out of the
// surrounding namespace. Being constexpr, the whole array is computed while compiling, so each
// descriptionKey call must work in a constant expression, and its result must be null or point at
// an object of static storage.
inline constexpr auto kStructureKeys = [] {
  using namespace structure_detail;
  // to_array counts the rows itself, so the array grows with a new row alone. A row belongs to a
  // table through its first member; the blank lines merely help the eye. Order within a table
  // matters twice: the reference prints in it, and closestStructureKey keeps the earlier of two
  // equally near names.
  return std::to_array<StructureKey>({
      {S::Top, "caption", V::Text, true, "window title", descriptionKey(F::Window, "Caption")},
      {S::Top, "filter", V::Text, false, "open-dialog filter: descriptions and patterns between \"|\"", descriptionKey(F::Window, "GL")},
      {S::Top, "icon", V::Text, false, "window icon: a picture file beside this one", descriptionKey(F::Window, "FormIco")},
      {S::Top, "open", V::TextOrTable, false, "the open button's caption (default OPEN), or { caption, place }", descriptionKey(F::Button, "Caption")},
      {S::Top, "save", V::TextOrTable, false, "the save button's caption (default SAVE), or { caption, place }", descriptionKey(F::Button, "Caption")},
      {S::Top, "link", V::Table, false, "a linked label under the buttons: { text, target }", descriptionKey(F::Label, "Link")},
      {S::Top, "identity", V::Table, false, "[identity]: only this game's saves open", nullptr},
      {S::Top, "group", V::Tables, true, "[[group]]: a framed column; groups stand side by side in the order written", descriptionKey(F::Frame, "Height")},
      {S::Top, "checksum", V::Tables, false, "[[checksum]]: recomputed on every save, in the order written", descriptionKey(F::Checksum, "Kind")},
      {S::Top, "window", V::Table, false, "{ width, height }: the outer size in pixels instead of the automatic one", descriptionKey(F::Window, "FormWidth")},
      {S::Top, "label", V::Tables, false, "[[label]]: a label of no field, placed by hand", descriptionKey(F::Label, "Caption")},
      {S::Top, "frame", V::Tables, false, "[[frame]]: a frame of no group, placed by hand", descriptionKey(F::Frame, "Height")},
      {S::Top, "tab_order", V::Text, false, "\"written\" (the default): Tab runs as the file is written; \"fields first\": every field, the record selector, the flags and toggles, then the buttons", descriptionKey(F::Window, "TabOrder")},

      {S::Button, "caption", V::Text, true, "button text; \"&\" marks the access key", descriptionKey(F::Button, "Caption")},
      {S::Button, "place", V::Table, false, "where the button stands instead of its automatic place", descriptionKey(F::Button, "Left")},

      {S::Link, "text", V::Text, true, "the label's text", descriptionKey(F::Label, "Caption")},
      {S::Link, "target", V::Text, true, "what a click opens (an address or a file)", descriptionKey(F::Label, "Link")},
      {S::Link, "place", V::Table, false, "where the link stands instead of its automatic place", descriptionKey(F::Label, "Left")},

      {S::Identity, "magic", V::Text, false, "bytes the save must hold, written as text (\"IHTS\")", descriptionKey(F::FileIdentity, "Magic")},
      {S::Identity, "magic_hex", V::Text, false, "the same bytes in hexadecimal (\"49485453\"), instead of magic", descriptionKey(F::FileIdentity, "Magic")},
      {S::Identity, "at", V::Integer, false, "offset of the magic (default 0)", descriptionKey(F::FileIdentity, "MagicAddr")},
      {S::Identity, "size", V::Integer, false, "exact size of the save in bytes", descriptionKey(F::FileIdentity, "Size")},
      {S::Identity, "min_size", V::Integer, false, "smallest size of the save in bytes, instead of size", descriptionKey(F::FileIdentity, "MinSize")},

      {S::Group, "title", V::Text, false, "the text at the top of the frame", descriptionKey(F::Label, "Caption")},
      {S::Group, "records", V::Table, false, "a record selector: the fields of this group follow the selected record", descriptionKey(F::Selector, "Width")},
      {S::Group, "fields", V::Tables, false, "labelled fields, one row each", descriptionKey(F::Field, "Height")},
      {S::Group, "flags", V::Tables, false, "check boxes of one bit each, two to a row", descriptionKey(F::Toggle, "Bit")},
      {S::Group, "toggles", V::Tables, false, "check boxes that write a fixed value when ticked, two to a row", descriptionKey(F::Toggle, "V")},
      {S::Group, "place", V::Table, false, "where the frame stands instead of its automatic place", descriptionKey(F::Frame, "Left")},
      {S::Group, "framed", V::Boolean, false, "false: no frame around the group (default true)", descriptionKey(F::Frame, "Height")},

      {S::Records, "label", V::Text, true, "the selector's label (\"\" for none); items default to \"label 1\" .. \"label count\"", descriptionKey(F::Label, "Caption")},
      {S::Records, "count", V::Integer, true, "number of records", descriptionKey(F::Selector, "U")},
      {S::Records, "at", V::Integer, true, "offset of the first record", descriptionKey(F::Field, "Addr")},
      {S::Records, "stride", V::Integer, true, "bytes from one record to the next", descriptionKey(F::Selector, "T")},
      {S::Records, "names", V::Texts, false, "the selector's items, one for each record", descriptionKey(F::Selector, "Item")},
      {S::Records, "names_from", V::Table, false, "{ at, length, codepage }: each record's name read from its own bytes, shown in the selector (names stays for an empty or unreadable one)", descriptionKey(F::Selector, "NameAddr")},
      {S::Records, "place", V::Table, false, "where the selector stands instead of its automatic place", descriptionKey(F::Selector, "Left")},

      {S::NamesFrom, "at", V::Integer, true, "offset of the name from the record's start", descriptionKey(F::Selector, "NameAddr")},
      {S::NamesFrom, "length", V::Integer, true, "bytes of a name, within the record", descriptionKey(F::Selector, "NameLen")},
      {S::NamesFrom, "codepage", V::Integer, false, "code page of the names: 936, 950, 932, 65001 (default) or 1200", descriptionKey(F::Selector, "NameCodepage")},

      {S::Field, "label", V::Text, true, "the text left of the field (\"\" for none)", descriptionKey(F::Label, "Caption")},
      {S::Field, "at", V::Integer, true, "offset in the save (in a group with records, from the record's start)", descriptionKey(F::Field, "Addr")},
      {S::Field, "kind", V::Text, true, "how the bytes show", descriptionKey(F::Field, "Kind")},
      {S::Field, "min", V::Number, false, "smallest value saved", descriptionKey(F::Field, "Min")},
      {S::Field, "max", V::Number, false, "largest value saved", descriptionKey(F::Field, "Max")},
      {S::Field, "length", V::Integer, false, "bytes of a text (kind text only, required there)", descriptionKey(F::Field, "Len")},
      {S::Field, "codepage", V::Integer, false, "code page of a text: 936, 950, 932, 65001 (default) or 1200", descriptionKey(F::Field, "Codepage")},
      {S::Field, "choices", V::Table, false, "named values shown in a drop-down list: { 0 = \"Warrior\", 1 = \"Mage\", 0x10 = \"Boss\" }", descriptionKey(F::Field, "Choices")},
      {S::Field, "readonly", V::Boolean, false, "true: shown and copyable, never written (default false)", descriptionKey(F::Field, "ReadOnly")},
      {S::Field, "place", V::Table, false, "where the field stands instead of its automatic place", descriptionKey(F::Field, "Left")},

      {S::Flag, "label", V::Text, true, "the check box's text", descriptionKey(F::Toggle, "Caption")},
      {S::Flag, "at", V::Integer, true, "offset in the save", descriptionKey(F::Toggle, "Addr")},
      {S::Flag, "bit", V::Integer, true, "bit number, 0 the lowest, within width (little-endian)", descriptionKey(F::Toggle, "Bit")},
      {S::Flag, "width", V::Integer, false, "bytes the bit counts in: 1 (default), 2 or 4", descriptionKey(F::Toggle, "T")},
      {S::Flag, "place", V::Table, false, "where the check box stands instead of its automatic place", descriptionKey(F::Toggle, "Left")},

      {S::Toggle, "label", V::Text, true, "the check box's text", descriptionKey(F::Toggle, "Caption")},
      {S::Toggle, "at", V::Integer, true, "offset in the save", descriptionKey(F::Toggle, "Addr")},
      {S::Toggle, "width", V::Integer, false, "bytes written: 1 (default), 2 or 4", descriptionKey(F::Toggle, "T")},
      {S::Toggle, "value", V::Integer, true, "value written while ticked", descriptionKey(F::Toggle, "V")},
      {S::Toggle, "place", V::Table, false, "where the check box stands instead of its automatic place", descriptionKey(F::Toggle, "Left")},

      {S::Checksum, "kind", V::Text, true, "how it is computed", descriptionKey(F::Checksum, "Kind")},
      {S::Checksum, "from", V::Integer, false, "first byte covered (default 0)", descriptionKey(F::Checksum, "From")},
      {S::Checksum, "to", V::Integer, true, "end of the bytes covered, exclusive", descriptionKey(F::Checksum, "To")},
      {S::Checksum, "at", V::Integer, true, "where the result goes, in the kind's width", descriptionKey(F::Checksum, "Addr")},
      {S::Checksum, "per_record", V::Boolean, false, "true: from, to and at count from the record's start and follow the selected record", descriptionKey(F::Checksum, "Record")},

      {S::Label, "text", V::Text, true, "the label's text", descriptionKey(F::Label, "Caption")},
      {S::Label, "link", V::Text, false, "what a click opens; none for a plain label", descriptionKey(F::Label, "Link")},
      {S::Label, "place", V::Table, true, "where it stands: left and top, width and height as needed", descriptionKey(F::Label, "Left")},

      {S::Frame, "place", V::Table, true, "where it stands: left, top, width and height", descriptionKey(F::Frame, "Left")},

      {S::Place, "left", V::Integer, false, "left edge in pixels (default: the automatic one)", descriptionKey(F::Field, "Left")},
      {S::Place, "top", V::Integer, false, "top edge in pixels", descriptionKey(F::Field, "Top")},
      {S::Place, "width", V::Integer, false, "width in pixels", descriptionKey(F::Field, "Width")},
      {S::Place, "height", V::Integer, false, "height in pixels (fields, check boxes, frames)", descriptionKey(F::Field, "Height")},
  });
}();

// The result refers into the constant array and can be kept for the whole run.
const StructureTableInfo& structureTableInfo(StructureTable table);
// The key of this name in that table; null when there is none.
const StructureKey* findStructureKey(StructureTable table, std::string_view name);
// The nearest key of that table to a mistyped name, or nullopt when none is near.
std::optional<std::string_view> closestStructureKey(StructureTable table, std::string_view name);
// A phrase for readers, for example "true or false" for Boolean; empty for a value outside the
// enumeration.
std::string_view structureValueName(StructureValue value);

// The reference of the structure form's keys, as `keys` prints it; markdown
// gives the README's tables.
std::string structureKeyReference(bool markdown);

}  // namespace savepane::pack
