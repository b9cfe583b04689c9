#pragma once
// What a file tells about itself beyond its payload: the version of the
// savepane program it was built on, and why a payload is missing. The file
// forms read a program image piece by piece rather than whole.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace savepane::pack {

class InputFile;

// The version in the program's marked string; nullopt when the file is not a
// savepane program image (a Windows editor, say).
std::optional<std::string> programVersionOf(std::span<const std::uint8_t> image);
std::optional<std::string> programVersionOf(const InputFile& image);

// For a file without a payload: a sentence on why, when the file is a program
// image (stripped, or the plain program); nullopt for anything else.
std::optional<std::string> missingPayloadReason(std::span<const std::uint8_t> file);
std::optional<std::string> missingPayloadReason(const InputFile& file);

}  // namespace savepane::pack
