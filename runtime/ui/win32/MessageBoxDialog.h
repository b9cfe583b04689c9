#pragma once
// Message boxes on the system's own MessageBoxW, with buttons of any
// caption: the box is asked for the button set with as many buttons (the
// one meant for Escape and the close box on the Cancel place), and a
// thread-local CBT hook names the buttons as the record says once the box
// exists, widening them, and the box if need be, for longer captions.
// MessageBoxW needs no common-controls manifest, so a static program has
// it on every system; it takes at most three closing buttons.
#include <cstdint>

#include "runtime/ui/MessageBox.h"

namespace savepane::win32 {

// Modal to the window `owner` (0: every window of the thread), waited
// for. The index of the clicked button; -1 when the box closed without one
// or could not be shown (more than three buttons).
int showMessageBox(std::int32_t owner, const MessageBoxContent& box);

}  // namespace savepane::win32
