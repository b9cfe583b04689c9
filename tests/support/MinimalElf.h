#pragma once
// The smallest 64-bit little-endian ELF file with a section table: a header,
// the section-name table, and the table itself (the null section and the
// name table). Enough for the payload's section; nothing that runs.
#include <cstdint>
#include <string>
#include <vector>

namespace savepane::test {

inline std::vector<std::uint8_t> minimalElf() {
  const std::string names = std::string("\0.shstrtab\0", 11);
  std::vector<std::uint8_t> f(64, 0);
  const auto put = [&](std::size_t at, std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) f[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  f[0] = 0x7F, f[1] = 'E', f[2] = 'L', f[3] = 'F', f[4] = 2, f[5] = 1, f[6] = 1;
  f.insert(f.end(), names.begin(), names.end());
  while (f.size() % 8) f.push_back(0);
  const std::size_t table = f.size();
  f.resize(table + 128, 0);
  put(table + 64 + 0, 1, 4);      // name ".shstrtab"
  put(table + 64 + 4, 3, 4);      // string table
  put(table + 64 + 24, 64, 8);    // offset
  put(table + 64 + 32, names.size(), 8);
  put(0x28, table, 8);            // section table offset
  put(0x3A, 64, 2);               // entry size
  put(0x3C, 2, 2);                // count
  put(0x3E, 1, 2);                // name table index
  return f;
}

}  // namespace savepane::test
