#pragma once
// A structure description (TOML) turned into the payload it stands for: read
// (StructureReader), laid out (StructureLayout) and written as the same
// entries an exact description (.spd) of that window holds, so that build,
// check, preview and dump share everything after this step. Every field,
// toggle and flag also carries the closest TextT and CheckV, for runtimes
// that ignore the extension keys.
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "tools/pack/DescriptionParser.h"

namespace savepane::pack {

// True for a file name the structure form is read from (".toml", any case).
bool isStructureFileName(std::string_view name);

// What each slot filled from a structure file was called in it, by the
// slot's name in messages about the payload ("field 3" -> field "Gold"
// (line 6)): an author reads of the lines written, not of payload slots.
using SlotNames = std::map<std::string, std::string>;

std::variant<Description, ParseError> parseStructure(std::string_view text, const std::string& fileName,
                                                     const PictureLoader& pictures, SlotNames* names = nullptr);

}  // namespace savepane::pack
