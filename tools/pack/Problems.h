#pragma once
// What will not work in an editor description, each problem tied to the slot
// and the key it comes from. Used by the check command.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/PropertyBagContents.h"

namespace savepane::pack {

struct Problem {
  std::string slot;  // "field 12", "record selector", "window"; empty for a key of no slot
  std::string key;   // "TextAddr12", or the stored name of an unknown key
  std::string message;
  std::string toString() const { return (slot.empty() ? key : slot + " (" + key + ")") + ": " + message; }
};

// saveFileLength: with a save file, also positions that lie outside it.
std::vector<Problem> findProblems(const PropertyBagContents& bag, std::optional<std::int64_t> saveFileLength);

struct CheckReport {
  std::vector<Problem> problems;
  std::vector<std::string> notes;  // what was verified on the save file
};

// Which form the description was written in, for the fixes a message names:
// payload keys for an exact description or an editor, a structure file's
// keys for a .toml.
enum class DescriptionForm { Exact, Structure };

// With a save file: also positions outside it, whether it matches the file
// identity, and whether each checksum's stored value is what the
// declaration computes (notes for those that match); where it is not, the
// kind or nearby range that gives it.
CheckReport checkEditor(const PropertyBagContents& bag, const std::optional<std::filesystem::path>& saveFile,
                        DescriptionForm form = DescriptionForm::Exact);

}  // namespace savepane::pack
