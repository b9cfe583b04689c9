#pragma once
// The standard font object as the program's code sees it: a shared value with
// the properties callers set and read. Shared by reference (std::shared_ptr)
// where the object model hands out references rather than copies.
#include <cstdint>
#include <string>

namespace savepane {

struct StdFont {
  std::u16string Name;
  double Size = 9.0;  // points
  bool Bold = false;
  bool Italic = false;
  bool Strikethrough = false;
  bool Underline = false;
  std::int16_t Charset = 1;  // default character set

  bool operator==(const StdFont&) const = default;
};

}  // namespace savepane
