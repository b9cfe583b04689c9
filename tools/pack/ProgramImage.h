#pragma once
// The savepane program image that finished editors are made from: by default
// the "savepane" file beside the running tool (a build folder), else the one
// the install puts in lib/savepane/ beside bin/.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "tools/pack/InputFile.h"
#include "tools/pack/OutputFile.h"

namespace savepane::pack {

std::filesystem::path defaultProgramPath();

// Where the payload behind a finished editor lies, found the way the payload
// reader finds it (through the trailer, else a stripped ELF editor's payload
// section) but reading only the tables, the trailer and the array's header.
// Nullopt when there is none (error set only when the file could not be read).
struct PayloadPlace {
  std::uint64_t offset = 0;  // of the payload's first byte
  std::uint32_t size = 0;
};
std::optional<PayloadPlace> findPayload(const InputFile& file, std::string& error);

// Opens the image and refuses one that is not a program for a platform
// savepane is built for (ELF for Linux, PE for Windows), one that already
// carries a payload (appending a second would hide the first only by accident
// of the trailer), and one whose last byte is not the zero fill the payload
// replaces (behind a non-ELF image).
std::optional<InputFile> openProgramImage(const std::filesystem::path& path, std::string& error);

// Nullopt when the first bytes (all of them for a short file) are a program
// of ours; else what they are instead. fileSize and readAt let a PE header
// far into the file be looked at.
std::optional<std::string> executableProblem(std::span<const std::uint8_t> head, std::uint64_t fileSize,
                                             const std::function<bool(std::uint64_t, std::span<std::uint8_t>)>& readAt);

// Writes the image followed by payloadSize bytes that writePayload puts
// through the output, as an executable, all or nothing. The image is copied
// from its file, not held. Behind an ELF image the payload is a section of
// its own (see attachPayload), so that strip keeps it; behind any other it is
// appended.
using PayloadWriter = std::function<bool(OutputFile& out, std::string& error)>;
bool writeEditor(const std::filesystem::path& out, const InputFile& image, std::uint64_t payloadSize,
                 const PayloadWriter& writePayload, std::string& error);

}  // namespace savepane::pack
