#pragma once
// Binary file access by file number. Positions are 1-based (the first byte is
// position 1) and 64-bit. Numbers are 1..511; opening a number in use fails.
// A file is never created or lengthened by opening; writes past the end are
// the caller's choice (see write()).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/core/NativeFile.h"

namespace savepane {

// Why a file could not be opened; `code` keeps the errno value (EISDIR with
// NotRegular for a folder, 0 for another kind of file that is no regular one).
// InUse: another program holds the file open and shuts this one out (Windows).
enum class OpenFailure { None, Missing, Permission, NotRegular, ReadOnlyFileSystem, InUse, Other };
struct OpenResult {
  OpenFailure failure = OpenFailure::None;
  int code = 0;
  explicit operator bool() const { return failure == OpenFailure::None; }
};

// Constructing a table sets SIGXFSZ (where there is one) to be ignored for the process: a write
// beyond the file-size limit then fails with EFBIG instead of killing the
// program in the middle of a save.
class FileTable {
 public:
  static constexpr int kMaxNumber = 511;

  FileTable();
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // Opens an existing regular file for binary read and write; when writing
  // is refused (read-only file, running image, read-only mount) it opens for
  // reading. Says why when it cannot do either.
  OpenResult open(int number, const NativePath& path);
  // Opens an existing regular file for writing only if it can be written;
  // never falls back to reading, and says why not.
  OpenResult openForWriting(int number, const NativePath& path);
  // Takes over an open descriptor (closing it on failure).
  bool adopt(int number, int fd, bool writable);
  void close(int number);  // harmless when not open
  bool isOpen(int number) const;
  bool isWritable(int number) const;

  std::optional<std::int64_t> length(int number) const;
  std::optional<FileStatus> status(int number) const;
  int descriptor(int number) const;  // -1 when not open
  std::optional<std::int64_t> position(int number) const;  // the next byte's position
  bool seek(int number, std::int64_t position);            // position >= 1

  // Reads width (1, 2 or 4) little-endian bytes. Fails when any byte lies
  // outside the file. Without a position, reads at the current one. The
  // current position moves past what was read.
  std::optional<std::uint32_t> read(int number, int width, std::optional<std::int64_t> at = {});
  // Writes width little-endian bytes in place. Fails on a read-only file.
  // Writing past the end lengthens the file, as binary access does.
  bool write(int number, int width, std::uint32_t value, std::optional<std::int64_t> at = {});

  // A run of bytes at a 1-based position, in file order, into bytes: fails
  // when any byte lies outside the file.
  bool readBytes(int number, std::int64_t at, std::uint8_t* bytes, std::size_t count);
  // The bytes at the 1-based position; fails when any lies outside the file.
  std::optional<std::vector<std::uint8_t>> readBytes(int number, std::int64_t at, std::size_t count);
  // These return 0 or the errno value of the failure.
  // Writes the bytes whole or not at all: a range beyond the file-size limit
  // fails with EFBIG before any byte is written, and after a short write the
  // bytes that did reach the file are put back as they were.
  // `before`, when the caller knows them, are the bytes there now (as many
  // as it writes), which spares reading them back for the undo.
  int writeBytes(int number, std::int64_t at, std::span<const std::uint8_t> bytes,
                 std::span<const std::uint8_t> before = {});
  // Allocates the blocks under a range without changing the file's size, so
  // that a full file system refuses up front; a file system that cannot
  // reserve counts as success, and so does a range whose blocks the file
  // already holds.
  int reserve(int number, std::int64_t at, std::int64_t count);
  // Flushes the file's data to the device.
  int flush(int number);

  // One serialized one-dimensional byte array: VARTYPE 0x2011, one
  // dimension, element count, lower bound, elements. Fails for anything else
  // or a count that runs past the end of the file.
  std::optional<std::vector<std::uint8_t>> readByteArray(int number, std::optional<std::int64_t> at = {});
  bool writeByteArray(int number, const std::vector<std::uint8_t>& bytes, std::optional<std::int64_t> at = {});

 private:
  struct Slot {
    int fd = -1;
    bool writable = false;
    std::int64_t pos = 1;
    // The length, taken the first time it is needed after the open and kept
    // up to date by the slot's own writes (-1: not taken yet); the same for
    // the process's file-size limit.
    mutable std::int64_t size = -1;
    mutable std::int64_t sizeLimit = -1;
    // The status, from the open until the slot writes or reserves.
    mutable std::optional<FileStatus> status;
  };
  static std::optional<std::int64_t> knownSize(const Slot& s);
  static const std::optional<FileStatus>& knownStatus(const Slot& s);
  static std::int64_t knownSizeLimit(const Slot& s);
  Slot* slot(int number);
  const Slot* slot(int number) const;
  bool readAt(Slot& s, std::int64_t at, void* buf, std::size_t n);
  int writeAt(Slot& s, std::int64_t at, const void* buf, std::size_t n, const void* before = nullptr);
  Slot slots_[kMaxNumber + 1];
};

// The program's file-number table: one per process, UI thread only.
FileTable& files();

}  // namespace savepane
