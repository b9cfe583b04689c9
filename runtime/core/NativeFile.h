#pragma once
// The few operating-system file calls the file-number table needs, one
// implementation per platform (NativeFile_posix.cpp, NativeFile_win32.cpp).
// A handle is a C runtime descriptor on both; -1 is none. Paths are UTF-8 on
// Windows and the file system's own bytes elsewhere.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace savepane::nativefile {

// Opens an existing regular file for reading and writing, or for reading
// alone when writing is refused (read-only file, running image, read-only
// mount). Never creates a file and never waits on a pipe. -1 on failure.
int openExisting(const std::string& path, bool& writable);
void close(int handle);
std::optional<std::int64_t> size(int handle);
// All n bytes at the 0-based offset, or false.
bool readAt(int handle, std::int64_t offset, void* buf, std::size_t n);
bool writeAt(int handle, std::int64_t offset, const void* buf, std::size_t n);

}  // namespace savepane::nativefile
