#pragma once
// What the program takes from its application object: the active window,
// the module instance, the title, and ways to let queued events run.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace savepane {

// Handle of the program's active top-level window; nullopt when none of the
// program's windows is active (the caller treats that as an error).
std::optional<std::int32_t> activeWindowHandle();

// The program's module instance handle. There is one module, so this is one
// fixed nonzero value; dialog records carry it and nothing reads it back.
std::int32_t moduleInstance();

// The application's title: the application name when one is set, else the
// running image's base name.
std::u16string applicationTitle();

// Dispatches every queued event and returns.
void processPendingEvents();

// Runs `task` once from the event loop, after the events queued now.
void postTask(std::function<void()> task);

}  // namespace savepane
