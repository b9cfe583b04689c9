#pragma once
// Gives the edit boxes and list boxes of a window the flat one-pixel static
// edge in place of the sunken client edge. Every other extended style bit
// stays as it is; other kinds of control keep their look.
#include <cstdint>

namespace savepane {

class Form;

enum class EdgeStyle { Flat, Sunken };

void setFlatEdge(std::int32_t hwnd, EdgeStyle edge);
// Walks the window's controls once (the count is read before the walk) and
// flattens each "ListBox" and "TextBox". A control whose type name or handle
// cannot be read ends the walk there.
void flattenEditControls(const Form& window);

}  // namespace savepane
