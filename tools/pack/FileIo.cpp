/*
 * Wraps InputFile and OutputFile into single calls that read or write one whole file, and compares
 * an output path with a command's inputs. Failures come back as nullopt or false, with the reason
 * in the caller's error string.
 */
#include "tools/pack/FileIo.h"

#include <cstdint>

#include "runtime/core/AppPaths.h"
#include "tools/pack/InputFile.h"
#include "tools/pack/OutputFile.h"

namespace savepane::pack {

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path, std::string& error) {
  auto input = InputFile::open(path, error);
  if (!input) return std::nullopt;
  // Must come before the cast below, which could cut the size short where size_t has 32 bits;
  // there the limit is 2147483647 bytes.
  if (input->size() > SIZE_MAX / 2) {
    error = pathToUtf8(path) + ": too large to read";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(input->size()));
  if (!input->readAt(0, bytes, error)) return std::nullopt;
  return bytes;
}

bool writeFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, mode_t mode,
                         std::string& error) {
  auto out = OutputFile::create(path, mode, error);
  // Evaluation stops at the first failure, so commit is reached only after a complete write.
  return out && out->write(bytes, error) && out->commit(error);
}

std::optional<std::string> outputOverInput(const std::filesystem::path& output, const std::vector<NamedInput>& inputs) {
  for (const NamedInput& in : inputs)
    if (sameFile(output, in.path))
      return pathToUtf8(output) + ": the output is " + in.role + " (" + pathToUtf8(in.path) +
             "); writing it would replace its own input, so nothing was written";
  return std::nullopt;
}

}  // namespace savepane::pack
