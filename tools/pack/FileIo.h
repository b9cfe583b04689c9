#pragma once
// Whole-file reads and all-or-nothing writes (see InputFile and OutputFile),
// and the check that keeps an output from landing on one of the inputs.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace savepane::pack {

// Refuses anything but a regular file, without waiting on a FIFO.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path, std::string& error);

// mode: permission bits of the result (0755 for an editor, 0644 otherwise).
bool writeFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, mode_t mode,
                         std::string& error);

// True when both name one file: the same device and inode (on Windows the
// volume and file index), or (when either cannot be looked at) the same path
// once links are resolved.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// An input the output must not replace, and what it is to the command.
struct NamedInput {
  std::filesystem::path path;
  const char* role;  // "the description", "the program image"
};
// Before anything is read: the message when the output is one of the inputs.
std::optional<std::string> outputOverInput(const std::filesystem::path& output, const std::vector<NamedInput>& inputs);

#ifdef _WIN32
// The system's own text for a Windows error code, as UTF-8.
std::string systemMessage(unsigned long code);
#endif

}  // namespace savepane::pack
