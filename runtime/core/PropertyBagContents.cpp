#include "runtime/core/PropertyBagContents.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace savepane {
namespace {

constexpr std::uint16_t VT_I2 = 2, VT_I4 = 3, VT_R4 = 4, VT_BSTR = 8, VT_DISPATCH = 9, VT_BOOL = 11;

// {0BE35204-8F91-11CE-9DE3-00AA004BB851} and {0BE35203-...}, as stored (GUID layout).
constexpr std::uint8_t kPictureClsid[16] = {0x04, 0x52, 0xE3, 0x0B, 0x91, 0x8F, 0xCE, 0x11,
                                            0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51};
constexpr std::uint8_t kFontClsid[16] = {0x03, 0x52, 0xE3, 0x0B, 0x91, 0x8F, 0xCE, 0x11,
                                         0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51};
constexpr std::uint32_t kPictureStreamSignature = 0x0000746C;

char16_t fold(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  return c;
}

// Bounds-checked little-endian reader over the contents.
class Cursor {
 public:
  Cursor(std::span<const std::uint8_t> b, std::size_t at) : b_(b), at_(at) {}
  bool has(std::size_t n) const { return at_ <= b_.size() && n <= b_.size() - at_; }
  std::size_t at() const { return at_; }
  bool u8(std::uint8_t& v) {
    if (!has(1)) return false;
    v = b_[at_++];
    return true;
  }
  bool u16(std::uint16_t& v) {
    if (!has(2)) return false;
    v = static_cast<std::uint16_t>(b_[at_] | (b_[at_ + 1] << 8));
    at_ += 2;
    return true;
  }
  bool u32(std::uint32_t& v) {
    if (!has(4)) return false;
    v = static_cast<std::uint32_t>(b_[at_]) | (static_cast<std::uint32_t>(b_[at_ + 1]) << 8) |
        (static_cast<std::uint32_t>(b_[at_ + 2]) << 16) | (static_cast<std::uint32_t>(b_[at_ + 3]) << 24);
    at_ += 4;
    return true;
  }
  bool bytes(std::size_t n, const std::uint8_t*& p) {
    if (!has(n)) return false;
    p = b_.data() + at_;
    at_ += n;
    return true;
  }
  bool utf16(std::size_t units, std::u16string& out) {
    if (units > (b_.size() - std::min(at_, b_.size())) / 2) return false;
    const std::uint8_t* p = nullptr;
    if (!bytes(units * 2, p)) return false;
    out.resize(units);
    for (std::size_t i = 0; i < units; ++i) out[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    return true;
  }

 private:
  std::span<const std::uint8_t> b_;
  std::size_t at_;
};

bool decodeValue(std::uint16_t vt, Cursor& c, RawValue& out) {
  switch (vt) {
    case VT_BSTR: {
      std::uint32_t m = 0;
      std::u16string t;
      if (!c.u32(m) || !c.utf16(m, t)) return false;
      out = RawValue::text(std::move(t));
      return true;
    }
    case VT_I4: {
      std::uint32_t v = 0;
      if (!c.u32(v)) return false;
      out = RawValue::int32(static_cast<std::int32_t>(v));
      return true;
    }
    case VT_R4: {
      std::uint32_t v = 0;
      if (!c.u32(v)) return false;
      out = RawValue::single(std::bit_cast<float>(v));
      return true;
    }
    case VT_I2: {
      std::uint16_t v = 0;
      if (!c.u16(v)) return false;
      out = RawValue::int16(static_cast<std::int16_t>(v));
      return true;
    }
    case VT_BOOL: {
      std::uint16_t v = 0;
      if (!c.u16(v) || (v != 0 && v != 0xFFFF)) return false;
      out = RawValue::boolean(v != 0);
      return true;
    }
    case VT_DISPATCH: {
      const std::uint8_t* clsid = nullptr;
      if (!c.bytes(16, clsid)) return false;
      if (std::memcmp(clsid, kPictureClsid, 16) == 0) {
        std::uint32_t sig = 0, count = 0;
        const std::uint8_t* data = nullptr;
        if (!c.u32(sig) || sig != kPictureStreamSignature || !c.u32(count) || !c.bytes(count, data)) return false;
        out = RawValue::picture(Picture{std::vector<std::uint8_t>(data, data + count)});
        return true;
      }
      if (std::memcmp(clsid, kFontClsid, 16) == 0) {
        PersistedFont f;
        std::uint8_t nameLen = 0;
        const std::uint8_t* name = nullptr;
        if (!c.u8(f.version) || !c.u16(f.charset) || !c.u8(f.style) || !c.u16(f.weight) ||
            !c.u32(f.sizeTenThousandths) || !c.u8(nameLen) || !c.bytes(nameLen, name))
          return false;
        f.faceBytes.assign(reinterpret_cast<const char*>(name), nameLen);
        out = RawValue::font(std::move(f));
        return true;
      }
      return false;
    }
    default: return false;
  }
}

void put16(std::vector<std::uint8_t>& o, std::uint16_t v) {
  o.push_back(static_cast<std::uint8_t>(v));
  o.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& o, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) o.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putUtf16(std::vector<std::uint8_t>& o, std::u16string_view s) {
  for (char16_t c : s) put16(o, c);
}

std::uint16_t vartypeOf(const RawValue& v) {
  switch (v.kind()) {
    case RawValue::Kind::Text:
    case RawValue::Kind::Empty: return VT_BSTR;  // an empty value is stored as an empty text
    case RawValue::Kind::Single: return VT_R4;
    case RawValue::Kind::Int32: return VT_I4;
    case RawValue::Kind::Int16: return VT_I2;
    case RawValue::Kind::Bool: return VT_BOOL;
    case RawValue::Kind::Picture:
    case RawValue::Kind::Font: return VT_DISPATCH;
  }
  return VT_BSTR;
}

// The value's bytes, except a picture's data, which the caller writes after
// them: pictureCount is the number of those bytes.
void encodeValueHead(std::vector<std::uint8_t>& o, const RawValue& v, std::uint32_t pictureCount) {
  switch (v.kind()) {
    case RawValue::Kind::Empty: put32(o, 0); break;
    case RawValue::Kind::Text:
      put32(o, static_cast<std::uint32_t>(v.textValue()->size()));
      putUtf16(o, *v.textValue());
      break;
    case RawValue::Kind::Single: put32(o, std::bit_cast<std::uint32_t>(*v.singleValue())); break;
    case RawValue::Kind::Int32: put32(o, static_cast<std::uint32_t>(*v.int32Value())); break;
    case RawValue::Kind::Int16: put16(o, static_cast<std::uint16_t>(*v.int16Value())); break;
    case RawValue::Kind::Bool: put16(o, *v.boolValue() ? 0xFFFF : 0); break;
    case RawValue::Kind::Picture:
      o.insert(o.end(), std::begin(kPictureClsid), std::end(kPictureClsid));
      put32(o, kPictureStreamSignature);
      put32(o, pictureCount);
      break;
    case RawValue::Kind::Font: {
      const PersistedFont& f = *v.fontValue();
      o.insert(o.end(), std::begin(kFontClsid), std::end(kFontClsid));
      o.push_back(f.version);
      put16(o, f.charset);
      o.push_back(f.style);
      put16(o, f.weight);
      put32(o, f.sizeTenThousandths);
      const std::size_t n = std::min<std::size_t>(f.faceBytes.size(), 255);
      o.push_back(static_cast<std::uint8_t>(n));
      o.insert(o.end(), f.faceBytes.begin(), f.faceBytes.begin() + static_cast<std::ptrdiff_t>(n));
      break;
    }
  }
}

// One entry laid out: everything before the picture data (link included),
// then the data's length, then the fill and padding that follow it.
struct EntryLayout {
  std::vector<std::uint8_t> head;
  std::uint64_t pictureBytes = 0;
  std::size_t tailBytes = 0;  // fill plus zero padding
  std::uint64_t size() const { return head.size() + pictureBytes + tailBytes; }
};

EntryLayout layOut(const BagEntry& e, std::optional<std::uint32_t> streamed, std::uint64_t start, bool last) {
  EntryLayout l;
  put16(l.head, vartypeOf(e.value));
  put16(l.head, static_cast<std::uint16_t>(e.name.size()));
  put32(l.head, e.hash);
  put32(l.head, 0);  // link, set below
  putUtf16(l.head, e.name);
  if (const Picture* p = e.value.pictureValue()) l.pictureBytes = streamed ? *streamed : p->data.size();
  encodeValueHead(l.head, e.value, static_cast<std::uint32_t>(l.pictureBytes));
  const std::uint64_t filled = l.head.size() + l.pictureBytes + e.fill.size();
  l.tailBytes = e.fill.size() + static_cast<std::size_t>((4 - (start + filled) % 4) % 4);
  const auto link = last ? static_cast<std::int32_t>(8 - static_cast<std::int64_t>(start))
                         : static_cast<std::int32_t>(l.size());
  for (int k = 0; k < 4; ++k) l.head[8 + k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(link) >> (8 * k));
  return l;
}

std::optional<std::uint32_t> streamedSize(const BagStreamedPictures& streamed, std::size_t i) {
  return streamed.size ? streamed.size(i) : std::nullopt;
}

}  // namespace

std::u16string lowerName(std::u16string_view name) {
  std::u16string out(name);
  for (char16_t& c : out) c = fold(c);
  return out;
}

std::uint32_t nameHash(std::u16string_view name) {
  std::uint32_t h = 0;
  for (char16_t c : name) h = std::rotl(h, 13) ^ fold(c);
  return h;
}

std::size_t PropertyBagContents::foldHash(std::u16string_view s) {
  std::size_t h = 1469598103934665603ull;
  for (char16_t c : s) h = (h ^ fold(c)) * 1099511628211ull;
  return h;
}

bool PropertyBagContents::foldEqual(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

void PropertyBagContents::clear() {
  entries_.clear();
  slots_.clear();
}

std::optional<std::size_t> PropertyBagContents::find(std::u16string_view name) const {
  if (slots_.empty()) return std::nullopt;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = foldHash(name) & mask;; at = (at + 1) & mask) {
    const std::uint32_t slot = slots_[at];
    if (slot == 0) return std::nullopt;
    if (foldEqual(entries_[slot - 1].name, name)) return slot - 1;
  }
}

// Keeps the first entry of a name, as lookups promise.
void PropertyBagContents::indexEntry(std::size_t i) {
  if (slots_.size() < 2 * (i + 1)) {
    rebuildIndex();
    return;
  }
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = foldHash(entries_[i].name) & mask;; at = (at + 1) & mask) {
    const std::uint32_t slot = slots_[at];
    if (slot == 0) {
      slots_[at] = static_cast<std::uint32_t>(i + 1);
      return;
    }
    if (foldEqual(entries_[slot - 1].name, entries_[i].name)) return;
  }
}

