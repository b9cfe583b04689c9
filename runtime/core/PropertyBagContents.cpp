/*
 * Reads and writes the binary form of a property bag and finds its entries by name without regard
 * to case. Both load() overloads run decodeBag, which follows the links from entry to entry and
 * decodes each value; adopt() then takes the whole result or leaves the bag empty. For writing,
 * layOut builds one entry for a given start offset, and the size functions and encodeBag share it,
 * so sizes, links and bytes agree. entries_ and slots_ must change together: a slot holds an
 * entry's position plus one, so removing an entry calls for rebuildIndex.
 */
#include "runtime/core/PropertyBagContents.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "runtime/core/ByteArrayHeader.h"
#include "runtime/core/LittleEndian.h"

namespace savepane {
namespace {

// The value types the bag's writer stores.
constexpr std::uint16_t VT_EMPTY = 0, VT_NULL = 1, VT_I2 = 2, VT_I4 = 3, VT_R4 = 4, VT_R8 = 5, VT_CY = 6,
                        VT_DATE = 7, VT_BSTR = 8, VT_DISPATCH = 9, VT_ERROR = 10, VT_BOOL = 11, VT_UNKNOWN = 13,
                        VT_DECIMAL = 14, VT_UI1 = 17;

// {0BE35204-8F91-11CE-9DE3-00AA004BB851} and {0BE35203-...}, as stored (GUID layout).
constexpr ClassId kPictureClsid = {0x04, 0x52, 0xE3, 0x0B, 0x91, 0x8F, 0xCE, 0x11,
                                   0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51};
// The first three GUID fields are stored little-endian and the last eight bytes as written:
// 0BE35203 becomes 03 52 E3 0B, and 8F91 becomes 91 8F.
constexpr ClassId kFontClsid = {0x03, 0x52, 0xE3, 0x0B, 0x91, 0x8F, 0xCE, 0x11,
                                0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51};
// Sixteen zero bytes in place of a class id stand for a reference to no object; no stream is read
// or written after them.
constexpr ClassId kNoClass = {};
constexpr std::uint32_t kPictureStreamSignature = 0x0000746C;

// Lowers A to Z and the Latin-1 capitals, which lie 32 below their small letters; 0xD7 is the
// multiplication sign and has none. Other letters, Greek or Cyrillic for instance, stay as they
// are, so names differing in their case are different names.
char16_t fold(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  return c;
}

// Bounds-checked little-endian reader over [at, end) of the contents.
class Cursor {
 public:
  Cursor(std::span<const std::uint8_t> b, std::size_t at) : b_(b), at_(at) {}
  // Compares n with what is left instead of adding it to at_, so a length taken from the data
  // cannot wrap the sum. The reads below all go through this test and leave the cursor in place
  // when they fail.
  bool has(std::size_t n) const { return at_ <= b_.size() && n <= b_.size() - at_; }
  std::size_t at() const { return at_; }
  std::size_t left() const { return at_ <= b_.size() ? b_.size() - at_ : 0; }
  std::span<const std::uint8_t> rest() const { return b_.subspan(std::min(at_, b_.size())); }
  bool u8(std::uint8_t& v) {
    if (!has(1)) return false;
    v = b_[at_++];
    return true;
  }
  bool u16(std::uint16_t& v) {
    if (!has(2)) return false;
    v = le::load16(b_.data() + at_);
    at_ += 2;
    return true;
  }
  bool u32(std::uint32_t& v) {
    if (!has(4)) return false;
    v = le::load32(b_.data() + at_);
    at_ += 4;
    return true;
  }
  bool u64(std::uint64_t& v) {
    if (!has(8)) return false;
    v = le::load64(b_.data() + at_);
    at_ += 8;
    return true;
  }
  bool bytes(std::size_t n, const std::uint8_t*& p) {
    if (!has(n)) return false;
    p = b_.data() + at_;
    at_ += n;
    return true;
  }
  bool utf16(std::size_t units, std::u16string& out) {
    // Halving what is left, rather than doubling the count, keeps a huge stored count from
    // overflowing the product.
    if (units > left() / 2) return false;
    const std::uint8_t* p = nullptr;
    if (!bytes(units * 2, p)) return false;
    if constexpr (std::endian::native == std::endian::little) {
      out.assign(units, u'\0');
      std::memcpy(out.data(), p, units * 2);  // the stored order is the host's
    } else {
      out.resize(units);
      for (std::size_t i = 0; i < units; ++i) out[i] = static_cast<char16_t>(le::load16(p + 2 * i));
    }
    return true;
  }

