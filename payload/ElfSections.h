#pragma once
// The section table of a 64-bit little-endian ELF image: enough to find a
// named section and to add one behind the image. `strip` rewrites an ELF file
// from its tables and drops whatever lies past them, but keeps sections it
// does not know; a payload kept in its own section therefore survives it.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace savepane {

// The section finished editors keep their payload in.
inline constexpr std::string_view kPayloadSectionName = ".savepane.payload";

struct ElfSection {
  std::string name;
  std::uint32_t type = 0;
  std::uint64_t offset = 0;  // 0-based file offset
  std::uint64_t size = 0;
};

class ElfSections {
 public:
  static constexpr std::uint32_t kTypeSymbolTable = 2;

  // Fills out with the bytes at a 0-based offset; false when they are not all there.
  using ReadAt = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> out)>;

  // Nullopt for anything that is not a well-formed 64-bit little-endian ELF
  // file with a section table wholly inside fileSize bytes.
  static std::optional<ElfSections> read(const ReadAt& readAt, std::uint64_t fileSize);
  static std::optional<ElfSections> read(std::span<const std::uint8_t> image);

  const std::vector<ElfSection>& sections() const { return sections_; }
  const ElfSection* find(std::string_view name) const;
  bool hasType(std::uint32_t type) const;

  // The image with a new non-allocated section holding contents, placed as
  // the last bytes of the result: a new section-name table and section table
  // follow the unchanged image, and only the header's pointers to them are
  // rewritten. The contents start at contentsOffset (0-based) in the result.
  // Empty when the image is not an ELF file this can extend.
  static std::vector<std::uint8_t> addSection(std::span<const std::uint8_t> image, std::string_view name,
                                              std::span<const std::uint8_t> contents, std::uint64_t& contentsOffset);

 private:
  struct Header {
    std::uint64_t tableOffset = 0;
    std::uint16_t count = 0;
    std::uint16_t namesIndex = 0;
  };
  Header header_;
  std::vector<std::uint8_t> table_;  // the raw section table
  std::vector<ElfSection> sections_;
};

}  // namespace savepane
