#include "tools/pack/FileIo.h"

#include <sys/stat.h>

#include "tools/pack/InputFile.h"
#include "tools/pack/OutputFile.h"

namespace savepane::pack {

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path, std::string& error) {
  auto input = InputFile::open(path, error);
  if (!input) return std::nullopt;
  if (input->size() > SIZE_MAX / 2) {
    error = path.string() + ": too large to read";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(input->size()));
  if (!input->readAt(0, bytes, error)) return std::nullopt;
  return bytes;
}

bool writeFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, mode_t mode,
                         std::string& error) {
  auto out = OutputFile::create(path, mode, error);
  return out && out->write(bytes, error) && out->commit(error);
}

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  std::error_code ea, eb;
  const auto ca = std::filesystem::weakly_canonical(a, ea);
  const auto cb = std::filesystem::weakly_canonical(b, eb);
  return !ea && !eb && ca == cb;
}

std::optional<std::string> outputOverInput(const std::filesystem::path& output, const std::vector<NamedInput>& inputs) {
  for (const NamedInput& in : inputs)
    if (sameFile(output, in.path))
      return output.string() + ": the output is " + in.role + " (" + in.path.string() +
             "); writing it would replace its own input, so nothing was written";
  return std::nullopt;
}

}  // namespace savepane::pack
