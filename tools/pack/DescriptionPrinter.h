#pragma once
// Writes a description in the text form that DescriptionParser reads back to
// the same entries. Non-empty pictures are referenced by the file names the
// caller chose for them (and writes beside the description).
#include <string>
#include <vector>

#include "tools/pack/Description.h"

namespace savepane::pack {

// pictureFiles[i] names the file for entry i when it holds a non-empty picture.
std::string printDescription(const Description& description, const std::vector<std::string>& pictureFiles);

// A value as a description spells it ("double 10140", "error 5"); a
// non-empty picture names pictureFile, or reads "picture empty" without one.
std::string printValue(const RawValue& value, const std::string& pictureFile = {});

// The name as a description spells it: bare when it reads back the same.
std::string printName(std::u16string_view name);

}  // namespace savepane::pack
