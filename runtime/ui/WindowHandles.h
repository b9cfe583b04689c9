#pragma once
// Window handles: the numbers that stand for controls wherever the program
// passes a window around as a number (dialog owners, window style words).
// A handle stays the same while its control lives and is never handed to
// another control afterwards, so a stale handle finds nothing instead of a
// stranger. UI thread only. Backend.
#include <cstdint>

namespace savepane {

class Control;

// The control's handle; 0 for a null control.
std::int32_t handleOf(const Control* control);

// The control behind a handle, or nullptr when the handle is 0, unknown, or
// its control has been destroyed.
Control* controlOf(std::int32_t handle);

}  // namespace savepane