 private:
  std::span<const std::uint8_t> b_;
  std::size_t at_;
};

// bytes() is called only to move the cursor to the end. The caller then finds no gap behind the
// value: any padding has become part of the kept bytes and is written back with them.
std::vector<std::uint8_t> restOf(Cursor& c) {
  const auto r = c.rest();
  const std::uint8_t* p = nullptr;
  c.bytes(r.size(), p);
  return std::vector<std::uint8_t>(r.begin(), r.end());
}

// The standard picture and font; nullopt when the stream is not one (the
// object is then kept opaque). The cursor ends at the end of the stream.
std::optional<RawValue> knownObject(const ClassId& clsid, Cursor& c, RawValue::ObjectType type) {
  // decodeBag tries readPictureValue first, which makes the same tests on class id, signature and
  // count. Keep the two in step, or a picture's kind would depend on the path it took.
  if (clsid == kPictureClsid) {
    std::uint32_t sig = 0, count = 0;
    const std::uint8_t* data = nullptr;
    if (!c.u32(sig) || sig != kPictureStreamSignature || !c.u32(count) || !c.bytes(count, data)) return std::nullopt;
    return RawValue::picture(Picture{std::vector<std::uint8_t>(data, data + count)}, type);
  }
  if (clsid == kFontClsid) {
    PersistedFont f;
    std::uint8_t nameLen = 0;
    const std::uint8_t* name = nullptr;
    // Eleven fixed bytes, then as many face name bytes as the last of them says. The name is kept
    // in its stored bytes, with no conversion.
    if (!c.u8(f.version) || !c.u16(f.charset) || !c.u8(f.style) || !c.u16(f.weight) ||
        !c.u32(f.sizeTenThousandths) || !c.u8(nameLen) || !c.bytes(nameLen, name))
      return std::nullopt;
    f.faceBytes.assign(reinterpret_cast<const char*>(name), nameLen);
    return RawValue::font(std::move(f), type);
  }
  return std::nullopt;
}

// The cursor spans the entry's value and fill only, so a value that runs
// past its entry fails, and the kinds kept opaque end where the entry does.
bool decodeValue(std::uint16_t vt, Cursor& c, RawValue& out) {
  // False means the value is too short for its type, and the whole load fails with it. An unknown
  // type is no failure: its bytes are kept under its type number and written back as they were.
  switch (vt) {
    case VT_EMPTY: out = RawValue(); return true;
    case VT_NULL: out = RawValue::null(); return true;
    case VT_BSTR: {
      std::uint32_t m = 0;
      // The count is in UTF-16 units, so 3 stands for six bytes. A failure may leave `out` half
      // set, which does no harm because the bag is then dropped.
      return c.u32(m) && c.utf16(m, out.emplaceText());
    }
    case VT_I4:
    case VT_R4:
    case VT_ERROR: {
      std::uint32_t v = 0;
      if (!c.u32(v)) return false;
      out = vt == VT_I4   ? RawValue::int32(static_cast<std::int32_t>(v))
            : vt == VT_R4 ? RawValue::single(std::bit_cast<float>(v))
                          : RawValue::error(static_cast<std::int32_t>(v));
      return true;
    }
    case VT_R8:
    case VT_CY:
    case VT_DATE: {
      std::uint64_t v = 0;
      if (!c.u64(v)) return false;
      out = vt == VT_R8   ? RawValue::real(std::bit_cast<double>(v))
            : vt == VT_CY ? RawValue::currency(Currency{static_cast<std::int64_t>(v)})
                          : RawValue::date(DateValue{std::bit_cast<double>(v)});
      return true;
    }
    case VT_I2: {
      std::uint16_t v = 0;
      if (!c.u16(v)) return false;
      out = RawValue::int16(static_cast<std::int16_t>(v));
      return true;
    }
    case VT_UI1: {
      std::uint8_t v = 0;
      if (!c.u8(v)) return false;
      out = RawValue::byte(v);
      return true;
    }
    case VT_BOOL: {
      std::uint16_t v = 0;
      if (!c.u16(v)) return false;
      if (v != 0 && v != 0xFFFF) {  // not a truth value the writer makes: keep its bytes
        out = RawValue::opaque(OpaqueValue{vt, {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}});
        return true;
      }
      out = RawValue::boolean(v != 0);
      return true;
    }
    case VT_DECIMAL: {
      DecimalValue d;
      if (!c.u16(d.reserved) || !c.u8(d.scale) || !c.u8(d.sign) || !c.u32(d.high) || !c.u64(d.low)) return false;
      out = RawValue::decimal(d);
      return true;
    }
    case ByteArrayHeader::kVartype: {
      const auto header = ByteArrayHeader::parseBody(c.rest());
      // Only the shape encodeValueHead writes, with a lower bound of 0, becomes a Bytes value; any
      // other would lose its bound on the way back. Nothing is consumed before this test, so the
      // opaque fallback still gets the array's header.
      if (header && header->lowerBound == 0 && header->count <= c.left() - ByteArrayHeader::kBodySize) {
        const std::uint8_t* p = nullptr;
        c.bytes(ByteArrayHeader::kBodySize, p);
        c.bytes(header->count, p);
        out = RawValue::bytes(std::vector<std::uint8_t>(p, p + header->count));
        return true;
      }
      break;  // another shape of byte array: kept opaque
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      // The type number doubles as the ObjectType, and vartypeOf casts it back, so the
      // enumeration's values must stay equal to these two numbers.
      const auto type = static_cast<RawValue::ObjectType>(vt);
      ClassId clsid{};
      const std::uint8_t* p = nullptr;
      if (!c.bytes(16, p)) return false;
      std::copy(p, p + 16, clsid.begin());
      if (clsid == kNoClass) {
        out = RawValue::nothing(type);
        return true;
      }
      // The attempt runs on a copy. If it fails halfway, `c` still stands right behind the class
      // id, and the opaque object gets its whole stream.
      Cursor stream = c;
      if (auto known = knownObject(clsid, stream, type)) {
        c = stream;
        out = std::move(*known);
        return true;
      }
      out = RawValue::object(OpaqueObject{clsid, restOf(c)}, type);
      return true;
    }
    default: break;
  }
  out = RawValue::opaque(OpaqueValue{vt, restOf(c)});
  return true;
}

void putUtf16(std::vector<std::uint8_t>& o, std::u16string_view s) {
  for (char16_t c : s) le::append16(o, c);
}

std::uint16_t vartypeOf(const RawValue& v) {
  switch (v.kind()) {
    case RawValue::Kind::Empty: return VT_EMPTY;
    case RawValue::Kind::Null: return VT_NULL;
    case RawValue::Kind::Int16: return VT_I2;
    case RawValue::Kind::Int32: return VT_I4;
    case RawValue::Kind::Single: return VT_R4;
    case RawValue::Kind::Double: return VT_R8;
    case RawValue::Kind::Currency: return VT_CY;
    case RawValue::Kind::Date: return VT_DATE;
    case RawValue::Kind::Text: return VT_BSTR;
    case RawValue::Kind::Error: return VT_ERROR;
    case RawValue::Kind::Bool: return VT_BOOL;
    case RawValue::Kind::Decimal: return VT_DECIMAL;
    case RawValue::Kind::Byte: return VT_UI1;
    case RawValue::Kind::Bytes: return ByteArrayHeader::kVartype;
    case RawValue::Kind::Picture:
    case RawValue::Kind::Font:
    case RawValue::Kind::Nothing:
    // Objects carry the type number they were read with, so a VT_UNKNOWN does not come back as a
    // VT_DISPATCH.
    case RawValue::Kind::Object: return static_cast<std::uint16_t>(v.objectType());
    case RawValue::Kind::Opaque: return v.opaqueValue()->vartype;
  }
  return VT_EMPTY;
}

// The value's bytes, except a picture's data, which the caller writes after
// them: pictureCount is the number of those bytes.
void encodeValueHead(std::vector<std::uint8_t>& o, const RawValue& v, std::uint32_t pictureCount) {
  switch (v.kind()) {
    case RawValue::Kind::Empty:
    case RawValue::Kind::Null: break;
    case RawValue::Kind::Nothing: o.insert(o.end(), kNoClass.begin(), kNoClass.end()); break;
    case RawValue::Kind::Text:
      le::append32(o, static_cast<std::uint32_t>(v.textValue()->size()));
      putUtf16(o, *v.textValue());
      break;
    case RawValue::Kind::Single: le::append32(o, std::bit_cast<std::uint32_t>(*v.singleValue())); break;
    case RawValue::Kind::Double: le::append64(o, std::bit_cast<std::uint64_t>(*v.doubleValue())); break;
    case RawValue::Kind::Currency: le::append64(o, static_cast<std::uint64_t>(v.currencyValue()->count)); break;
    case RawValue::Kind::Date: le::append64(o, std::bit_cast<std::uint64_t>(v.dateValue()->days)); break;
    case RawValue::Kind::Int32: le::append32(o, static_cast<std::uint32_t>(*v.int32Value())); break;
    case RawValue::Kind::Error: le::append32(o, static_cast<std::uint32_t>(v.errorValue()->code)); break;
    case RawValue::Kind::Int16: le::append16(o, static_cast<std::uint16_t>(*v.int16Value())); break;
    case RawValue::Kind::Byte: o.push_back(*v.byteValue()); break;
    // 0 and 0xFFFF are the two values decodeValue takes for a Bool; another number here would come
    // back opaque.
    case RawValue::Kind::Bool: le::append16(o, *v.boolValue() ? 0xFFFF : 0); break;
    case RawValue::Kind::Decimal: {
      const DecimalValue& d = *v.decimalValue();
      le::append16(o, d.reserved);
      o.push_back(d.scale);
      o.push_back(d.sign);
      le::append32(o, d.high);
      le::append64(o, d.low);
      break;
    }
    case RawValue::Kind::Bytes: {
      const auto& b = v.bytesValue()->bytes;
      ByteArrayHeader{static_cast<std::uint32_t>(b.size()), 0}.appendBody(o);
      o.insert(o.end(), b.begin(), b.end());
      break;
    }
    case RawValue::Kind::Picture: {
      o.insert(o.end(), kPictureClsid.begin(), kPictureClsid.end());
      // Must match the 24 bytes readPictureValue expects: class id, signature, count. The data
      // itself is left to encodeBag, so a large picture need not be copied into the head.
      le::append32(o, kPictureStreamSignature);
      le::append32(o, pictureCount);
      break;
    }
    case RawValue::Kind::Font: {
      const PersistedFont& f = *v.fontValue();
      o.insert(o.end(), kFontClsid.begin(), kFontClsid.end());
      o.push_back(f.version);
      le::append16(o, f.charset);
      o.push_back(f.style);
      le::append16(o, f.weight);
      le::append32(o, f.sizeTenThousandths);
      // The stored length is a single byte, so a longer face name is cut to 255 bytes, and the
      // count and the copy use the same n.
      const std::size_t n = std::min<std::size_t>(f.faceBytes.size(), 255);
      o.push_back(static_cast<std::uint8_t>(n));
      o.insert(o.end(), f.faceBytes.begin(), f.faceBytes.begin() + static_cast<std::ptrdiff_t>(n));
      break;
    }
    case RawValue::Kind::Object: {
      const OpaqueObject& obj = *v.objectValue();
      o.insert(o.end(), obj.classId.begin(), obj.classId.end());
      o.insert(o.end(), obj.stream.begin(), obj.stream.end());
      break;
    }
    case RawValue::Kind::Opaque: {
      const auto& b = v.opaqueValue()->bytes;
      o.insert(o.end(), b.begin(), b.end());
      break;
    }
  }
}

// One entry laid out: everything before the picture data (link included),
// then the data's length, then the fill and padding that follow it.
struct EntryLayout {
  // Type, name length, hash and link (12 bytes), then the name, then the value up to any picture
  // data.
  std::vector<std::uint8_t> head;
  std::uint64_t pictureBytes = 0;
  std::size_t tailBytes = 0;  // fill plus zero padding
  std::uint64_t size() const { return head.size() + pictureBytes + tailBytes; }
};

// `start` is the entry's offset in the contents. It decides both the padding and the last entry's
// link, so entries have to be laid out in order, each with the sum of the sizes before it.
EntryLayout layOut(const BagEntry& e, std::optional<std::uint32_t> streamed, std::uint64_t start, bool last) {
  EntryLayout l;
  le::append16(l.head, vartypeOf(e.value));
  le::append16(l.head, static_cast<std::uint16_t>(e.name.size()));
  le::append32(l.head, e.hash);
  le::append32(l.head, 0);  // link, set below
  putUtf16(l.head, e.name);
  // Set before the head is encoded, because the picture's byte count is written into it. A
  // streamed size replaces the size of the data held in the value.
  if (const Picture* p = e.value.pictureValue()) l.pictureBytes = streamed ? *streamed : p->data.size();
  encodeValueHead(l.head, e.value, static_cast<std::uint32_t>(l.pictureBytes));
  const std::uint64_t filled = l.head.size() + l.pictureBytes + e.fill.size();
  // The outer % 4 turns a padding of 4 into 0. A Byte named "a" at 8 has 12 + 2 + 1 = 15 bytes and
  // ends at 23, so it gets one zero and the next entry starts at 24.
  l.tailBytes = e.fill.size() + static_cast<std::size_t>((4 - (start + filled) % 4) % 4);
  // Links are relative to the entry's own start. With entries at 8 and 24, the first stores 16 and
  // the last stores 8 - 24 = -16, back to the first; a sole entry stores 0.
  const auto link = last ? static_cast<std::int32_t>(8 - static_cast<std::int64_t>(start))
                         : static_cast<std::int32_t>(l.size());
  // The link sits behind the type (2), the name length (2) and the hash (4).
  le::store32(l.head.data() + 8, static_cast<std::uint32_t>(link));
  return l;
}

// Give a size only for entries that hold a picture: layOut counts it for those alone, while
// encodeBag calls write for whichever entry has one.
std::optional<std::uint32_t> streamedSize(const BagStreamedPictures& streamed, std::size_t i) {
  return streamed.size ? streamed.size(i) : std::nullopt;
}

}  // namespace

std::u16string lowerName(std::u16string_view name) {
  std::u16string out(name);
  for (char16_t& c : out) c = fold(c);
  return out;
}

// This hash is stored in the entry, so its steps and the folding are part of the format. "AB"
// gives 0x61 for the first letter, then 0x61 rotated by 13 (0xC2000) ^ 0x62 = 0xC2062.
std::uint32_t nameHash(std::u16string_view name) {
  std::uint32_t h = 0;
  for (char16_t c : name) h = std::rotl(h, 13) ^ fold(c);
  return h;
}

// Serves the in-memory index only and is never stored. It must fold as foldEqual does, or two
// spellings of one name would start probing at different slots.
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

// Probes from the hashed slot onwards, wrapping at the end; the mask needs a power-of-two table.
// The search stops at an empty slot, and there is one because the index is kept at most half full.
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
  // 16 slots serve eight entries; the ninth asks for 18 and brings a rebuild with 32. The same
  // test covers the first entry, when there are no slots yet.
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
    // A later entry of the same name gets no slot: lookups pass it by, but it stays in entries_
    // and is still encoded.
    if (foldEqual(entries_[slot - 1].name, entries_[i].name)) return;
  }
}

