#pragma once
// The program's message loop on the Win32 backend, for app/'s start-up: it
// runs until the last window has closed and returns the exit code.
namespace savepane::win32 {

int runMessageLoop();

}  // namespace savepane::win32
