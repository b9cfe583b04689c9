#pragma once
// The tagged value a property bag holds: one kind per value type the bag's
// writer stores, each kept exactly so that a bag re-encodes byte for byte. It
// compares with numbers the way the payload's readers expect: a text "1"
// equals 1, an empty value counts as 0, every numeric kind gives its number,
// and anything that is no number makes the comparison fail (nullopt), which
// is not the same as "not equal".
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace savepane {

// Picture data as persisted by the standard picture object; empty data is an
// empty picture (no image).
struct Picture {
  std::vector<std::uint8_t> data;
  bool operator==(const Picture&) const = default;
};

// The standard font object's persisted stream. The face name stays in the
// bytes it was stored in so that a bag re-encodes exactly.
struct PersistedFont {
  // The character set that stands for the machine's own code page, and the
  // Chinese one the program's own faces are stored in.
  static constexpr std::uint16_t kDefaultCharset = 1;
  static constexpr std::uint16_t kGbkCharset = 134;
  static constexpr std::uint16_t kNormalWeight = 400;
  // The size is stored in ten-thousandths of a point.
  static constexpr std::uint32_t kNinePoints = 90000;

  std::uint8_t version = 1;
  std::uint16_t charset = 0;
  std::uint8_t style = 0;  // 0x02 italic, 0x04 underline, 0x08 strike-out
  std::uint16_t weight = kNormalWeight;
  std::uint32_t sizeTenThousandths = kNinePoints;
  std::string faceBytes;  // in the charset's code page

  static constexpr std::uint8_t kItalic = 0x02;
  static constexpr std::uint8_t kUnderline = 0x04;
  static constexpr std::uint8_t kStrikeOut = 0x08;

  // Tells whether a face of that name can be shown (installed or mapped).
  using FaceAvailable = std::function<bool(std::u16string_view face)>;

  // Decoded in the charset's code page; raw bytes as Latin-1 when
  // undecodable. Charsets 0 and 1 stand for the authoring machine's code
  // page, which was not recorded: a face there that is not plain ASCII is
  // tried in the CJK code pages (GBK, Big5, Shift-JIS, CP949) and the first
  // reading that names a well-known face, or one `available` accepts, wins.
  std::u16string faceName(const FaceAvailable& available = {}) const;
  double points() const { return sizeTenThousandths / 10000.0; }
  bool operator==(const PersistedFont&) const = default;
};

// Faces that CJK systems ship and payloads name ("宋体", "ＭＳ ゴシック").
bool isWellKnownCjkFace(std::u16string_view face);

// A 64-bit count of ten-thousandths.
struct Currency {
  std::int64_t count = 0;
  std::u16string toText() const;  // exact: "3.25", "-0.0001"
  // Decimal digits with at most four after the point; nullopt otherwise.
  static std::optional<Currency> fromText(std::string_view text);
  bool operator==(const Currency&) const = default;
};

// Days since 1899-12-30, the fraction being the time of day.
struct DateValue {
  double days = 0;
  bool operator==(const DateValue&) const = default;
};

// A 96-bit unsigned mantissa scaled down by 10^scale, with a sign byte; the
// reserved word is kept as stored.
struct DecimalValue {
  std::uint16_t reserved = 0;
  std::uint8_t scale = 0;  // 0 to 28
  std::uint8_t sign = 0;   // 0x80 negative
  std::uint32_t high = 0;
  std::uint64_t low = 0;

  static constexpr std::uint8_t kNegative = 0x80;
  // Exact digits ("1.1", "-0.50"); nullopt for a scale beyond 28.
  std::optional<std::u16string> toText() const;
  // Decimal digits with an optional sign and point; up to 28 after the point
  // and a mantissa that fits 96 bits.
  static std::optional<DecimalValue> fromText(std::string_view text);
  bool operator==(const DecimalValue&) const = default;
};

struct NullValue {
  bool operator==(const NullValue&) const = default;
};

struct ErrorValue {
  std::int32_t code = 0;  // the stored 32-bit error code
  bool operator==(const ErrorValue&) const = default;
};

struct ByteArray {
  std::vector<std::uint8_t> bytes;
  bool operator==(const ByteArray&) const = default;
};

// An object reference that refers to no object (class id all zero).
struct NothingObject {
  bool operator==(const NothingObject&) const = default;
};

using ClassId = std::array<std::uint8_t, 16>;  // as stored (GUID layout)

// A persisted object of a class this program does not read.
struct OpaqueObject {
  ClassId classId{};
  std::vector<std::uint8_t> stream;  // up to the end of its entry
  bool operator==(const OpaqueObject&) const = default;
};

// A value of a type this program does not read: its bytes up to the end of
// its entry.
struct OpaqueValue {
  std::uint16_t vartype = 0;
  std::vector<std::uint8_t> bytes;
  bool operator==(const OpaqueValue&) const = default;
};

class RawValue {
 public:
  enum class Kind {
    Empty, Null, Int16, Int32, Single, Double, Currency, Date, Text, Error, Bool, Decimal, Byte, Bytes,
    Picture, Font, Nothing, Object, Opaque
  };
  // Objects are stored either as a dispatch (9) or a plain unknown (13)
  // interface; the runtime reads both alike.
  enum class ObjectType : std::uint16_t { Dispatch = 9, Unknown = 13 };

  RawValue() = default;
  static RawValue null() { return RawValue(Storage(NullValue{})); }
  static RawValue int16(std::int16_t v) { return RawValue(Storage(v)); }
  static RawValue int32(std::int32_t v) { return RawValue(Storage(v)); }
  static RawValue single(float f) { return RawValue(Storage(f)); }
  static RawValue real(double d) { return RawValue(Storage(d)); }
  static RawValue currency(Currency c) { return RawValue(Storage(c)); }
  static RawValue date(DateValue d) { return RawValue(Storage(d)); }
  static RawValue text(std::u16string t) { return RawValue(Storage(std::move(t))); }
  static RawValue error(std::int32_t code) { return RawValue(Storage(ErrorValue{code})); }
  static RawValue boolean(bool b) { return RawValue(Storage(b)); }
  static RawValue decimal(DecimalValue d) { return RawValue(Storage(d)); }
  static RawValue byte(std::uint8_t b) { return RawValue(Storage(b)); }
  static RawValue bytes(std::vector<std::uint8_t> b) { return RawValue(Storage(ByteArray{std::move(b)})); }
  static RawValue picture(Picture p, ObjectType t = ObjectType::Dispatch) { return RawValue(Storage(std::move(p)), t); }
  static RawValue font(PersistedFont f, ObjectType t = ObjectType::Dispatch) { return RawValue(Storage(std::move(f)), t); }
  static RawValue nothing(ObjectType t = ObjectType::Dispatch) { return RawValue(Storage(NothingObject{}), t); }
  static RawValue object(OpaqueObject o, ObjectType t = ObjectType::Dispatch) { return RawValue(Storage(std::move(o)), t); }
  static RawValue opaque(OpaqueValue v) { return RawValue(Storage(std::move(v))); }
  // Makes this an empty text and hands it out to be filled where it lies: a
  // decoder then builds no text of its own to move in.
  std::u16string& emplaceText() { return storage_.emplace<std::u16string>(); }

  Kind kind() const { return static_cast<Kind>(storage_.index()); }
  bool isEmpty() const { return kind() == Kind::Empty; }
  bool isObject() const { return kind() >= Kind::Picture && kind() <= Kind::Object; }
  ObjectType objectType() const { return objectType_; }

  const std::u16string* textValue() const { return std::get_if<std::u16string>(&storage_); }
  const float* singleValue() const { return std::get_if<float>(&storage_); }
  const double* doubleValue() const { return std::get_if<double>(&storage_); }
  const std::int32_t* int32Value() const { return std::get_if<std::int32_t>(&storage_); }
  const std::int16_t* int16Value() const { return std::get_if<std::int16_t>(&storage_); }
  const std::uint8_t* byteValue() const { return std::get_if<std::uint8_t>(&storage_); }
  const bool* boolValue() const { return std::get_if<bool>(&storage_); }
  const Currency* currencyValue() const { return std::get_if<Currency>(&storage_); }
  const DateValue* dateValue() const { return std::get_if<DateValue>(&storage_); }
  const DecimalValue* decimalValue() const { return std::get_if<DecimalValue>(&storage_); }
  const ErrorValue* errorValue() const { return std::get_if<ErrorValue>(&storage_); }
  const ByteArray* bytesValue() const { return std::get_if<ByteArray>(&storage_); }
  const Picture* pictureValue() const { return std::get_if<Picture>(&storage_); }
  const PersistedFont* fontValue() const { return std::get_if<PersistedFont>(&storage_); }
  const OpaqueObject* objectValue() const { return std::get_if<OpaqueObject>(&storage_); }
  const OpaqueValue* opaqueValue() const { return std::get_if<OpaqueValue>(&storage_); }

  // Empty gives 0, a truth value -1 or 0, a date its days, a text is parsed
  // strictly; Null, errors, arrays, objects and texts that are no number fail.
  std::optional<double> toNumber() const;
  // Empty gives "", numbers their decimal text, truth values "True"/"False",
  // dates "2025-12-01 12:00:00"; the kinds that are no number fail.
  std::optional<std::u16string> toText() const;
  // A text that reads back as the number toNumber() gives (a date as its
  // days, a truth value as -1 or 0); texts and empty as toText(). Fails
  // where toNumber() fails, except for texts.
  std::optional<std::u16string> toNumberText() const;
  // The kind's name as the runtime's TypeName gives it ("Double", "Null").
  std::u16string_view typeName() const;
  // Numeric comparison; nullopt when this value cannot be taken as a number.
  std::optional<bool> equalsNumber(double n) const;

  bool operator==(const RawValue&) const = default;

 private:
  using Storage = std::variant<std::monostate, NullValue, std::int16_t, std::int32_t, float, double, Currency,
                               DateValue, std::u16string, ErrorValue, bool, DecimalValue, std::uint8_t, ByteArray,
                               Picture, PersistedFont, NothingObject, OpaqueObject, OpaqueValue>;
  explicit RawValue(Storage s, ObjectType t = ObjectType::Dispatch) : storage_(std::move(s)), objectType_(t) {}
  Storage storage_;
  ObjectType objectType_ = ObjectType::Dispatch;
};

}  // namespace savepane
