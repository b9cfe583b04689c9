#pragma once
// How wide a text is in the editor's default face (9 point at 96 dpi), from a
// fixed table and never from the fonts installed where the tool runs: the
// layout of a structure file must come out the same on every machine.
#include <string_view>

namespace savepane::pack {

// Advance width in pixels; CJK and other full-width characters count 12.
int textWidthPixels(std::u16string_view text);

}  // namespace savepane::pack
