// Writes the editor fuzzer's seed corpus with the project's own writer:
// three control bytes, then a bag. The layouts address a 4 KiB save file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/core/PropertyBagContents.h"
#include "support/ShippedLayout.h"

using namespace savepane;

namespace {

// The three control bytes must come first: the fuzzer takes them off the front and loads the rest
// as the bag. `control` is taken by value, so the bag is appended to this call's own copy. An
// existing seed of the same name is replaced.
void save(const std::filesystem::path& p, std::vector<std::uint8_t> control, const PropertyBagContents& bag) {
  const auto b = bag.encode();
  control.insert(control.end(), b.begin(), b.end());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(control.data()), static_cast<std::streamsize>(control.size()));
}

// Stores every value as text, numbers included; a seed that needs another value type calls
// `bag.write` itself.
void text(PropertyBagContents& bag, const std::string& key, const std::string& value) {
  bag.write(std::string_view(key), RawValue::text(test::u(value)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path dir = argv[1];
  // The output stream creates no directories, so the target has to exist before the first save.
  std::filesystem::create_directories(dir);

  // The shipped layout moved to the start of the file.
  PropertyBagContents shipped = test::shippedLayoutBag();
  char hex[16];
  // Addresses run from 20 to 38 in hex, one byte apart, so a field wider than one byte overlaps
  // the next.
  for (int n = 1; n <= 25; ++n) {
    std::snprintf(hex, sizeof hex, "%X", 0x20 + n - 1);
    text(shipped, "TextAddr" + std::to_string(n), hex);
  }
  // Text byte FF gives every field a text. Tick byte 00 still ticks toggles 1, 4, 7 and so on,
  // because the fuzzer then falls back to n % 3.
  save(dir / "shipped-near", {4, 0xFF, 0x00}, shipped);
  save(dir / "shipped-as-is", {1, 0x0F, 0xFF}, test::shippedLayoutBag());

  // Every width for fields and toggles, fixed and record-relative, overlaps.
  PropertyBagContents mixed;
  for (int n = 1; n <= 6; ++n) {
    const std::string s = std::to_string(n);
    text(mixed, "TextHeight" + s, "270");
    std::snprintf(hex, sizeof hex, "%X", 0x100 + n * 3);
    text(mixed, "TextAddr" + s, hex);
    text(mixed, "TextT" + s, std::to_string(n % 3));
    text(mixed, "TextK" + s, std::to_string(n % 2));
    text(mixed, "CheckHeight" + s, "255");
    // Toggles step by 5 from 109 hex and fields by 3 from 103, so toggle 1 and field 3 share
    // address 109.
    std::snprintf(hex, sizeof hex, "%X", 0x104 + n * 5);
    text(mixed, "CheckAddr" + s, hex);
    text(mixed, "CheckT" + s, std::to_string(n % 3));
    // Runs from -2000 to 3000, taking in negative values and zero.
    text(mixed, "CheckV" + s, std::to_string(n * 1000 - 3000));
  }
  text(mixed, "ComboWidth", "2000");
  text(mixed, "ComboU", "5");
  text(mixed, "ComboT", "64");
  // AA sets the odd bits, so odd-numbered fields get a text; 55 ticks the even-numbered toggles.
  save(dir / "mixed", {2, 0xAA, 0x55}, mixed);

  // Keys holding the wrong kinds of value.
  PropertyBagContents wrong;
  wrong.write("TextHeight1", RawValue::single(270.0f));
  wrong.write("TextAddr1", RawValue::int32(16));
  wrong.write("TextT1", RawValue::picture(Picture{{1, 2}}));
  wrong.write("TextHeight2", RawValue::text(u"0"));
  wrong.write("TextAddr2", RawValue::single(32.0f));
  wrong.write("TextK2", RawValue::boolean(true));
  text(wrong, "TextT2", "1");
  wrong.write("CheckHeight1", RawValue::int16(1));
  wrong.write("CheckV1", RawValue::font(PersistedFont{}));
  wrong.write("ComboWidth", RawValue::single(1.0f));
  wrong.write("ComboU", RawValue::int32(3));
  text(wrong, "ComboT", "-8");
  save(dir / "wrong-types", {3, 0x33, 0xCC}, wrong);

  // Field kinds, bit toggles, checksums (one per record, one over another)
  // and a file identity the pattern file matches.
  PropertyBagContents kinds;
  // Indexed by n - 1, so it needs an entry for each of the loop's twelve fields. "text" appears
  // twice so that fields 10 and 11 can use different code pages.
  const char* const kindNames[] = {"u8", "s16be", "u32", "s64", "u64be", "f32", "f64be", "hex16", "hex32", "text", "text", "u16"};
  for (int n = 1; n <= 12; ++n) {
    const std::string s = std::to_string(n);
    text(kinds, "TextHeight" + s, "270");
    // Nine bytes apart, so an eight-byte number ends one byte short of the next field.
    std::snprintf(hex, sizeof hex, "%X", 0x200 + n * 9);
    text(kinds, "TextAddr" + s, hex);
    text(kinds, "TextK" + s, std::to_string(n % 2));
    text(kinds, "TextKind" + s, kindNames[n - 1]);
    text(kinds, "TextLen" + s, "8");
    text(kinds, "TextCodepage" + s, n == 10 ? "936" : "1200");
    if (n == 12) text(kinds, "TextMax" + s, "1000");
    // Fields 1, 5 and 9 get a list with a hex value, a negative one and the label "One" used
    // twice; -1 lies outside field 1's u8 range.
    if (n % 4 == 1) text(kinds, "TextChoices" + s, "0=Zero|1=One|0x10=Sixteen|-1=Minus|7=One");
    if (n % 4 == 2) text(kinds, "TextReadOnly" + s, "1");
    text(kinds, "CheckHeight" + s, "255");
    // Integer division puts neighbouring toggles on one address: 3, 4 and 5 all get 301 hex.
    std::snprintf(hex, sizeof hex, "%X", 0x300 + n / 3);
    text(kinds, "CheckAddr" + s, hex);
    text(kinds, "CheckT" + s, std::to_string(n % 3));
    text(kinds, "CheckBit" + s, std::to_string(n * 2));
  }
  text(kinds, "SumKind1", "crc32");
  text(kinds, "SumFrom1", "200");
  text(kinds, "SumTo1", "280");
  text(kinds, "SumAddr1", "280");
  text(kinds, "SumRecord1", "1");
  text(kinds, "SumKind2", "adler32be");
  text(kinds, "SumTo2", "400");
  text(kinds, "SumAddr2", "400");
  text(kinds, "FileMagic", "07");  // the pattern's first byte
  // Exactly the length of the fuzzer's scratch file, so the limit is just met.
  text(kinds, "FileMinSize", "4096");
  text(kinds, "ComboWidth", "2000");
  text(kinds, "ComboU", "4");
  text(kinds, "ComboT", "100");
  text(kinds, "ComboNameAddr", "210");
  text(kinds, "ComboNameLen", "12");
  text(kinds, "ComboNameCodepage", "936");
  save(dir / "extensions", {2, 0x5A, 0xA5}, kinds);

  save(dir / "empty-bag", {0, 0, 0}, PropertyBagContents());
  return 0;
}
