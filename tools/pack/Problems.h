#pragma once
// What will not work in an editor description, each problem tied to the slot
// and the key it comes from. Used by the check command.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/PropertyBagContents.h"

namespace savepane::pack {

struct Problem {
  std::string slot;  // "field 12", "record selector", "window"
  std::string key;   // "TextAddr12"
  std::string message;
  std::string toString() const { return slot + " (" + key + "): " + message; }
};

// saveFileLength: with a save file, also positions that lie outside it.
std::vector<Problem> findProblems(const PropertyBagContents& bag, std::optional<std::int64_t> saveFileLength);

}  // namespace savepane::pack
