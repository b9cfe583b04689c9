#pragma once
// What the save file looked like when it was opened: its identity (device
// and inode; volume and file index on Windows), size and modification time, and the bytes of every range a
// save can write (the caller may widen them to what a save reads around them). Before a save writes, the file behind the path is
// compared with it, so that values typed over stale numbers never silently
// overwrite what another program (the game, typically) wrote meanwhile.
//
// The snapshot keeps a descriptor of the opened file, so that a save the
// user makes "anyway" after a rename or a symlink swap still reaches the
// file that was opened, never a different one that took its name (how it
// holds and reopens it: DiskSnapshot_posix.cpp, DiskSnapshot_win32.cpp).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/core/FileTable.h"

namespace savepane {

// Bytes [position, position + length) of the file, 1-based.
struct ByteRange {
  std::int64_t position;
  std::int64_t length;
};

enum class DiskChange {
  None,
  Changed,       // same file, but its size, time or slot bytes differ
  Replaced,      // another file has the name now; the opened one still has a name
  ReplacedGone,  // another file has the name now; the opened one has none left
  NeverRead,     // the file could not be read when it was opened
};

class DiskSnapshot {
 public:
  DiskSnapshot() = default;
  ~DiskSnapshot();
  DiskSnapshot(DiskSnapshot&& other) noexcept;
  DiskSnapshot& operator=(DiskSnapshot&& other) noexcept;
  DiskSnapshot(const DiskSnapshot&) = delete;
  DiskSnapshot& operator=(const DiskSnapshot&) = delete;

  // Remembers the file open under `number` and the bytes of `ranges` that
  // lie inside it. A file that is not open gives an empty snapshot.
  static DiskSnapshot take(FileTable& table, int number, std::vector<ByteRange> ranges);

  bool valid() const { return held_ >= 0; }
  const FileStatus& status() const { return status_; }

  // The file open under `number` (opened by the path now) against what was
  // remembered.
  DiskChange compare(FileTable& table, int number);

  // While the last comparison found no change: the file's bytes at
  // [position, position + length) as it read them, kept up to date by
  // wrote(); empty where they were not remembered or not confirmed.
  std::span<const std::uint8_t> bytesAt(std::int64_t position, std::size_t length) const;
  // The save wrote these bytes there, whole.
  void wrote(std::int64_t position, std::span<const std::uint8_t> bytes);
  // A write failed part-way: what the file holds is no longer known here.
  void doubt() { confirmed_ = false; }

  // Ranges a save found backed by blocks or claimed them for, remembered
  // while each comparison finds the file unchanged: a hole made since would
  // have changed its time. Spares looking for holes at every save.
  bool knownSolid(const ByteRange& range) const;
  void solid(const ByteRange& range);

  // After a save: the file open under `number` is the new state to compare
  // with. The bytes are read again unless every write since the comparison
  // went through wrote().
  void refresh(FileTable& table, int number);

  // A new descriptor for writing the opened file itself (not whatever its
  // name points to now), or -1 with errno set.
  int reopenForWriting() const;
  // Where the opened file is now, as the system names it ("... (deleted)"
  // once it has no name).
  std::optional<NativePath> currentName() const;

 private:
  struct Remembered {
    std::int64_t position;
    std::vector<std::uint8_t> bytes;
  };
  void readRanges(FileTable& table, int number, const std::vector<ByteRange>& ranges);
  DiskChange compareBytes(FileTable& table, int number);
  // A descriptor of its own for the file open as `fd`, or -1.
  static int hold(int fd);
  static void release(int held);
  // The opened file still has a name somewhere.
  bool openedStillNamed() const;

  int held_ = -1;
  FileStatus status_;
  std::vector<ByteRange> ranges_;  // merged, in file order
  std::vector<Remembered> bytes_;  // the parts of ranges_ inside the file, in file order
  bool confirmed_ = false;         // bytes_ is what the file holds
  std::vector<ByteRange> solid_;
  std::vector<std::uint8_t> scratch_;  // what a comparison reads
};

}  // namespace savepane
