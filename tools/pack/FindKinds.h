#pragma once
// The field kinds a find reads the saves in, taken from the editor's own kind
// table and converted by its own codec, and the values a user types for them.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/FieldKind.h"

namespace savepane::pack {

enum class KindFamily { Unsigned, Signed, Real, Hex };

struct SearchKind {
  std::string name;  // as a structure file spells it: "u16be"
  FieldKind kind;
  FieldCodec codec;
  std::size_t width;
  KindFamily family;
  bool bigEndian;
};

// Every number kind (no text), in the table's order; hexadecimal kinds are
// the unsigned integers again, so a find leaves them out unless asked.
const std::vector<SearchKind>& searchKinds();
// "u16,f32" -> those kinds; nullopt with a message for a name that is no
// number kind.
std::optional<std::vector<const SearchKind*>> parseKindList(const std::string& list, std::string& error);
std::vector<const SearchKind*> defaultSearchKinds();

// A value as typed: decimal, 0x hexadecimal, or a real number.
struct SearchValue {
  std::string text;           // as typed
  bool integral = false;      // a whole number the integer kinds can hold
  WideInteger integer;        // when integral
  double real = 0;
};
std::optional<SearchValue> parseSearchValue(const std::string& text);

// The bytes a kind stores the value as; nullopt when it cannot hold it (out
// of range, a fraction for an integer kind, beyond a single's range).
std::optional<std::vector<std::uint8_t>> encodeValue(const SearchKind& kind, const SearchValue& value);

// Orders two readings of the same kind: -1, 0 or 1; reals that are no
// numbers (NaN) compare as unordered (2).
int compareReadings(const SearchKind& kind, const std::uint8_t* a, const std::uint8_t* b);
// A reading that could be a game's number: integers always; reals when
// finite and either zero or of a magnitude from 1e-6 to 1e12.
bool plausibleReading(const SearchKind& kind, const std::uint8_t* bytes);

}  // namespace savepane::pack
