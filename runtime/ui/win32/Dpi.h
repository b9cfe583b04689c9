#pragma once
// Per-monitor DPI awareness and twips at a monitor's DPI: 1440 twips to the
// logical inch, so at 96 dots per inch one pixel is 15 twips and at 144 it
// is 10.
#include <cstdint>

namespace savepane::win32 {

inline constexpr int kDefaultDpi = 96;
inline constexpr int kTwipsPerInch = 1440;

// Asks for per-monitor awareness (version 2 where the system has it, else
// version 1, else system awareness); true when one of them took. Call once,
// before the first window.
bool enablePerMonitorDpiAwareness();

// The DPI of the monitor that shows the window (a window handle as a
// number); the system's DPI for 0 or where the call is missing.
int dpiOfWindow(std::uintptr_t hwnd);
int systemDpi();

// Rounded to the nearest pixel; values that are not finite give 0.
int twipsToPixels(double twips, int dpi);
double pixelsToTwips(int pixels, int dpi);

}  // namespace savepane::win32
