#pragma once
// The shell's execute call. Only the "open" verb has a meaning here. On
// Linux the file (a path or a link) is handed to xdg-open, started with an
// argument vector, never through a command interpreter; on Windows it is the
// system's call. The call does not wait for the opener.
#include <cstdint>

namespace savepane {

// Failure codes (all at most 32, as callers of this call expect).
inline constexpr std::int32_t SE_ERR_OOM = 0;
inline constexpr std::int32_t SE_ERR_FNF = 2;     // no file given
inline constexpr std::int32_t SE_ERR_PNF = 3;     // working directory not found
inline constexpr std::int32_t SE_ERR_NOASSOC = 31;  // verb unknown, or no opener to start
inline constexpr std::int32_t SE_OK = 42;           // any value above 32 means success

// The show command that opens a window normally.
inline constexpr std::int32_t SW_SHOW = 5;

// lpOperation null or "open" opens lpFile; lpDirectory, when not empty,
// becomes the opener's working directory. lpParameters and nShowCmd have no
// meaning for xdg-open and are ignored; hwnd is not needed.
std::int32_t ShellExecuteA(std::int32_t hwnd, const char* lpOperation, const char* lpFile,
                           const char* lpParameters, const char* lpDirectory,
                           std::int32_t nShowCmd);

}  // namespace savepane
