#pragma once
// An editor's payload written as a structure file (dump --toml): every
// control keeps its place (`place`, and the window its size), labels and
// frames stand on their own ([[label]], [[frame]]), fields and check boxes go
// into groups without frames, the record-relative fields into the one with
// the records. What the structure form cannot say (pictures, more buttons
// than one open and one save, texts that are no Unicode) is refused with the
// reason.
#include <string>
#include <variant>
#include <vector>

#include "tools/pack/Description.h"

namespace savepane::pack {

struct StructureRefusal {
  std::string reason;
};

// iconFile: the name the icon's picture is written under beside the file
// (empty when there is none).
std::variant<std::string, StructureRefusal> printStructure(const Description& description, const std::string& iconFile);

// What the window shows and the save file gets from a payload, in one text
// that two payloads share exactly when their editors have the same controls
// in the same places (in pixels) reading and writing the same bytes the same
// way. dump --toml compares it before and after.
std::string editorBehaviour(const Description& description);

}  // namespace savepane::pack
