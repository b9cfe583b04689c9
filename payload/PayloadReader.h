#pragma once
// Finds the configuration payload behind an executable image: the last four
// bytes hold the 1-based position P of a serialized byte array whose elements
// are the payload. An ELF editor without that trailer (stripped) is read from
// its payload section instead. Never fails loudly: anything unexpected gives
// no bytes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace savepane {

class PayloadReader {
 public:
  // The running image itself. (Not "directory + name + .exe": on Linux the
  // image carries no extension, and the kernel names the file exactly.)
  static std::filesystem::path ownExecutablePath();

  // Reads through file number 1; empty on any failure.
  static std::vector<std::uint8_t> read(const std::filesystem::path& path);
};

// The same walk over bytes already in memory, for tools. Also reports P.
struct LocatedPayload {
  std::int64_t position = 0;  // 1-based P
  std::vector<std::uint8_t> bytes;
};
std::optional<LocatedPayload> locatePayload(std::span<const std::uint8_t> image);

}  // namespace savepane
