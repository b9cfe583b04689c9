#pragma once
// The journal a save writes beside the save file before its first byte in
// place, so that a save cut short by a crash or a power cut can be finished
// or undone the next time the file is opened: every range the save writes,
// with the bytes there before and after, and the identity of the file it
// belongs to. A journal is whole only when its own CRC-32 matches; a torn
// one means the save never started writing in place.
//
// Layout, little-endian:
//   magic "SPJOURNL", version u32 (1), total length u64 (the whole journal)
//   device u64, inode u64, size i64     of the save file (volume serial and
//                                       file index on Windows)
//   around u32                          CRC-32 of the bytes around the ranges
//                                       (see aroundRanges), as they were
//   ranges u32, then each range:        offset i64 (0-based), length u32,
//                                       the old bytes, the new bytes
//   CRC-32 u32 over everything before it
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/NativeFile.h"

namespace savepane {

struct JournalRange {
  std::int64_t position;  // 1-based, as the save file's positions
  std::vector<std::uint8_t> before, after;
};

struct SaveJournal {
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = 0;
  std::uint32_t around = 0;
  std::vector<JournalRange> ranges;  // in file order, not overlapping

  // A file that took the name can get the same inode number, so the bytes
  // near where the save writes tell it from the file the journal is for:
  // the file's first and last kAround bytes and kAround either side of each
  // range, with the ranges' own bytes counted as their old ones. Bounded,
  // so a journal costs the same for a file of any size. Nullopt when they
  // cannot be read.
  static constexpr std::int64_t kAround = 4096;
  template <class Read>
  std::optional<std::uint32_t> aroundRanges(Read read) const;
  // The same, taking a span's bytes from `known` (a 1-based position and a
  // length to the bytes there, shorter when it has not got them) without
  // copying them, and reading only the spans it lacks.
  template <class Known, class Read>
  std::optional<std::uint32_t> aroundRanges(Known known, Read read) const;

  // The journal was written for this file, and every byte it covers holds
  // its old or its new value (a save cut anywhere leaves nothing else).
  // `read` gives the file's bytes at a 1-based position, or false.
  template <class Read>
  bool belongsTo(const FileStatus& status, Read read) const;
};

NativePath journalPathFor(const NativePath& path);

std::vector<std::uint8_t> encodeJournal(const SaveJournal& journal);
// Nullopt for bytes that are not a whole journal.
std::optional<SaveJournal> decodeJournal(std::span<const std::uint8_t> bytes);

// The journal file itself, durably: written and flushed with its folder, and
// removed with the removal flushed too. Each returns 0 or an errno value.
class JournalFile {
 public:
  // Creates the file empty; EEXIST when there is one already (a leftover to
  // settle first: one never replaces another). With a folder descriptor (a
  // JournalFolder's, not closed here) it is made in that folder, under the
  // path's last name, and flushed through it.
  static int create(const NativePath& path, JournalFile& file, int folder = -1);
  JournalFile() = default;
  ~JournalFile();
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;
  int append(std::span<const std::uint8_t> bytes);
  // The file's bytes and its name in the folder on the disk.
  int flush();
  // The file; the folder flush() opened stays held for removeFlushed().
  void close();
  // Closes and removes the file, the removal flushed through the folder
  // flush() held (so a save opens its folder once).
  int removeFlushed();
  // Closes and removes a journal nothing was written into yet.
  void discard();

  // The file's bytes: nullopt when there is none; one larger than any save
  // writes counts as empty (no journal of ours).
  static std::optional<std::vector<std::uint8_t>> read(const NativePath& path);
  static int remove(const NativePath& path);

 private:
  int unlinkName() const;  // POSIX only
  int handle_ = -1;
  int folder_ = -1;  // POSIX only: the folder's descriptor, once flushed
  bool ownsFolder_ = true;
  NativePath path_;
};

// The folder the journals of one save file go into, held from one save to
// the next so that a save need not open it each time. POSIX only (Windows
// flushes no folder): elsewhere it holds nothing.
class JournalFolder {
 public:
  JournalFolder() = default;
  ~JournalFolder();
  JournalFolder(const JournalFolder&) = delete;
  JournalFolder& operator=(const JournalFolder&) = delete;
  // The folder of the file at `path`, whose status is `file`: the one held
  // while it still has the file's one and only name in it (so that it is
  // the folder the path leads to), else opened again. -1 when it cannot be.
  int forFile(const NativePath& path, const FileStatus& file);

 private:
  int fd_ = -1;
  std::string dir_;
};

// The spans aroundRanges covers, merged, in file order (0-based, end excluded).
std::vector<std::pair<std::int64_t, std::int64_t>> spansAround(std::int64_t size, const std::vector<JournalRange>& ranges,
                                                               std::int64_t margin);
// The CRC of `bytes`, which the file holds at `offset` (0-based), with the
// ranges' own bytes counted as their old ones, folded into `state`. The
// ranges are in file order, as a journal keeps them.
std::uint32_t chainedCrc(std::uint32_t state, std::span<const std::uint8_t> bytes, std::int64_t offset,
                         const std::vector<JournalRange>& ranges);

template <class Read>
std::optional<std::uint32_t> SaveJournal::aroundRanges(Read read) const {
  return aroundRanges([](std::int64_t, std::size_t) { return std::span<const std::uint8_t>(); }, read);
}

template <class Known, class Read>
std::optional<std::uint32_t> SaveJournal::aroundRanges(Known known, Read read) const {
  std::uint32_t state = 0;
  const auto spans = spansAround(size, ranges, kAround);
  // One buffer for the spans `known` lacks, made at the first of them and
  // left uncleared: each span is read over it whole.
  std::unique_ptr<std::uint8_t[]> buffer;
  for (const auto& [from, to] : spans) {
    const auto length = static_cast<std::size_t>(to - from);
    std::span<const std::uint8_t> bytes = known(from + 1, length);
    if (bytes.size() != length) {
      if (!buffer) {
        std::size_t largest = 0;
        for (const auto& [f, t] : spans) largest = std::max(largest, static_cast<std::size_t>(t - f));
        buffer = std::make_unique_for_overwrite<std::uint8_t[]>(largest);
      }
      const std::span<std::uint8_t> out(buffer.get(), length);
      if (!read(from + 1, out)) return std::nullopt;
      bytes = out;
    }
    state = chainedCrc(state, bytes, from, ranges);
  }
  return state;
}

template <class Read>
bool SaveJournal::belongsTo(const FileStatus& status, Read read) const {
  if (status.device != device || status.inode != inode || status.size != size) return false;
  if (aroundRanges(read) != around) return false;
  for (const JournalRange& r : ranges) {
    std::vector<std::uint8_t> now(r.before.size());
    if (!read(r.position, std::span<std::uint8_t>(now))) return false;
    for (std::size_t i = 0; i < now.size(); ++i)
      if (now[i] != r.before[i] && now[i] != r.after[i]) return false;
  }
  return true;
}

}  // namespace savepane
