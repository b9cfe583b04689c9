#pragma once
// The few operating-system file calls the file-number table needs, one
// implementation per platform (NativeFile_posix.cpp, NativeFile_win32.cpp).
// A handle is a C runtime descriptor on both; -1 is none.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/core/NativePath.h"

namespace savepane {

// What identifies a file and tells that it changed. The device and inode are
// the volume serial number and file index on Windows.
struct FileStatus {
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
  std::uint64_t links = 0;  // 0: the file has no name any more
  // Bytes of the blocks the file holds (metadata blocks included); -1 where
  // the system does not say.
  std::int64_t allocated = -1;
  bool sameFile(const FileStatus& o) const { return device == o.device && inode == o.inode; }
};

}  // namespace savepane

namespace savepane::nativefile {

// Opens an existing regular file for reading and writing, or for reading
// alone when writing is refused (read-only file, running image, read-only
// mount). Never creates a file, and opens nothing but a regular file: a pipe
// or a device is refused by its type before any open. -1 on failure, with
// `error` the errno value of the failed open, EISDIR for a folder, or 0 for
// anything else that is no regular file.
int openExisting(const NativePath& path, bool& writable, int& error);
void close(int handle);
std::optional<std::int64_t> size(int handle);
// All n bytes at the 0-based offset, or false.
bool readAt(int handle, std::int64_t offset, void* buf, std::size_t n);

// Error results below are errno values (Windows errors mapped to the nearest
// one); 0 is success.

// Failures that no errno value names, kept apart from them as negative
// values so that each reaches the user as what it is.
// Another program holds the file in a way that shuts this one out: a Windows
// sharing or lock violation (a running game keeps its save open for reading
// only). POSIX has no such thing.
inline constexpr int kFileInUse = -2;
// The bytes would lie past the end of the file, which a save never lengthens.
inline constexpr int kPastTheEnd = -1;
// The error result a Windows system error code (GetLastError) stands for;
// defined on Windows only.
int errnoOfSystemError(std::uint32_t error);

// Opens an existing regular file for reading and writing, never for less.
// -1 with `error` set on failure; `error` 0 then means no regular file.
// `status` receives the opened file's status.
int openForWriting(const NativePath& path, int& error, FileStatus& status);
std::optional<FileStatus> status(int handle);
// Writes n bytes at the 0-based offset; `done` tells how many went through
// before a failure.
int writeCounted(int handle, std::int64_t offset, const void* buf, std::size_t n, std::size_t& done);
// The process's file-size limit in bytes (the largest int64 when none), as
// it was the first time it was asked for.
std::int64_t fileSizeLimit();
// True when every byte of [offset, offset + count) lies inside the file in
// blocks it already holds (no hole); false when that is not known.
bool holdsBlocks(int handle, std::int64_t offset, std::int64_t count);
// Makes sure the blocks of [offset, offset + count) exist without changing
// the file's length; success where the system cannot do that.
int reserve(int handle, std::int64_t offset, std::int64_t count);
// The file's data on the disk.
int flush(int handle);
// Writing past the file-size limit fails with EFBIG instead of killing the
// process (POSIX; nothing to do elsewhere).
void ignoreSizeLimitSignal();

}  // namespace savepane::nativefile