void PropertyBagContents::rebuildIndex() {
  std::size_t size = 16;
  while (size < 2 * entries_.size() + 2) size *= 2;  // at most half full
  slots_.assign(size, 0);
  for (std::size_t i = 0; i < entries_.size(); ++i) indexEntry(i);
}

bool PropertyBagContents::load(std::span<const std::uint8_t> bytes) {
  clear();
  Cursor head(bytes, 0);
  std::uint32_t sig = 0, total = 0;
  if (!head.u32(sig) || !head.u32(total) || sig != kSignature) return false;
  if (total < 8 || total > bytes.size()) return false;
  const auto contents = bytes.first(total);
  std::vector<BagEntry> decoded;
  decoded.reserve(total / 40 + 1);  // a short text entry takes about 40 bytes
  std::size_t at = 8;
  // Links must move forward (so the walk is bounded by the contents) except
  // the last one, which must lead back to the first entry.
  while (at < total) {
    Cursor c(contents, at);
    std::uint16_t vt = 0, nameLen = 0;
    std::uint32_t hash = 0, rawLink = 0;
    BagEntry e;
    if (!c.u16(vt) || !c.u16(nameLen) || !c.u32(hash) || !c.u32(rawLink) || !c.utf16(nameLen, e.name)) return false;
    if (!decodeValue(vt, c, e.value)) return false;
    e.hash = hash;
    const auto link = static_cast<std::int32_t>(rawLink);
    const std::size_t valueEnd = c.at();
    std::size_t next = 0;
    bool last = false;
    if (link < 0 || (link == 0 && at == 8)) {
      // The ring closes here (a one-entry bag links to itself).
      if (static_cast<std::int64_t>(at) + link != 8) return false;
      last = true;
      next = total;  // the last entry's fill runs to the end of the contents
    } else {
      next = at + static_cast<std::size_t>(link);
      if (link == 0 || (link % 4) != 0 || next < valueEnd || next >= total) return false;
    }
    if (valueEnd > next) return false;
    // Plain zero padding to the next multiple of 4 is what encode() writes
    // anyway; only a gap that differs from it is kept.
    const bool plainPadding = next - valueEnd < 4 && (valueEnd + 3) / 4 * 4 == next &&
                              std::all_of(contents.begin() + static_cast<std::ptrdiff_t>(valueEnd),
                                          contents.begin() + static_cast<std::ptrdiff_t>(next),
                                          [](std::uint8_t b) { return b == 0; });
    if (!plainPadding)
      e.fill.assign(contents.begin() + static_cast<std::ptrdiff_t>(valueEnd),
                    contents.begin() + static_cast<std::ptrdiff_t>(next));
    decoded.push_back(std::move(e));
    if (last) {
      entries_ = std::move(decoded);
      rebuildIndex();
      return true;
    }
    at = next;
  }
  // Ran off the end without the ring closing; only an empty bag may do that.
  return decoded.empty() && total == 8;
}

