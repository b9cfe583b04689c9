#pragma once
// Binary file access by file number. Positions are 1-based (the first byte is
// position 1) and 64-bit. Numbers are 1..511; opening a number in use fails.
// A file is never created or lengthened by opening; writes past the end are
// the caller's choice (see write()).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace savepane {

class FileTable {
 public:
  static constexpr int kMaxNumber = 511;

  FileTable() = default;
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // Opens an existing file for binary read and write; when writing is refused
  // (read-only file, running image, read-only mount) it opens for reading.
  bool open(int number, const std::string& path);
  void close(int number);  // harmless when not open
  bool isOpen(int number) const;
  bool isWritable(int number) const;

  std::optional<std::int64_t> length(int number) const;
  std::optional<std::int64_t> position(int number) const;  // the next byte's position
  bool seek(int number, std::int64_t position);            // position >= 1

  // Reads width (1, 2 or 4) little-endian bytes. Fails when any byte lies
  // outside the file. Without a position, reads at the current one. The
  // current position moves past what was read.
  std::optional<std::uint32_t> read(int number, int width, std::optional<std::int64_t> at = {});
  // Writes width little-endian bytes in place. Fails on a read-only file.
  // Writing past the end lengthens the file, as binary access does.
  bool write(int number, int width, std::uint32_t value, std::optional<std::int64_t> at = {});

  // A run of bytes at a 1-based position, in file order: fails when any byte
  // lies outside the file (reading) or on a read-only file (writing).
  bool readBytes(int number, std::int64_t at, std::uint8_t* bytes, std::size_t count);
  bool writeBytes(int number, std::int64_t at, const std::uint8_t* bytes, std::size_t count);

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
  };
  Slot* slot(int number);
  const Slot* slot(int number) const;
  bool readAt(Slot& s, std::int64_t at, void* buf, std::size_t n);
  bool writeAt(Slot& s, std::int64_t at, const void* buf, std::size_t n);
  Slot slots_[kMaxNumber + 1];
};

// The program's file-number table: one per process, UI thread only.
FileTable& files();

}  // namespace savepane
