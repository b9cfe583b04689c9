#pragma once
// A structure description as read from its TOML file: what the save holds,
// item by item in the order written, each with the line and column it came
// from so that the layout and its checks can point back at it. Offsets are
// absolute (a records group's fields and per-record checksums already have
// the first record's offset added).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/Checksum.h"
#include "editor/FieldKind.h"

namespace savepane::pack {

struct SourceSpot {
  int line = 0, column = 0;
};

// A hand-made place, in pixels; what is left out stays automatic.
struct HandPlace {
  std::optional<int> left, top, width, height;
  SourceSpot spot;
};

struct StructureField {
  std::u16string label;
  std::int64_t at = 0;
  FieldKind kind = FieldKind::U8;
  std::u16string kindName;  // as written, lower case
  std::u16string minimum, maximum;  // decimal texts; empty when not given
  int length = 0;      // kind text
  int codePage = 0;    // kind text; 0 when not given
  // Named values in the order of their values; empty for an edit box.
  struct Choice {
    WideInteger value;
    std::u16string name;
  };
  std::vector<Choice> choices;
  bool readOnly = false;
  std::optional<HandPlace> place;
  SourceSpot spot;
};

// A flag (bit set) or a toggle (value written while ticked).
struct StructureToggle {
  std::u16string label;
  std::int64_t at = 0;
  int width = 1;             // bytes
  std::optional<int> bit;    // a flag
  std::int64_t value = 0;    // a toggle's value; a flag's bit alone
  std::optional<HandPlace> place;
  SourceSpot spot;
};

struct StructureRecords {
  std::u16string label;
  std::int64_t count = 0, at = 0, stride = 0;
  std::vector<std::u16string> names;  // count of them
  // Each record's name read from its own bytes: the offset from the
  // record's start, its length and code page (0 when not given).
  struct NamesFrom {
    std::int64_t at = 0;
    int length = 0;
    int codePage = 0;
    SourceSpot spot;
  };
  std::optional<NamesFrom> namesFrom;
  std::optional<HandPlace> place;
  SourceSpot spot;
};

struct StructureGroup {
  std::u16string title;
  std::optional<StructureRecords> records;
  std::vector<StructureField> fields;
  std::vector<StructureToggle> toggles;  // flags first, then toggles, each as written
  std::optional<HandPlace> place;
  bool framed = true;
  SourceSpot spot;
};

// A label or frame of no group, where its place puts it.
struct StructureLabel {
  std::u16string text, link;
  HandPlace place;
  SourceSpot spot;
};
struct StructureFrame {
  HandPlace place;
  SourceSpot spot;
};

struct StructureChecksum {
  ChecksumKind kind = ChecksumKind::Sum8;
  std::int64_t from = 0, to = 0, at = 0;
  bool perRecord = false;
  SourceSpot spot;
};

struct StructureButton {
  std::u16string caption;
  std::optional<HandPlace> place;
  SourceSpot spot;
};

struct StructureLink {
  std::u16string text, target;
  std::optional<HandPlace> place;
  SourceSpot spot;
};

struct Structure {
  std::u16string caption;
  std::u16string filter;
  std::string icon;  // a file name beside the structure file; empty for none
  SourceSpot iconSpot;
  StructureButton open{u"OPEN", std::nullopt, {}}, save{u"SAVE", std::nullopt, {}};
  std::optional<StructureLink> link;
  // The file identity as the payload holds it: hexadecimal magic and offset,
  // decimal sizes; empty when not given.
  std::u16string magic, magicAt, size, minimumSize;
  std::vector<StructureGroup> groups;
  std::vector<StructureChecksum> checksums;
  std::vector<StructureLabel> labels;
  std::vector<StructureFrame> frames;
  // The outer size in pixels, when written; otherwise the layout's.
  std::optional<HandPlace> window;
  // "fields first": Tab as editors of the exact form without a TabOrder.
  bool fieldsFirst = false;
};

}  // namespace savepane::pack