const RawValue& PropertyBagContents::read(std::u16string_view name) const {
  static const RawValue kEmpty;
  const auto i = find(name);
  return i ? entries_[*i].value : kEmpty;
}

const RawValue& PropertyBagContents::read(std::string_view asciiName) const {
  char16_t buf[64];
  if (asciiName.size() > std::size(buf)) {
    std::u16string wide(asciiName.begin(), asciiName.end());
    return read(std::u16string_view(wide));
  }
  for (std::size_t i = 0; i < asciiName.size(); ++i) buf[i] = static_cast<unsigned char>(asciiName[i]);
  return read(std::u16string_view(buf, asciiName.size()));
}

bool PropertyBagContents::contains(std::u16string_view name) const { return find(name).has_value(); }

std::optional<std::u16string> PropertyBagContents::readText(std::string_view name) const { return read(name).toText(); }

std::optional<double> PropertyBagContents::readNumber(std::string_view name) const { return read(name).toNumber(); }

std::optional<Picture> PropertyBagContents::readPicture(std::string_view name) const {
  const Picture* p = read(name).pictureValue();
  if (!p) return std::nullopt;
  return *p;
}

void PropertyBagContents::write(std::u16string_view name, RawValue value) {
  if (const auto i = find(name)) {
    BagEntry& e = entries_[*i];
    e.value = std::move(value);
    e.fill.clear();
    return;
  }
  BagEntry e;
  e.name = lowerName(name);
  e.hash = nameHash(e.name);
  e.value = std::move(value);
  append(std::move(e));
}

