#pragma once
// Reads a structure description (TOML, see StructureKeys.h) into a Structure.
// Every mistake comes back with its line and column and what to write
// instead: TOML syntax, unknown keys (with the nearest known one), values of
// the wrong kind, kinds, bits, limits and widths out of range, more items
// than an editor holds, fields whose bytes overlap, a checksum stored inside
// its own range. Where the controls go is the layout's business.
#include <string>
#include <string_view>
#include <variant>

#include "tools/pack/DescriptionParser.h"
#include "tools/pack/Structure.h"

namespace savepane::pack {

std::variant<Structure, ParseError> readStructure(std::string_view text, const std::string& fileName);

}  // namespace savepane::pack
