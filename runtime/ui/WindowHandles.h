#pragma once
// Window handles: small integers that stand for widgets wherever the program
// passes a window around as a number (dialog owners, window style words).
// A handle is handed out on first request and never reused, so a stale
// handle finds no widget instead of a stranger. UI thread only.
#include <cstdint>

class QWidget;

namespace savepane {

// The widget's handle, created on first use; 0 for a null widget.
std::int32_t handleOf(QWidget* widget);

// The widget behind a handle, or nullptr when the handle is 0, unknown, or
// its widget has been destroyed.
QWidget* widgetOf(std::int32_t handle);

}  // namespace savepane