void PropertyBagContents::write(std::string_view asciiName, RawValue value) {
  std::u16string wide(asciiName.begin(), asciiName.end());
  write(std::u16string_view(wide), std::move(value));
}

void PropertyBagContents::write(std::string_view asciiName, RawValue value, const RawValue& defaultValue) {
  if (value == defaultValue) {
    std::u16string wide(asciiName.begin(), asciiName.end());
    if (const auto i = find(std::u16string_view(wide))) {
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*i));
      rebuildIndex();
    }
    return;
  }
  write(asciiName, std::move(value));
}

void PropertyBagContents::append(BagEntry entry) {
  entries_.push_back(std::move(entry));
  indexEntry(entries_.size() - 1);
}

std::vector<std::uint8_t> PropertyBagContents::encode() const {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(encodedBagSize(entries_)));
  encodeBag(entries_, [&](std::span<const std::uint8_t> b) {
    out.insert(out.end(), b.begin(), b.end());
    return true;
  });
  return out;
}

std::uint64_t encodedBagSize(std::span<const BagEntry> entries, const BagStreamedPictures& streamed) {
  std::uint64_t at = 8;
  for (std::size_t i = 0; i < entries.size(); ++i)
    at += layOut(entries[i], streamedSize(streamed, i), at, i + 1 == entries.size()).size();
  return at;
}

bool encodeBag(std::span<const BagEntry> entries, const BagSink& sink, const BagStreamedPictures& streamed) {
  std::vector<std::uint8_t> header;
  put32(header, PropertyBagContents::kSignature);
  put32(header, static_cast<std::uint32_t>(encodedBagSize(entries, streamed)));
  if (!sink(header)) return false;
  static constexpr std::uint8_t kZeros[4] = {};
  std::uint64_t at = 8;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const BagEntry& e = entries[i];
    const auto size = streamedSize(streamed, i);
    const EntryLayout l = layOut(e, size, at, i + 1 == entries.size());
    if (!sink(l.head)) return false;
    if (size) {
      if (!streamed.write(i)) return false;
    } else if (const Picture* p = e.value.pictureValue(); p && !sink(p->data)) {
      return false;
    }
    if (!sink(e.fill) || !sink(std::span(kZeros, l.tailBytes - e.fill.size()))) return false;
    at += l.size();
  }
  return true;
}

}  // namespace savepane
