/*
 * Holds the parts of OutputFile that both platforms share: the target's folder, the byte limit for
 * the tests, the move and the chunked copy, which passes its bytes on to the platform's own write.
 */
#include "tools/pack/OutputFile.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "tools/pack/InputFile.h"

namespace savepane::pack {

// A bare name such as "editor" has no parent path; "." stands in for the empty one.
std::filesystem::path OutputFile::folderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

std::optional<std::uint64_t> OutputFile::killAfterBytes() {
  static const std::optional<std::uint64_t> limit = []() -> std::optional<std::uint64_t> {
    const char* v = std::getenv("SAVEPANE_PACK_TEST_KILL_AFTER");
    if (!v || !*v) return std::nullopt;
    return std::strtoull(v, nullptr, 10);
  }();
  return limit;
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)),
      path_(std::move(other.path_)),
      temp_(std::move(other.temp_)),
      mode_(other.mode_),
      written_(other.written_) {
  // A moved-from string may keep its text, and the other object's destructor would then delete the
  // temporary file this one now owns.
  other.temp_.clear();
}

bool OutputFile::copyFrom(const InputFile& input, std::uint64_t offset, std::uint64_t count, std::string& error) {
  // At most 1 MiB: 2.5 MiB go as 1, 1 and 0.5. A count of 0 gives an empty buffer and skips the
  // loop.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(count, 1 << 20)));
  while (count > 0) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer.size()));
    const std::span<std::uint8_t> chunk(buffer.data(), n);
    if (!input.readAt(offset, chunk, error) || !write(chunk, error)) return false;
    offset += n;
    count -= n;
  }
  return true;
}

}  // namespace savepane::pack
