#include "editor/DiskSnapshot.h"

#include <algorithm>
#include <utility>

namespace savepane {
namespace {
// Ranges this close together are remembered as one, which keeps a layout of
// many small slots from costing one read each.
constexpr std::int64_t kMergeGap = 32;

std::vector<ByteRange> merged(std::vector<ByteRange> ranges) {
  std::erase_if(ranges, [](const ByteRange& r) { return r.position < 1 || r.length <= 0; });
  std::sort(ranges.begin(), ranges.end(), [](const ByteRange& a, const ByteRange& b) { return a.position < b.position; });
  std::vector<ByteRange> out;
  for (const ByteRange& r : ranges) {
    // The gap counts from the first byte after the last range: {1, 4} and {37, 4} join as {1, 40},
    // since 37 <= 1 + 4 + 32, while {38, 4} would stay apart.
    if (!out.empty() && r.position <= out.back().position + out.back().length + kMergeGap) {
      // The larger end wins, so a range lying inside the previous one cannot shorten it.
      const std::int64_t end = std::max(out.back().position + out.back().length, r.position + r.length);
      out.back().length = end - out.back().position;
    } else {
      out.push_back(r);
    }
  }
  return out;
}

}  // namespace

DiskSnapshot::~DiskSnapshot() {
  if (held_ >= 0) release(held_);
}

DiskSnapshot::DiskSnapshot(DiskSnapshot&& other) noexcept
    : held_(std::exchange(other.held_, -1)),
      status_(other.status_),
      ranges_(std::move(other.ranges_)),
      bytes_(std::move(other.bytes_)),
      confirmed_(std::exchange(other.confirmed_, false)),
      solid_(std::move(other.solid_)) {}

DiskSnapshot& DiskSnapshot::operator=(DiskSnapshot&& other) noexcept {
  if (this != &other) {
    if (held_ >= 0) release(held_);
    held_ = std::exchange(other.held_, -1);
    status_ = other.status_;
    ranges_ = std::move(other.ranges_);
    bytes_ = std::move(other.bytes_);
    confirmed_ = std::exchange(other.confirmed_, false);
    solid_ = std::move(other.solid_);
  }
  return *this;
}

DiskSnapshot DiskSnapshot::take(FileTable& table, int number, std::vector<ByteRange> ranges) {
  DiskSnapshot s;
  const auto status = table.status(number);
  const int fd = table.descriptor(number);
  if (!status || fd < 0) return s;
  s.held_ = hold(fd);
  if (s.held_ < 0) return s;
  s.status_ = *status;
  // Ranges beyond the present end are kept too, so a later refresh() can read them once the file
  // has grown.
  s.ranges_ = merged(std::move(ranges));
  s.readRanges(table, number, s.ranges_);
  return s;
}

void DiskSnapshot::readRanges(FileTable& table, int number, const std::vector<ByteRange>& ranges) {
  bytes_.clear();
  const std::int64_t size = status_.size;
  for (const ByteRange& r : ranges) {
    if (r.position - 1 >= size) break;  // sorted: the rest lie beyond the end too
    // Positions are 1-based: with size 100, a range {99, 8} is cut to the 2 bytes that exist.
    const std::int64_t length = std::min(r.length, size - (r.position - 1));
    if (auto b = table.readBytes(number, r.position, static_cast<std::size_t>(length)))
      bytes_.push_back({r.position, std::move(*b)});
  }
}

DiskChange DiskSnapshot::compare(FileTable& table, int number) {
  confirmed_ = false;
  const DiskChange change = compareBytes(table, number);
  if (change != DiskChange::None) solid_.clear();
  return change;
}

DiskChange DiskSnapshot::compareBytes(FileTable& table, int number) {
  if (held_ < 0) return DiskChange::NeverRead;
  const auto now = table.status(number);
  if (!now) return DiskChange::Changed;
  if (!now->sameFile(status_)) {
    return openedStillNamed() ? DiskChange::Replaced : DiskChange::ReplacedGone;
  }
  if (now->size != status_.size || now->modifiedSeconds != status_.modifiedSeconds ||
      now->modifiedNanoseconds != status_.modifiedNanoseconds)
    return DiskChange::Changed;
  // The same size and time can hide a write within one clock tick: the
  // bytes a save would overwrite decide.
  for (const Remembered& r : bytes_) {
    // Into a buffer kept from one comparison to the next, which a save makes
    // every time: no new one to allocate and clear.
    if (scratch_.size() < r.bytes.size()) scratch_.resize(r.bytes.size());
    if (!table.readBytes(number, r.position, scratch_.data(), r.bytes.size()) ||
        !std::equal(r.bytes.begin(), r.bytes.end(), scratch_.begin()))
      return DiskChange::Changed;
  }
  confirmed_ = true;
  return DiskChange::None;
}

namespace {
// The remembered part holding all of [position, position + length), if one does.
template <class Parts>
auto partHolding(Parts& parts, std::int64_t position, std::size_t length) -> decltype(&parts.front()) {
  // Parts are sorted and do not overlap, so only the last one starting at or before the position
  // can hold it.
  auto it = std::upper_bound(parts.begin(), parts.end(), position,
                             [](std::int64_t p, const auto& r) { return p < r.position; });
  if (it == parts.begin()) return nullptr;
  --it;
  const std::int64_t offset = position - it->position;
  if (offset + static_cast<std::int64_t>(length) > static_cast<std::int64_t>(it->bytes.size())) return nullptr;
  return &*it;
}
}  // namespace

// The span points into bytes_, so it must not be used after a refresh() that reads again or after
// the snapshot is assigned.
std::span<const std::uint8_t> DiskSnapshot::bytesAt(std::int64_t position, std::size_t length) const {
  if (!confirmed_) return {};
  const Remembered* r = partHolding(bytes_, position, length);
  if (!r) return {};
  return std::span<const std::uint8_t>(r->bytes).subspan(static_cast<std::size_t>(position - r->position), length);
}

void DiskSnapshot::wrote(std::int64_t position, std::span<const std::uint8_t> bytes) {
  if (!confirmed_) return;
  Remembered* r = partHolding(bytes_, position, bytes.size());
  if (r)
    std::copy(bytes.begin(), bytes.end(), r->bytes.begin() + (position - r->position));
  else
    confirmed_ = false;  // not all of it remembered: the refresh reads again
}

bool DiskSnapshot::knownSolid(const ByteRange& r) const {
  if (!confirmed_) return false;
  return std::any_of(solid_.begin(), solid_.end(), [&](const ByteRange& s) {
    return s.position <= r.position && r.position + r.length <= s.position + s.length;
  });
}

void DiskSnapshot::solid(const ByteRange& r) {
  // A handful per record saved; a long session of many records starts over.
  if (solid_.size() >= 256) solid_.clear();
  solid_.push_back(r);
}

void DiskSnapshot::refresh(FileTable& table, int number) {
  const auto status = table.status(number);
  const bool known = confirmed_;
  confirmed_ = false;
  if (!status || held_ < 0) return;
  // Must precede readRanges(), which cuts the ranges to status_.size.
  status_ = *status;
  // Every write went through wrote(): the remembered bytes are the file's.
  if (!known) readRanges(table, number, ranges_);
}

}  // namespace savepane
