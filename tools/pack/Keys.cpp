// keys: the reference of every payload key, printed from the table the
// description reader builds its names from, so it cannot drift from what
// the editor reads. --markdown gives the README's table.
#include <algorithm>
#include <sstream>

#include "editor/Checksum.h"
#include "editor/DescriptionKeys.h"
#include "tools/pack/Commands.h"
#include "tools/pack/PackTool.h"
#include "tools/pack/StructureKeys.h"

namespace savepane::pack {
namespace {

// A trailing N stands for the number in a numbered key's name; the other keys show their bare
// stem. keyReference measures column widths with this same text, so the padding matches what is
// printed.
std::string shownName(const KeyInfo& k) {
  std::string name = keyStem(k);
  if (k.numbering != KeyNumbering::None) name += "N";
  return name;
}

// Gives a clause that continues the "present when" sentence, hence the leading semicolon. Selector
// is tested first, so its own wording wins whatever its slotCount; for other families a slotCount
// of 0 means unnumbered and adds nothing, while 8 gives "; N = 1 to 8".
std::string numbering(const FamilyInfo& f) {
  if (f.family == KeyFamily::Selector) return "; ComboItemN numbered from 0";
  if (f.slotCount == 0) return "";
  return "; N = 1 to " + std::to_string(f.slotCount);
}

// A bare bar would end the table cell early, so "a|b" becomes "a\|b". Nothing else is escaped: a
// line break in the text would still split the row.
std::string markdownCell(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += "\\|";
    else out += c;
  }
  return out;
}


// Every kind of the checksum table with how it is computed and stored and
// its value over "123456789", by which a declaration can be tried.
std::string checksumKindReference(bool markdown) {
  std::ostringstream o;
  // The value comes from the table's check field and is only formatted here; no checksum is
  // computed.
  const auto check = [](const ChecksumKindInfo& k) { return checksumValueText(k.kind, k.check); };
  if (markdown) {
    o << "\n#### Checksum kinds (*savepane*)\n\n"
         "What `SumKindN` (and `kind` of a `[[checksum]]`) can name. CRC parameters are as the standard CRC "
         "catalogue gives them; the check value is the result over the nine bytes `123456789`.\n\n"
         "| Kind | Stored as | Computed | Check value |\n|---|---|---|---|\n";
    for (const ChecksumKindInfo& k : kChecksumKinds)
      o << "| `" << k.name << "` | " << checksumStorage(k.kind) << " | " << markdownCell(checksumKindDefinition(k.kind))
        << " | " << check(k) << " |\n";
    return o.str();
  }
  o << "\nChecksum kinds [savepane] (SumKindN, or kind of a [[checksum]]; CRC parameters as\n"
       "the standard CRC catalogue gives them; check: the result over \"123456789\")\n";
  // The longest name has to be known before the first row is written, hence two passes over the
  // table.
  std::size_t width = 0;
  for (const ChecksumKindInfo& k : kChecksumKinds) width = std::max(width, k.name.size());
  for (const ChecksumKindInfo& k : kChecksumKinds) {
    std::string name(k.name);
    // Pads to the longest name plus two spaces. With a longest name of 12 the column is 14 wide,
    // and the definition on the next line is indented by 2 + 14 to start under the storage text.
    name.resize(width + 2, ' ');
    std::string storage = checksumStorage(k.kind);
    // resize also cuts: a storage text over 25 characters would lose its end, and one of exactly
    // 25 would touch "check".
    storage.resize(25, ' ');
    o << "  " << name << storage << "check " << check(k) << "\n"
      << "  " << std::string(width + 2, ' ') << checksumKindDefinition(k.kind) << "\n";
  }
  return o.str();
}

}  // namespace

std::string keyReference(bool markdown) {
  std::ostringstream o;
  if (markdown) {
    o << "Positions and sizes are in twips (15 to a pixel), offsets are hexadecimal without a prefix, other\n"
         "numbers decimal. Keys marked *savepane* are extensions: other runtimes ignore them.\n";
  } else {
    o << "Every key a payload can hold, by family. Positions and sizes are twips (15 to a\n"
         "pixel), offsets hexadecimal without a prefix, other numbers decimal. Keys marked\n"
         "[savepane] are extensions that other runtimes ignore.\n";
  }
  // kKeyFamilies sets the order of the sections and kDescriptionKeys the order within each. A key
  // whose family is not in kKeyFamilies would not be printed.
  for (const FamilyInfo& f : kKeyFamilies) {
    std::vector<const KeyInfo*> keys;
    for (const KeyInfo& k : kDescriptionKeys)
      if (k.family == f.family) keys.push_back(&k);
    if (markdown) {
      o << "\n#### " << f.heading << (f.extension ? " (*savepane*)" : "") << "\n\n";
      if (!f.presence.empty())
        o << "Present when `" << f.prefix << f.presence << (f.slotCount ? "N" : "") << "` is a non-empty text"
          << numbering(f) << ".\n\n";
      o << "| Key | Type | Unit | Default | Meaning |\n|---|---|---|---|---|\n";
      // An extension key is marked only inside a family that is not one itself; otherwise the
      // heading already carries the mark for the whole table.
      for (const KeyInfo* k : keys)
        o << "| `" << shownName(*k) << "` | " << keyTypeName(k->type) << " | " << keyUnitName(k->unit) << " | "
          << markdownCell(k->fallback) << " | " << (k->extension && !f.extension ? "*savepane*: " : "")
          << markdownCell(k->meaning) << " |\n";
    } else {
      o << "\n" << f.heading << (f.extension ? " [savepane]" : "");
      if (!f.presence.empty())
        o << " (present when " << f.prefix << f.presence << (f.slotCount ? "N" : "") << " is non-empty"
          << numbering(f) << ")";
      o << "\n";
      // Measured anew for each family, so one long name widens only its own section.
      std::size_t width = 0;
      for (const KeyInfo* k : keys) width = std::max(width, shownName(*k).size());
      for (const KeyInfo* k : keys) {
        std::string name = shownName(*k);
        name.resize(width + 2, ' ');
        std::string type(keyTypeName(k->type));
        // Fixed columns of 16 for the type and 9 for the unit; longer names would be cut, so a new
        // type or unit has to fit.
        type.resize(16, ' ');
        std::string unit(keyUnitName(k->unit));
        unit.resize(9, ' ');
        o << "  " << name << type << unit << "default: " << k->fallback << "\n"
          << "  " << std::string(width + 2, ' ') << (k->extension && !f.extension ? "[savepane] " : "") << k->meaning
          << "\n";
      }
    }
  }
  o << checksumKindReference(markdown);
  // The structure form's keys come from their own table, which names the
  // payload key each one becomes.
  if (markdown) o << "\n#### Structure files (.toml)\n\n";
  else o << "\n";
  o << structureKeyReference(markdown);
  return o.str();
}

// Works on a copy because takeSwitch needs a list it can change, and args is const. When
// commandArguments returns nothing, status holds the exit code to pass on.
int runKeys(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> rest = args;
  const bool markdown = takeSwitch(rest, "--markdown");
  int status = kOk;
  auto a = commandArguments("keys", rest, {}, 0, out, err, status);
  if (!a) return status;
  out << keyReference(markdown);
  return kOk;
}

}  // namespace savepane::pack