// The size chosen is at least 2 * n + 2, so indexEntry never finds the table too small here and
// does not call back into this method.
void PropertyBagContents::rebuildIndex() {
  std::size_t size = 16;
  while (size < 2 * entries_.size() + 2) size *= 2;  // at most half full
  slots_.assign(size, 0);
  for (std::size_t i = 0; i < entries_.size(); ++i) indexEntry(i);
}

namespace {

// Views point straight into the caller's bytes, which must outlive the decoding; the decoded
// entries hold copies.
class MemorySource final : public BagSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  std::optional<std::span<const std::uint8_t>> view(std::uint64_t at, std::size_t n) override {
    // Testing `at` first keeps the subtraction from wrapping, and comparing n with the remainder
    // avoids a sum that could.
    if (at > bytes_.size() || n > bytes_.size() - at) return std::nullopt;
    return bytes_.subspan(static_cast<std::size_t>(at), n);
  }
  bool copy(std::uint64_t at, std::span<std::uint8_t> into) override {
    const auto from = view(at, into.size());
    if (!from) return false;
    std::copy(from->begin(), from->end(), into.begin());
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// A standard picture's data read straight from the source into the value:
// the entry's value starts at `valueAt` and may use the bytes up to `end`.
// False (nothing read) when the value is not such a picture.
template <class Source>
bool readPictureValue(Source& source, std::uint16_t vt, std::uint64_t valueAt, std::uint64_t end, RawValue& out,
                      std::uint64_t& valueEnd) {
  constexpr std::size_t kHead = 16 + 4 + 4;  // class id, stream signature, byte count
  // `end - valueAt` is unsigned, so the caller must have made sure that the value does not start
  // behind its end, as decodeBag does.
  if ((vt != VT_DISPATCH && vt != VT_UNKNOWN) || end - valueAt < kHead) return false;
  const auto head = source.view(valueAt, kHead);
  if (!head || !std::equal(kPictureClsid.begin(), kPictureClsid.end(), head->begin()) ||
      le::load32(head->data() + 16) != kPictureStreamSignature)
    return false;
  const std::uint32_t count = le::load32(head->data() + 20);
  if (count > end - valueAt - kHead) return false;  // kept opaque, as the decoder does
  // Allocated only after the count has been held against the entry's end, so a false count cannot
  // ask for more than the entry spans.
  std::vector<std::uint8_t> data(count);
  if (!source.copy(valueAt + kHead, data)) return false;
  out = RawValue::picture(Picture{std::move(data)}, static_cast<RawValue::ObjectType>(vt));
  // May lie before `end`; the caller treats what remains as the entry's gap.
  valueEnd = valueAt + kHead + count;
  return true;
}

// The walk over the contents, for either kind of source; the memory source
// is named as itself, so that its calls are direct on the editor's start-up path.
template <class Source>
bool decodeBag(Source& source, std::vector<BagEntry>& decoded) {
  // The contents open with a 4-byte signature and the 4-byte total size, this header included.
  // Each view is finished with before the next is asked for, so a source may reuse one buffer for
  // them.
  const auto header = source.view(0, 8);
  if (!header) return false;
  const std::uint32_t sig = le::load32(header->data()), total = le::load32(header->data() + 4);
  // Bytes behind the stated total are ignored, but a total beyond the source is refused, so the
  // offsets below can be held against `total` alone.
  if (sig != PropertyBagContents::kSignature || total < 8 || total > source.size()) return false;
  // The cap keeps a large total from reserving much memory before a single entry has been read.
  decoded.reserve(std::min<std::size_t>(total / 40 + 1, 4096));  // a short text entry takes about 40 bytes
  std::uint64_t at = 8;
  // Links must move forward (so the walk is bounded by the contents) except
  // the last one, which must lead back to the first entry. An entry is read
  // whole and decoded where it lies, but for a picture's data, which goes
  // straight into its value.
  while (at < total) {
    const auto head = source.view(at, static_cast<std::size_t>(std::min<std::uint64_t>(12, total - at)));
    if (!head || head->size() < 12) return false;
    const std::uint16_t vt = le::load16(head->data()), nameLen = le::load16(head->data() + 2);
    const std::uint32_t hash = le::load32(head->data() + 4);
    const auto link = static_cast<std::int32_t>(le::load32(head->data() + 8));
    std::uint64_t next = 0;
    bool last = false;
    // An entry at 24 closes the ring with -16, as 24 - 16 = 8; any other target of a negative link
    // is refused. Zero closes it only at the first entry.
    if (link < 0 || (link == 0 && at == 8)) {
      // The ring closes here (a one-entry bag links to itself).
      if (static_cast<std::int64_t>(at) + link != 8) return false;
      last = true;
      next = total;  // the last entry's fill runs to the end of the contents
    } else {
      next = at + static_cast<std::uint64_t>(link);
      // Multiples of 4 keep each start aligned as layOut leaves it, and a link above zero moves
      // the walk forward, so it must end.
      if (link == 0 || (link % 4) != 0 || next >= total) return false;
    }
    const std::uint64_t valueAt = at + 12 + 2 * std::uint64_t{nameLen};
    // The name has to end within the entry. This also keeps `next - valueAt` below from wrapping
    // around.
    if (valueAt > next) return false;
    BagEntry& e = decoded.emplace_back();
    // Kept as read and not compared with nameHash, so an entry that is not rewritten goes out with
    // the hash it came with.
    e.hash = hash;
    const auto name = source.view(at + 12, 2 * std::size_t{nameLen});
    if (!name || !Cursor(*name, 0).utf16(nameLen, e.name)) return false;
    std::uint64_t valueEnd = 0;
    if (!readPictureValue(source, vt, valueAt, next, e.value, valueEnd)) {
      // The value is read within its entry: what the link bounds is all it may use.
      const auto value = source.view(valueAt, static_cast<std::size_t>(next - valueAt));
      if (!value) return false;
      Cursor c(*value, 0);
      if (!decodeValue(vt, c, e.value)) return false;
      // The cursor counts from the start of the value's view, so its position is turned back into
      // an offset in the contents.
      valueEnd = valueAt + c.at();
    }
    // Plain zero padding to the next multiple of 4 is what encode() writes
    // anyway; only a gap that differs from it is kept.
    const auto gap = source.view(valueEnd, static_cast<std::size_t>(next - valueEnd));
    if (!gap) return false;
    // A value ending at 23 with the next entry at 24 and a zero between is plain. With the next
    // entry at 28 the five bytes are kept as fill, zeros or not.
    const bool plainPadding = gap->size() < 4 && (valueEnd + 3) / 4 * 4 == next &&
                              std::all_of(gap->begin(), gap->end(), [](std::uint8_t b) { return b == 0; });
    if (!plainPadding) e.fill.assign(gap->begin(), gap->end());
    if (last) return true;
    at = next;
  }
  // Ran off the end without the ring closing; only an empty bag may do that.
  return decoded.empty() && total == 8;
}

}  // namespace

bool PropertyBagContents::load(std::span<const std::uint8_t> bytes) {
  MemorySource source(bytes);
  std::vector<BagEntry> decoded;
  return adopt(decodeBag(source, decoded), decoded);
}

bool PropertyBagContents::load(BagSource& source) {
  std::vector<BagEntry> decoded;
  return adopt(decodeBag(source, decoded), decoded);
}

// The old contents go even when the load failed, so a caller never sees them beside a false
// result. The index is built once, after all entries are in place.
bool PropertyBagContents::adopt(bool whole, std::vector<BagEntry>& decoded) {
  clear();
  if (!whole) return false;
  entries_ = std::move(decoded);
  rebuildIndex();
  return true;
}

// clear() drops the slots as well; left behind, they would point at entries that have moved out.
std::vector<BagEntry> PropertyBagContents::takeEntries() {
  std::vector<BagEntry> out = std::move(entries_);
  clear();
  return out;
}

// A missing name gives a shared empty value, the same as a stored Empty; contains() tells the two
// apart. The reference into the bag holds only until entries are added, removed or replaced.
const RawValue& PropertyBagContents::read(std::u16string_view name) const {
  static const RawValue kEmpty;
  const auto i = find(name);
  return i ? entries_[*i].value : kEmpty;
}

const RawValue& PropertyBagContents::read(std::string_view asciiName) const {
  // Names of up to 64 characters are widened on the stack, so an ordinary lookup allocates
  // nothing.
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

// An existing entry keeps its place, its stored name and its hash. Its fill is dropped because it
// belonged to the gap behind the old value.
void PropertyBagContents::write(std::u16string_view name, RawValue value) {
  if (const auto i = find(name)) {
    BagEntry& e = entries_[*i];
    e.value = std::move(value);
    e.fill.clear();
    return;
  }
  BagEntry e;
  e.name = lowerName(name);
  // Hashing the lowered name gives the same number as the name passed in, since folding twice
  // changes nothing.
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
      // The entries behind the erased one move down by one place, so their slots are wrong until
      // the rebuild.
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*i));
      rebuildIndex();
    }
    return;
  }
  write(asciiName, std::move(value));
}

