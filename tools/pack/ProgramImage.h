#pragma once
// The savepane program image that finished editors are made from: by default
// the "savepane" file beside the running tool (a build folder), else the one
// the install puts in lib/savepane/ beside bin/.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace savepane::pack {

std::filesystem::path defaultProgramPath();

// Reads the image and refuses one that already carries a payload: appending a
// second would hide the first only by accident of the trailer.
std::optional<std::vector<std::uint8_t>> loadProgramImage(const std::filesystem::path& path, std::string& error);

// The image carrying the payload (see attachPayload), written as an
// executable, all or nothing.
bool writeEditor(const std::filesystem::path& out, const std::vector<std::uint8_t>& image,
                 const std::vector<std::uint8_t>& payload, std::string& error);

}  // namespace savepane::pack
