/*
 * Looks up rows of the structure form's key tables and prints them as a reference. The lookups are
 * linear scans over two constant arrays, so the pointers, references and views they return stay
 * valid for the whole run. structureKeyReference walks the tables and, for each, the keys that
 * belong to it, so a row added to the arrays shows up in both printed forms without a change here.
 */
#include "tools/pack/StructureKeys.h"

#include <algorithm>
#include <sstream>

#include "editor/Checksum.h"
#include "editor/FieldKind.h"

namespace savepane::pack {

const StructureTableInfo& structureTableInfo(StructureTable table) {
  for (const StructureTableInfo& t : kStructureTables)
    if (t.table == table) return t;
  // Reached only for a table without a row; the first row, the top of the file, keeps the
  // reference valid.
  return kStructureTables[0];
}

const StructureKey* findStructureKey(StructureTable table, std::string_view name) {
  for (const StructureKey& k : kStructureKeys)
    if (k.table == table && k.name == name) return &k;
  return nullptr;
}

std::optional<std::string_view> closestStructureKey(StructureTable table, std::string_view name) {
  std::optional<std::string_view> best;
  std::size_t bestDistance = 0;
  for (const StructureKey& k : kStructureKeys) {
    if (k.table != table) continue;
    const std::size_t d = nameDistance(name, k.name);
    // Near enough to be a slip of the keyboard, not another word.
    const std::size_t allowed = k.name.size() >= 6 ? 2 : 1;
    // The allowance depends on the real key's length, not the typed one's: stride, with six
    // letters, may be 2 away, count only 1. On a tie the earlier row stays, as only a smaller
    // distance replaces it.
    if (d > allowed || (best && d >= bestDistance)) continue;
    best = k.name;
    bestDistance = d;
  }
  return best;
}

std::string_view structureValueName(StructureValue value) {
  switch (value) {
    case StructureValue::Text: return "text";
    case StructureValue::Integer: return "integer";
    case StructureValue::Number: return "number";
    case StructureValue::Boolean: return "true or false";
    case StructureValue::Table: return "table";
    case StructureValue::Tables: return "array of tables";
    case StructureValue::Texts: return "array of texts";
    case StructureValue::TextOrTable: return "text or table";
  }
  // The switch has no default, so compilers can warn about an enumerator left out.
  return "";
}

std::string structureKeyReference(bool markdown) {
  std::ostringstream o;
  if (markdown) {
    o << "Integers may be written in hexadecimal (`0x1FE`); places are in pixels. `kind` of a field is one of "
      << fieldKindNames() << "; `kind` of a checksum one of " << checksumKindNames() << ".\n";
  } else {
    o << "The structure form (a .toml file): the window is laid out from these. Integers\n"
         "may be hexadecimal (0x1FE); places are in pixels.\n"
         "Field kinds: "
      << fieldKindNames() << "\nChecksum kinds: " << checksumKindNames() << "\n";
  }
  for (const StructureTableInfo& t : kStructureTables) {
    std::vector<const StructureKey*> keys;
    for (const StructureKey& k : kStructureKeys)
      if (k.table == t.table) keys.push_back(&k);
    const auto payload = [](const StructureKey& k) {
      // The added N stands for the number that a numbered payload key carries.
      return k.payload ? keyStem(*k.payload) + (k.payload->numbering == KeyNumbering::None ? "" : "N") : std::string("-");
    };
    if (markdown) {
      o << "\n##### " << t.heading << "\n\n| Key | Value | Required | Becomes | Meaning |\n|---|---|---|---|---|\n";
      for (const StructureKey* k : keys) {
        std::string meaning;
        // A bare "|" would end the table cell, and the filter key's meaning contains one.
        for (char c : k->meaning) meaning += c == '|' ? std::string("\\|") : std::string(1, c);
        o << "| `" << k->name << "` | " << structureValueName(k->value) << " | " << (k->required ? "yes" : "no")
          << " | `" << payload(*k) << "` | " << meaning << " |\n";
      }
    } else {
      o << "\n" << t.heading << "\n";
      std::size_t width = 0;
      for (const StructureKey* k : keys) width = std::max(width, k->name.size());
      for (const StructureKey* k : keys) {
        std::string name(k->name);
        name.resize(width + 2, ' ');
        std::string value(structureValueName(k->value));
        // The longest value name, "array of tables", has 15 characters, so two spaces remain
        // before the next column.
        value.resize(17, ' ');
        o << "  " << name << value << (k->required ? "required  " : "optional  ") << "-> " << payload(*k) << "\n"
          << "  " << std::string(width + 2, ' ') << k->meaning << "\n";
      }
    }
  }
  return o.str();
}

}  // namespace savepane::pack
