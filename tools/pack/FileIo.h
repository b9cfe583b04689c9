#pragma once
// Whole-file reads and all-or-nothing writes. A write goes to a temporary file
// in the target's folder and is renamed over the target only once every byte
// is on disk, so an interrupted run never leaves half a file behind.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace savepane::pack {

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path, std::string& error);

// mode: permission bits of the result (0755 for an editor, 0644 otherwise).
bool writeFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, mode_t mode,
                         std::string& error);

}  // namespace savepane::pack