// Does not look for an entry of the same name: a duplicate is stored and encoded, while lookups go
// on finding the first. Use write() to replace a value.
void PropertyBagContents::append(BagEntry entry) {
  entries_.push_back(std::move(entry));
  indexEntry(entries_.size() - 1);
}

// The sink here accepts everything, so the result is empty only when bagLinksReach refuses the
// bag; a bag without entries still gives its 8-byte header.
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

// The sizes include fill and padding, so entry i starts at 8 plus the sizes before it, which is
// how bagLinksReach adds them up.
std::vector<std::uint64_t> encodedEntrySizes(std::span<const BagEntry> entries, const BagStreamedPictures& streamed) {
  std::vector<std::uint64_t> sizes;
  sizes.reserve(entries.size());
  std::uint64_t at = 8;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    sizes.push_back(layOut(entries[i], streamedSize(streamed, i), at, i + 1 == entries.size()).size());
    at += sizes.back();
  }
  return sizes;
}

bool bagLinksReach(std::span<const std::uint64_t> entrySizes) {
  constexpr std::uint64_t kForward = std::numeric_limits<std::int32_t>::max();
  constexpr std::uint64_t kBack = std::uint64_t{1} << 31;  // the last link is 8 - start
  std::uint64_t at = 8;
  for (std::size_t i = 0; i < entrySizes.size(); ++i) {
    const bool last = i + 1 == entrySizes.size();
    // A forward link is the entry's own size and must fit a positive int32. The last link may
    // reach exactly 2^31 back, the lowest int32, so its limit is one higher. The last entry's own
    // size is bounded only by the total below.
    if (last ? at - 8 > kBack : entrySizes[i] > kForward) return false;
    at += entrySizes[i];
  }
  // The header stores the total in 32 bits.
  return at <= std::numeric_limits<std::uint32_t>::max();
}

