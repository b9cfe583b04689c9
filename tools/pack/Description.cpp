/*
 * Converts between payload bytes and a Description, whose entries go through PropertyBagContents
 * while the bytes after the bag are carried along untouched. Decoding loads the bag first, then
 * uses the total length in its header to find where the trailing bytes begin. A payload in a file
 * takes the same path through FileSource, which serves the decoder one range at a time.
 */
#include "tools/pack/Description.h"

#include <algorithm>
#include <cassert>

#include "runtime/core/LittleEndian.h"
#include "tools/pack/InputFile.h"

namespace savepane::pack {

PropertyBagContents toBag(const Description& description) {
  PropertyBagContents bag;
  for (const BagEntry& e : description.entries) bag.append(e);
  return bag;
}

PropertyBagContents toBag(Description&& description) {
  PropertyBagContents bag;
  for (BagEntry& e : description.entries) bag.append(std::move(e));
  // Clears the moved-from entries, so the description is not left with hollow ones.
  description.entries.clear();
  return bag;
}

PropertyBagContents withoutPictureBytes(const PropertyBagContents& bag) {
  PropertyBagContents out;
  for (const BagEntry& e : bag.entries()) {
    // Name, hash, fill and object type are kept, so only the picture's own bytes go.
    if (e.value.pictureValue())
      out.append(BagEntry{e.name, RawValue::picture(Picture{}, e.value.objectType()), e.hash, e.fill});
    else
      out.append(e);
  }
  return out;
}

std::vector<std::uint8_t> encodePayload(const Description& description) {
  // An entry with a picture file holds an empty picture, which would be encoded as such. The
  // assert is gone under NDEBUG, so callers must keep this rule themselves.
  assert(description.pictureFiles.empty());
  std::vector<std::uint8_t> out = toBag(description).encode();
  out.insert(out.end(), description.trailing.begin(), description.trailing.end());
  return out;
}

std::optional<Description> decodePayload(std::span<const std::uint8_t> payload) {
  PropertyBagContents bag;
  if (!bag.load(payload)) return std::nullopt;
  Description d;
  d.entries = bag.takeEntries();
  // load() accepted the bytes, so the stated length is there and fits.
  const std::uint32_t total = le::load32(payload.data() + 4);
  d.trailing.assign(payload.begin() + total, payload.end());
  return d;
}

namespace {

// The payload's bytes as the bag decoder asks for them, read from the file.
class FileSource : public BagSource {
 public:
  FileSource(const InputFile& file, std::uint64_t offset, std::uint64_t size, std::string& error)
      : file_(file), offset_(offset), size_(size), error_(error) {}
  std::uint64_t size() const override { return size_; }
  std::optional<std::span<const std::uint8_t>> view(std::uint64_t at, std::size_t n) override {
    // Subtracting instead of adding at + n avoids wraparound: with size_ 100 and at 90, an n of 20
    // exceeds the 10 left and is refused.
    if (at > size_ || n > size_ - at) return std::nullopt;
    buffer_.resize(n);
    if (!file_.readAt(offset_ + at, buffer_, error_)) return std::nullopt;
    // The span points into buffer_, so it holds only until the next view().
    return std::span<const std::uint8_t>(buffer_);
  }
  bool copy(std::uint64_t at, std::span<std::uint8_t> into) override {
    return at <= size_ && into.size() <= size_ - at && file_.readAt(offset_ + at, into, error_);
  }

 private:
  const InputFile& file_;
  std::uint64_t offset_, size_;
  std::string& error_;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace

std::optional<Description> decodePayload(const InputFile& file, std::uint64_t offset, std::uint64_t size,
                                         std::string& error) {
  FileSource source(file, offset, size, error);
  PropertyBagContents bag;
  if (!bag.load(source)) return std::nullopt;
  Description d;
  d.entries = bag.takeEntries();
  std::uint8_t header[8];
  if (!file.readAt(offset, header, error)) return std::nullopt;
  const std::uint32_t total = le::load32(header + 4);
  // The total counts from the payload's start, header included: size 100 and total 92 leave 8
  // trailing bytes.
  d.trailing.resize(static_cast<std::size_t>(size - total));
  if (!file.readAt(offset + total, d.trailing, error)) return std::nullopt;
  return d;
}

// Zeros alone are not enough, since there may be too many of them. The entry is encoded with and
// without its fill, and equal sizes show that the fill adds nothing beyond the usual padding.
bool hasStandardFill(const BagEntry& entry) {
  if (entry.fill.empty()) return true;
  if (!std::all_of(entry.fill.begin(), entry.fill.end(), [](std::uint8_t b) { return b == 0; })) return false;
  BagEntry bare = entry;
  bare.fill.clear();
  PropertyBagContents a, b;
  a.append(bare);
  b.append(entry);
  return a.encode().size() == b.encode().size();
}

}  // namespace savepane::pack
