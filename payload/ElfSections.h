#pragma once
// The section table of a 64-bit little-endian ELF image: enough to find a
// named section and to add one behind the image. `strip` rewrites an ELF file
// from its tables and drops whatever lies past them, but keeps sections it
// does not know; a payload kept in its own section therefore survives it.
#include <array>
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

  // How a new non-allocated section holding contentsSize bytes is put behind
  // the image these tables were read from (imageSize bytes long), as the last
  // bytes of the result: the image's header with its pointers to the section
  // table rewritten, then the unchanged rest of the image, then `between` (a
  // new section-name table and section table), then the contents, which
  // start at contentsOffset (0-based). Streaming writers follow it piece by
  // piece. Nullopt when the table cannot take one section more.
  struct SectionPlan {
    std::array<std::uint8_t, 64> header{};
    std::vector<std::uint8_t> between;
    std::uint64_t contentsOffset = 0;
  };
  std::optional<SectionPlan> planSection(std::uint64_t imageSize, std::string_view name,
                                         std::uint64_t contentsSize) const;

 private:
  struct Header {
    std::uint64_t tableOffset = 0;
    std::uint16_t count = 0;
    std::uint16_t namesIndex = 0;
  };
  Header header_;
  std::array<std::uint8_t, 64> headerBytes_{};
  std::vector<std::uint8_t> table_;  // the raw section table
  std::vector<std::uint8_t> names_;  // the raw section-name table
  std::vector<ElfSection> sections_;
};

}  // namespace savepane
