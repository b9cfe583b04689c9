/*
 * Attaches payloads to a small ELF image and checks that they can be found by section as well as
 * by trailer. The first test follows a good file from attachPayload through the section table to
 * the reader, then blanks the trailer so that only the section is left. The second damages one
 * header or table field at a time and expects no payload from either the locator or the reader.
 */
#include "payload/ElfSections.h"

#include <gtest/gtest.h>

#include <functional>

#include "payload/PayloadReader.h"
#include "payload/PayloadWriter.h"
#include "support/MinimalElf.h"
#include "support/TempDir.h"

namespace savepane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low bytes of v in little-endian order over existing bytes. The file does not grow, so
// at + width must lie within it.
void put(Bytes& f, std::size_t at, std::uint64_t v, int width) {
  for (int i = 0; i < width; ++i) f[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(ElfSections, APayloadSectionEndsTheFileAndIsFoundWithoutTheTrailer) {
  const Bytes elf = test::minimalElf();
  const Bytes payload{1, 2, 3, 4, 5};
  const Bytes editor = attachPayload(elf, payload);
  // The image is unchanged but for the header's pointers to the new table.
  EXPECT_TRUE(std::equal(elf.begin() + 0x40, elf.end(), editor.begin() + 0x40));
  const auto sections = ElfSections::read(editor);
  ASSERT_TRUE(sections);
  const ElfSection* s = sections->find(kPayloadSectionName);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->offset + s->size, editor.size());
  // The section holds the whole serialized array and the trailer: 12 + 5 + 4 = 21 bytes here.
  EXPECT_EQ(s->size, 12 + payload.size() + 4);
  // The old name table took 11 bytes: a leading zero, the nine characters of .shstrtab and its
  // closing zero. The new name adds its own length and one more zero.
  EXPECT_EQ(sections->find(".shstrtab")->size, 11 + kPayloadSectionName.size() + 1);
  // The trailer leads to the array inside the section.
  const auto located = locatePayload(editor);
  ASSERT_TRUE(located);
  EXPECT_EQ(located->position, static_cast<std::int64_t>(s->offset) + 1);
  EXPECT_EQ(located->bytes, payload);
  // Without the trailer (as strip leaves it), the section still gives the payload.
  Bytes noTrailer = editor;
  // Positions count from 1, so a trailer of 0 points to no array.
  put(noTrailer, noTrailer.size() - 4, 0, 4);
  test::TempDir dir;
  test::writeFile(dir / "editor", noTrailer);
  EXPECT_EQ(PayloadReader::read(dir / "editor"), payload);
  EXPECT_EQ(locatePayload(noTrailer)->bytes, payload);
}

TEST(ElfSections, DamagedTablesAreNotReadAndNeverReadOutside) {
  const Bytes editor = attachPayload(test::minimalElf(), Bytes{7, 7});
  const std::size_t tableAt = editor[0x28] | (editor[0x29] << 8);  // the new table, a few hundred bytes in
  ASSERT_TRUE(ElfSections::read(editor));
  // Section headers are 64 bytes each. The empty entry comes first and the name table second, so
  // the payload's entry is the third.
  const std::size_t payloadEntry = tableAt + 2 * 64;
  const struct {
    const char* what;
    std::function<void(Bytes&)> damage;
    // False where the damage spoils the table as a whole. True where only the payload's own entry
    // is bad: the table can still be read, but that section must not be used. In the wrapping
    // case, an offset of 2^64 - 4 plus the 18 bytes of the section would come to 14, which looks
    // harmless unless overflow is considered.
    bool tableReadable;
  } cases[] = {
      {"32-bit class", [](Bytes& f) { f[4] = 1; }, false},
      {"big-endian", [](Bytes& f) { f[5] = 2; }, false},
      {"table past the end", [](Bytes& f) { put(f, 0x28, f.size() - 10, 8); }, false},
      {"huge table offset", [](Bytes& f) { put(f, 0x28, ~0ull, 8); }, false},
      {"count past the end", [](Bytes& f) { put(f, 0x3C, 0xFEFF, 2); }, false},
      {"extended numbering", [](Bytes& f) { put(f, 0x3C, 0, 2); }, false},
      {"name table index out of range", [](Bytes& f) { put(f, 0x3E, 9, 2); }, false},
      {"odd entry size", [](Bytes& f) { put(f, 0x3A, 40, 2); }, false},
      {"names past the end", [&](Bytes& f) { put(f, tableAt + 64 + 32, ~0ull - 5, 8); }, false},
      {"section past the end", [&](Bytes& f) { put(f, payloadEntry + 32, 1u << 20, 8); }, true},
      {"section offset wraps", [&](Bytes& f) { put(f, payloadEntry + 24, ~0ull - 3, 8); }, true},
      {"name offset past the names", [&](Bytes& f) { put(f, payloadEntry, 5000, 4); }, true},
  };
  for (const auto& c : cases) {
    Bytes f = editor;
    c.damage(f);
    put(f, f.size() - 4, 0, 4);  // no trailer: only the section could lead to a payload
    EXPECT_EQ(ElfSections::read(f).has_value(), c.tableReadable) << c.what;
    EXPECT_FALSE(locatePayload(f)) << c.what;
    test::TempDir dir;
    test::writeFile(dir / "editor", f);
    EXPECT_TRUE(PayloadReader::read(dir / "editor").empty()) << c.what;
  }
}

}  // namespace
}  // namespace savepane
