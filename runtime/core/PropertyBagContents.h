#pragma once
// A property bag's contents: named, typed values in file order, decoded from
// (and encoded back to) the byte layout that finished editors and the custom
// controls' stored properties use. Lookups ignore case.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/RawValue.h"

namespace savepane {

struct BagEntry {
  std::u16string name;  // as stored; writers store lower case
  RawValue value;
  std::uint32_t hash = 0;
  // The bytes between the end of the value and the next entry, kept only when
  // they are not the plain zero fill up to a multiple of 4, so that a decoded
  // bag re-encodes exactly. Empty means plain fill.
  std::vector<std::uint8_t> fill;
  bool operator==(const BagEntry&) const = default;
};

// Rotate left by 13, XOR each UTF-16 code unit of the lower-cased name.
std::uint32_t nameHash(std::u16string_view name);
std::u16string lowerName(std::u16string_view name);

// Where a bag's contents are read from: memory, or a file piece by piece, so
// that a large picture is read once, straight into its place.
class BagSource {
 public:
  virtual ~BagSource() = default;
  virtual std::uint64_t size() const = 0;
  // The n bytes at `at`, valid until the next call; nullopt when they are not
  // all there (or cannot be read).
  virtual std::optional<std::span<const std::uint8_t>> view(std::uint64_t at, std::size_t n) = 0;
  // Exactly into.size() bytes at `at`, copied into place.
  virtual bool copy(std::uint64_t at, std::span<std::uint8_t> into) = 0;
};

class PropertyBagContents {
 public:
  static constexpr std::uint32_t kSignature = 0x0000B293;

  // Replaces the entries with the decoded bytes. Bytes that do not decode
  // leave the store empty and return false.
  bool load(std::span<const std::uint8_t> bytes);
  bool load(BagSource& source);
  void clear();
  // The entries, moved out; the store is empty afterwards.
  std::vector<BagEntry> takeEntries();

  const std::vector<BagEntry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }

  // The first entry whose name matches without regard to case; the empty
  // value when none does.
  const RawValue& read(std::u16string_view name) const;
  const RawValue& read(std::string_view asciiName) const;
  bool contains(std::u16string_view name) const;

  // The callers' conversions. Text: a missing entry gives "". Number: a
  // missing entry gives 0. Picture: only a picture value converts.
  std::optional<std::u16string> readText(std::string_view name) const;
  std::optional<double> readNumber(std::string_view name) const;
  std::optional<Picture> readPicture(std::string_view name) const;

  // Sets the value of an entry (replacing the first with that name, else
  // appending one with the lower-cased name and its hash).
  void write(std::u16string_view name, RawValue value);
  void write(std::string_view asciiName, RawValue value);
  // As persistence does it: a value equal to its default is not stored (and
  // an earlier entry of that name is removed).
  void write(std::string_view asciiName, RawValue value, const RawValue& defaultValue);
  // Appends exactly this entry (hash and fill as given).
  void append(BagEntry entry);

  std::vector<std::uint8_t> encode() const;

 private:
  // Open addressing over entry numbers (+1; 0 is free), keyed by the
  // case-folded name: no copies of the names, one probe in the common case.
  static std::size_t foldHash(std::u16string_view s);
  static bool foldEqual(std::u16string_view a, std::u16string_view b);
  std::optional<std::size_t> find(std::u16string_view name) const;
  // The entries a load decoded when it decoded the whole contents; else none.
  bool adopt(bool whole, std::vector<BagEntry>& decoded);
  void indexEntry(std::size_t i);
  void rebuildIndex();
  std::vector<BagEntry> entries_;
  std::vector<std::uint32_t> slots_;
};

// encode() piece by piece, for a writer that copies large pictures into its
// output from their files rather than holding them. The sink takes the bytes
// in order; false from it (or from a streamed picture) stops the encoding.
using BagSink = std::function<bool(std::span<const std::uint8_t>)>;
struct BagStreamedPictures {
  // For an entry whose picture bytes the writer supplies itself: their count
  // (the entry's own picture data is then not used). Nullopt otherwise.
  std::function<std::optional<std::uint32_t>(std::size_t entry)> size;
  // Writes exactly that many bytes through the sink, at their place.
  std::function<bool(std::size_t entry)> write;
};
std::uint64_t encodedBagSize(std::span<const BagEntry> entries, const BagStreamedPictures& streamed = {});
// Each entry's encoded size, in order.
std::vector<std::uint64_t> encodedEntrySizes(std::span<const BagEntry> entries,
                                             const BagStreamedPictures& streamed = {});
// Whether entries of these sizes can be linked: each entry's link is a signed
// 32-bit distance to the next, the last one's leads back to the first entry,
// and the whole bag's length is a 32-bit count. Beyond that a bag would
// encode to bytes no reader takes back.
bool bagLinksReach(std::span<const std::uint64_t> entrySizes);
// Stops at once, writing nothing, when the links cannot reach.
bool encodeBag(std::span<const BagEntry> entries, const BagSink& sink, const BagStreamedPictures& streamed = {});

}  // namespace savepane