bool encodeBag(std::span<const BagEntry> entries, const BagSink& sink, const BagStreamedPictures& streamed) {
  // Checked before the first byte goes out, so a bag too large leaves the sink untouched. A later
  // refusal by the sink or by streamed.write stops at once, with the earlier pieces already handed
  // over.
  if (!bagLinksReach(encodedEntrySizes(entries, streamed))) return false;
  std::vector<std::uint8_t> header;
  le::append32(header, PropertyBagContents::kSignature);
  le::append32(header, static_cast<std::uint32_t>(encodedBagSize(entries, streamed)));
  if (!sink(header)) return false;
  static constexpr std::uint8_t kZeros[4] = {};
  std::uint64_t at = 8;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const BagEntry& e = entries[i];
    const auto size = streamedSize(streamed, i);
    const EntryLayout l = layOut(e, size, at, i + 1 == entries.size());
    if (!sink(l.head)) return false;
    // streamed.write has to deliver exactly the size it announced, to the same destination as the
    // sink: the byte count and the link in the head are already out.
    if (size) {
      if (!streamed.write(i)) return false;
    } else if (const Picture* p = e.value.pictureValue(); p && !sink(p->data)) {
      return false;
    }
    // The fill comes first and the padding after it. The padding is 0 to 3 bytes, so kZeros is
    // long enough.
    if (!sink(e.fill) || !sink(std::span(kZeros, l.tailBytes - e.fill.size()))) return false;
    at += l.size();
  }
  return true;
}

}  // namespace savepane
