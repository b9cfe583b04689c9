/*
 * Turns a save's list of changed ranges into journal bytes and back, and computes the checksum
 * that ties a journal to its save file. spansAround picks the stretches of the file that count,
 * and chainedCrc folds them one after another into a running value, which the header carries as
 * `around`. encodeJournal and decodeJournal must agree on every field offset. Ranges hold 1-based
 * positions in memory and 0-based offsets in the journal, so each crossing shifts by one.
 */
#include "editor/SaveJournal.h"

#include <algorithm>
#include <cstring>

#include "editor/Checksum.h"
#include "runtime/core/LittleEndian.h"

namespace savepane {
namespace {

constexpr char kMagic[8] = {'S', 'P', 'J', 'O', 'U', 'R', 'N', 'L'};
constexpr std::uint32_t kVersion = 1;
// Comes to 52 bytes, the offset of the first range; decodeJournal's fixed offsets (8, 12, 20, 28,
// 36, 44, 48) follow the same order of fields.
constexpr std::size_t kHeader = 8 + 4 + 8 + 8 + 8 + 8 + 4 + 4;
constexpr std::size_t kRangeHeader = 8 + 4;

}  // namespace

NativePath journalPathFor(const NativePath& path) { return path.withSuffix(".journal"); }

// With size 100000, margin 4096 and one 4-byte range at position 50001, the result is 0..4096,
// 45904..54100 and 95904..100000. In a 10000-byte file the same margins overlap and merge into one
// span, 0..10000.
std::vector<std::pair<std::int64_t, std::int64_t>> spansAround(std::int64_t size, const std::vector<JournalRange>& ranges,
                                                               std::int64_t margin) {
  std::vector<std::pair<std::int64_t, std::int64_t>> spans;
  spans.reserve(ranges.size() + 2);
  const auto add = [&](std::int64_t from, std::int64_t to) {
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, size);
    // Clamping can leave nothing, as in an empty file; such a span is dropped.
    if (from < to) spans.emplace_back(from, to);
  };
  add(0, margin);
  for (const JournalRange& r : ranges)
    add(r.position - 1 - margin, r.position - 1 + static_cast<std::int64_t>(r.before.size()) + margin);
  add(size - margin, size);
  // The merge compares a span only with the last one kept, so they must come ordered by start.
  std::sort(spans.begin(), spans.end());
  // Merged in place: one list per save.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    // Spans that merely touch are joined too.
    if (kept > 0 && spans[i].first <= spans[kept - 1].second)
      spans[kept - 1].second = std::max(spans[kept - 1].second, spans[i].second);
    else
      spans[kept++] = spans[i];
  }
  spans.resize(kept);
  return spans;
}

// Counting the old bytes keeps the result the same whether or not a range has been overwritten
// yet. For 10 bytes at offset 100 and a 2-byte range at position 104, the CRC takes the state, 3
// file bytes, the 2 old bytes, then the last 5 file bytes.
std::uint32_t chainedCrc(std::uint32_t state, std::span<const std::uint8_t> bytes, std::int64_t offset,
                         const std::vector<JournalRange>& ranges) {
  // Chained: each span's CRC folded into the running one. The ranges' old
  // bytes go in piece by piece where they lie, so the span is never copied.
  std::uint8_t prior[4];
  le::store32(prior, state);
  ChecksumState crc(ChecksumKind::Crc32);
  crc.update(prior);
  const std::int64_t end = offset + static_cast<std::int64_t>(bytes.size());
  std::int64_t at = offset;
  for (const JournalRange& r : ranges) {
    const std::int64_t start = r.position - 1;
    const std::int64_t from = std::max(at, start);
    const std::int64_t to = std::min(end, start + static_cast<std::int64_t>(r.before.size()));
    // A range outside this span adds nothing and must not move `at`.
    if (from >= to) continue;
    crc.update(bytes.subspan(static_cast<std::size_t>(at - offset), static_cast<std::size_t>(from - at)));
    crc.update(std::span<const std::uint8_t>(r.before).subspan(static_cast<std::size_t>(from - start),
                                                               static_cast<std::size_t>(to - from)));
    at = to;
  }
  crc.update(bytes.subspan(static_cast<std::size_t>(at - offset)));
  return crc.value();
}

std::vector<std::uint8_t> encodeJournal(const SaveJournal& j) {
  std::size_t total = kHeader + 4;
  // Only the old bytes' length is stored, so `after` must be as long as `before`. One 4-byte range
  // makes 52 + 4 + 12 + 8 = 76 bytes.
  for (const JournalRange& r : j.ranges) total += kRangeHeader + 2 * r.before.size();
  std::vector<std::uint8_t> out;
  out.reserve(total);
  out.insert(out.end(), kMagic, kMagic + sizeof kMagic);
  le::append32(out, kVersion);
  le::append64(out, total);
  le::append64(out, j.device);
  le::append64(out, j.inode);
  le::append64(out, static_cast<std::uint64_t>(j.size));
  le::append32(out, j.around);
  le::append32(out, static_cast<std::uint32_t>(j.ranges.size()));
  for (const JournalRange& r : j.ranges) {
    le::append64(out, static_cast<std::uint64_t>(r.position - 1));
    le::append32(out, static_cast<std::uint32_t>(r.before.size()));
    out.insert(out.end(), r.before.begin(), r.before.end());
    out.insert(out.end(), r.after.begin(), r.after.end());
  }
  le::append32(out, checksumOf(ChecksumKind::Crc32, out));
  return out;
}

std::optional<SaveJournal> decodeJournal(std::span<const std::uint8_t> b) {
  // The minimum size makes the fixed-offset header reads below stay inside the buffer.
  if (b.size() < kHeader + 4 || std::memcmp(b.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  if (le::load32(b.data() + 8) != kVersion || le::load64(b.data() + 12) != b.size()) return std::nullopt;
  const std::size_t body = b.size() - 4;
  if (checksumOf(ChecksumKind::Crc32, b.first(body)) != le::load32(b.data() + body)) return std::nullopt;
  SaveJournal j;
  j.device = le::load64(b.data() + 20);
  j.inode = le::load64(b.data() + 28);
  j.size = static_cast<std::int64_t>(le::load64(b.data() + 36));
  j.around = le::load32(b.data() + 44);
  const std::uint32_t count = le::load32(b.data() + 48);
  std::size_t at = kHeader;
  std::int64_t end = 0;  // where the last range stopped: ranges are in order
  for (std::uint32_t i = 0; i < count; ++i) {
    if (body - at < kRangeHeader) return std::nullopt;
    const std::uint64_t offset = le::load64(b.data() + at);
    const std::uint32_t length = le::load32(b.data() + at + 8);
    at += kRangeHeader;
    // Halving what remains, rather than doubling `length`, avoids overflow; both copies must fit
    // before the CRC.
    if (length == 0 || (body - at) / 2 < length) return std::nullopt;
    // The offset is compared with the size first, so the subtraction after it cannot wrap.
    if (offset < static_cast<std::uint64_t>(end) || offset > static_cast<std::uint64_t>(j.size) ||
        length > static_cast<std::uint64_t>(j.size) - offset)
      return std::nullopt;  // the file never grows: a range past its end is no journal of ours
    JournalRange r{static_cast<std::int64_t>(offset) + 1, {}, {}};
    r.before.assign(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
    r.after.assign(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
    end = static_cast<std::int64_t>(offset + length);
    j.ranges.push_back(std::move(r));
  }
  // Bytes left over after the last range mean the count and the contents disagree.
  if (at != body) return std::nullopt;
  return j;
}

}  // namespace savepane
