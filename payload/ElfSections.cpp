#include "payload/ElfSections.h"

#include <algorithm>
#include <cstring>

namespace savepane {
namespace {

constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kEntrySize = 64;
// Counts at or past this use the extended numbering kept in section 0; such
// files are not handled.
constexpr std::uint16_t kReservedIndices = 0xFF00;

std::uint64_t le(const std::uint8_t* p, int width) {
  std::uint64_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void putLe(std::uint8_t* p, std::uint64_t v, int width) {
  for (int i = 0; i < width; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::optional<ElfSections> ElfSections::read(const ReadAt& readAt, std::uint64_t fileSize) {
  std::uint8_t h[kHeaderSize];
  if (fileSize < kHeaderSize || !readAt(0, h)) return std::nullopt;
  // Magic, 64-bit class, little-endian data, current version.
  if (std::memcmp(h, "\x7F" "ELF", 4) != 0 || h[4] != 2 || h[5] != 1 || h[6] != 1) return std::nullopt;
  ElfSections s;
  s.header_.tableOffset = le(h + 0x28, 8);
  const auto entrySize = le(h + 0x3A, 2);
  s.header_.count = static_cast<std::uint16_t>(le(h + 0x3C, 2));
  s.header_.namesIndex = static_cast<std::uint16_t>(le(h + 0x3E, 2));
  const std::uint64_t count = s.header_.count;
  if (entrySize != kEntrySize || count == 0 || count >= kReservedIndices || s.header_.namesIndex >= count)
    return std::nullopt;
  if (s.header_.tableOffset > fileSize || count * kEntrySize > fileSize - s.header_.tableOffset) return std::nullopt;
  s.table_.resize(count * kEntrySize);
  if (!readAt(s.header_.tableOffset, s.table_)) return std::nullopt;

  const std::uint8_t* names = s.table_.data() + s.header_.namesIndex * kEntrySize;
  const std::uint64_t namesOffset = le(names + 24, 8), namesSize = le(names + 32, 8);
  if (namesOffset > fileSize || namesSize > fileSize - namesOffset || namesSize > (1u << 24)) return std::nullopt;
  std::vector<std::uint8_t> strings(namesSize);
  if (!readAt(namesOffset, strings)) return std::nullopt;
  std::copy(std::begin(h), std::end(h), s.headerBytes_.begin());

  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint8_t* e = s.table_.data() + i * kEntrySize;
    ElfSection sec;
    const std::uint64_t nameAt = le(e, 4);
    if (nameAt < strings.size()) {
      const auto begin = strings.begin() + static_cast<std::ptrdiff_t>(nameAt);
      sec.name.assign(begin, std::find(begin, strings.end(), 0));
    }
    sec.type = static_cast<std::uint32_t>(le(e + 4, 4));
    sec.offset = le(e + 24, 8);
    sec.size = le(e + 32, 8);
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
  for (const ElfSection& s : sections_)
    if (s.name == name) return &s;
  return nullptr;
}

bool ElfSections::hasType(std::uint32_t type) const {
  return std::any_of(sections_.begin(), sections_.end(), [&](const ElfSection& s) { return s.type == type; });
}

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
  if (names_.empty() || out.back() != 0) out.push_back(0);
  const std::uint64_t nameAt = at() - namesOffset;
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(0);
  const std::uint64_t namesSize = at() - namesOffset;
  padTo8();

  // The section table with the name table moved and one entry more.
  const std::uint64_t tableOffset = at();
  std::vector<std::uint8_t> table = table_;
  std::uint8_t* moved = table.data() + header_.namesIndex * kEntrySize;
  putLe(moved + 24, namesOffset, 8);
  putLe(moved + 32, namesSize, 8);
  plan.contentsOffset = tableOffset + table.size() + kEntrySize;
  std::uint8_t entry[kEntrySize] = {};
  putLe(entry, nameAt, 4);
  putLe(entry + 4, 1, 4);  // program bits; no flags: not loaded, not written
  putLe(entry + 24, plan.contentsOffset, 8);
  putLe(entry + 32, contentsSize, 8);
  putLe(entry + 48, 1, 8);  // byte-aligned
  table.insert(table.end(), std::begin(entry), std::end(entry));
  out.insert(out.end(), table.begin(), table.end());

  plan.header = headerBytes_;
  putLe(plan.header.data() + 0x28, tableOffset, 8);
  putLe(plan.header.data() + 0x3C, header_.count + 1u, 2);
  return plan;
}

std::vector<std::uint8_t> ElfSections::addSection(std::span<const std::uint8_t> image, std::string_view name,
                                                  std::span<const std::uint8_t> contents,
                                                  std::uint64_t& contentsOffset) {
  const auto parsed = read(image);
  if (!parsed) return {};
  const auto plan = parsed->planSection(image.size(), name, contents.size());
  if (!plan) return {};
  std::vector<std::uint8_t> out(plan->header.begin(), plan->header.end());
  out.insert(out.end(), image.begin() + kHeaderSize, image.end());
  out.insert(out.end(), plan->between.begin(), plan->between.end());
  out.insert(out.end(), contents.begin(), contents.end());
  contentsOffset = plan->contentsOffset;
  return out;
}

}  // namespace savepane
