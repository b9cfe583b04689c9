/*
 * Reads the section table of a 64-bit little-endian ELF image and plans one more section without
 * moving any existing byte. A successful read keeps the raw header, table and name bytes beside
 * the decoded list; lookups use the list, while planSection builds on the raw copies and relies on
 * the bounds read has checked. Nothing is written here: the plan carries the bytes to put after
 * the image, the offset of the contents behind them and a replacement header.
 */
#include "payload/ElfSections.h"

#include <algorithm>
#include <cstring>

#include "runtime/core/LittleEndian.h"

namespace savepane {
namespace {

constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kEntrySize = 64;
// Counts at or past this use the extended numbering kept in section 0; such
// files are not handled.
constexpr std::uint16_t kReservedIndices = 0xFF00;

}  // namespace

std::optional<ElfSections> ElfSections::read(const ReadAt& readAt, std::uint64_t fileSize) {
  std::uint8_t h[kHeaderSize];
  if (fileSize < kHeaderSize || !readAt(0, h)) return std::nullopt;
  // Magic, 64-bit class, little-endian data, current version.
  if (std::memcmp(h, "\x7F" "ELF", 4) != 0 || h[4] != 2 || h[5] != 1 || h[6] != 1) return std::nullopt;
  ElfSections s;
  s.header_.tableOffset = le::loadWidth(h + 0x28, 8);
  const auto entrySize = le::loadWidth(h + 0x3A, 2);
  s.header_.count = static_cast<std::uint16_t>(le::loadWidth(h + 0x3C, 2));
  s.header_.namesIndex = static_cast<std::uint16_t>(le::loadWidth(h + 0x3E, 2));
  const std::uint64_t count = s.header_.count;
  // Later pointer steps assume 64-byte entries, and a names index below count keeps the name
  // table's entry inside table_.
  if (entrySize != kEntrySize || count == 0 || count >= kReservedIndices || s.header_.namesIndex >= count)
    return std::nullopt;
  // Subtracting from fileSize avoids a sum that could wrap for a huge offset; the first test keeps
  // the difference from going below zero.
  if (s.header_.tableOffset > fileSize || count * kEntrySize > fileSize - s.header_.tableOffset) return std::nullopt;
  s.table_.resize(count * kEntrySize);
  if (!readAt(s.header_.tableOffset, s.table_)) return std::nullopt;

  const std::uint8_t* names = s.table_.data() + s.header_.namesIndex * kEntrySize;
  const std::uint64_t namesOffset = le::loadWidth(names + 24, 8), namesSize = le::loadWidth(names + 32, 8);
  // The cap of 16 MiB bounds the allocation below, whatever size the entry states.
  if (namesOffset > fileSize || namesSize > fileSize - namesOffset || namesSize > (1u << 24)) return std::nullopt;
  std::vector<std::uint8_t> strings(namesSize);
  if (!readAt(namesOffset, strings)) return std::nullopt;
  std::copy(std::begin(h), std::end(h), s.headerBytes_.begin());

  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint8_t* e = s.table_.data() + i * kEntrySize;
    ElfSection sec;
    const std::uint64_t nameAt = le::loadWidth(e, 4);
    // An offset outside the strings leaves the name empty instead of failing the read, and a name
    // without a closing zero stops at the end of the table.
    if (nameAt < strings.size()) {
      const auto begin = strings.begin() + static_cast<std::ptrdiff_t>(nameAt);
      sec.name.assign(begin, std::find(begin, strings.end(), 0));
    }
    sec.type = static_cast<std::uint32_t>(le::loadWidth(e + 4, 4));
    sec.offset = le::loadWidth(e + 24, 8);
    sec.size = le::loadWidth(e + 32, 8);
    s.sections_.push_back(std::move(sec));
  }
  s.names_ = std::move(strings);
  return s;
}

std::optional<ElfSections> ElfSections::read(std::span<const std::uint8_t> image) {
  return read(
      [&](std::uint64_t offset, std::span<std::uint8_t> out) {
        if (offset > image.size() || out.size() > image.size() - offset) return false;
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
        return true;
      },
      image.size());
}

const ElfSection* ElfSections::find(std::string_view name) const {
  // With duplicate names the first in table order wins. The pointer refers into sections_, so it
  // must not outlive this object.
  for (const ElfSection& s : sections_)
    if (s.name == name) return &s;
  return nullptr;
}

bool ElfSections::hasType(std::uint32_t type) const {
  return std::any_of(sections_.begin(), sections_.end(), [&](const ElfSection& s) { return s.type == type; });
}

// For an image of 1001 bytes the names start at 1008. If the old ones take 20 bytes, zero
// included, a two-letter name sits at 20 and the table ends at 1031, so the section table starts
// at 1032. With three old entries the contents follow at 1032 + 4 * 64 = 1288.
std::optional<ElfSections::SectionPlan> ElfSections::planSection(std::uint64_t imageSize, std::string_view name,
                                                                  std::uint64_t contentsSize) const {
  if (header_.count + 1 >= kReservedIndices) return std::nullopt;
  SectionPlan plan;
  std::vector<std::uint8_t>& out = plan.between;
  const auto at = [&] { return imageSize + out.size(); };
  const auto padTo8 = [&] {
    while (at() % 8) out.push_back(0);
  };
  padTo8();
  // The old name table, then the new name.
  const std::uint64_t namesOffset = at();
  out.insert(out.end(), names_.begin(), names_.end());
  // Without this zero the last old name would run on into the new one.
  if (names_.empty() || out.back() != 0) out.push_back(0);
  const std::uint64_t nameAt = at() - namesOffset;
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(0);
  const std::uint64_t namesSize = at() - namesOffset;
  padTo8();

  // The section table with the name table moved and one entry more.
  const std::uint64_t tableOffset = at();
  std::vector<std::uint8_t> table = table_;
  // Only this entry changes: the old strings stay at the front of the new name table, so the name
  // offsets in the other entries still hold.
  std::uint8_t* moved = table.data() + header_.namesIndex * kEntrySize;
  le::storeWidth(moved + 24, namesOffset, 8);
  le::storeWidth(moved + 32, namesSize, 8);
  // table does not hold the new entry yet, hence the extra kEntrySize.
  plan.contentsOffset = tableOffset + table.size() + kEntrySize;
  std::uint8_t entry[kEntrySize] = {};
  le::storeWidth(entry, nameAt, 4);
  le::storeWidth(entry + 4, 1, 4);  // program bits; no flags: not loaded, not written
  le::storeWidth(entry + 24, plan.contentsOffset, 8);
  le::storeWidth(entry + 32, contentsSize, 8);
  le::storeWidth(entry + 48, 1, 8);  // byte-aligned
  // Added last, so existing section indices, the header's names index among them, stay valid.
  table.insert(table.end(), std::begin(entry), std::end(entry));
  out.insert(out.end(), table.begin(), table.end());

  plan.header = headerBytes_;
  le::storeWidth(plan.header.data() + 0x28, tableOffset, 8);
  le::storeWidth(plan.header.data() + 0x3C, header_.count + 1u, 2);
  return plan;
}

}  // namespace savepane
