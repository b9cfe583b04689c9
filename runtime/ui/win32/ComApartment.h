#pragma once
// The shell's dialogs and its execute call want COM on the calling thread,
// in a single-threaded apartment. Joined once per thread and kept for the
// thread's life; a thread already in another apartment keeps it.

namespace savepane::win32 {

// True when the thread is in an apartment, ours or one it had.
bool joinComApartment();

}  // namespace savepane::win32
