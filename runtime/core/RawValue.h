#pragma once
// The tagged value a property bag holds. It compares with numbers the way the
// payload's readers expect: a text "1" equals 1, an empty value counts as 0,
// and a text that is no number makes the comparison fail (nullopt), which is
// not the same as "not equal".
#include <cstdint>
#include <optional>
#include <string>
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
  std::uint8_t version = 1;
  std::uint16_t charset = 0;
  std::uint8_t style = 0;  // 0x02 italic, 0x04 underline, 0x08 strike-out
  std::uint16_t weight = 400;
  std::uint32_t sizeTenThousandths = 90000;  // 9 pt
  std::string faceBytes;                     // in the charset's code page

  static constexpr std::uint8_t kItalic = 0x02;
  static constexpr std::uint8_t kUnderline = 0x04;
  static constexpr std::uint8_t kStrikeOut = 0x08;

  std::u16string faceName() const;  // decoded; raw bytes as Latin-1 when undecodable
  double points() const { return sizeTenThousandths / 10000.0; }
  bool operator==(const PersistedFont&) const = default;
};

class RawValue {
 public:
  enum class Kind { Empty, Text, Single, Int32, Int16, Bool, Picture, Font };

  RawValue() = default;
  static RawValue text(std::u16string t) { return RawValue(Storage(std::move(t))); }
  static RawValue single(float f) { return RawValue(Storage(f)); }
  static RawValue int32(std::int32_t v) { return RawValue(Storage(v)); }
  static RawValue int16(std::int16_t v) { return RawValue(Storage(v)); }
  static RawValue boolean(bool b) { return RawValue(Storage(b)); }
  static RawValue picture(Picture p) { return RawValue(Storage(std::move(p))); }
  static RawValue font(PersistedFont f) { return RawValue(Storage(std::move(f))); }

  Kind kind() const { return static_cast<Kind>(storage_.index()); }
  bool isEmpty() const { return kind() == Kind::Empty; }

  const std::u16string* textValue() const { return std::get_if<std::u16string>(&storage_); }
  const float* singleValue() const { return std::get_if<float>(&storage_); }
  const std::int32_t* int32Value() const { return std::get_if<std::int32_t>(&storage_); }
  const std::int16_t* int16Value() const { return std::get_if<std::int16_t>(&storage_); }
  const bool* boolValue() const { return std::get_if<bool>(&storage_); }
  const Picture* pictureValue() const { return std::get_if<Picture>(&storage_); }
  const PersistedFont* fontValue() const { return std::get_if<PersistedFont>(&storage_); }

  // Empty gives 0, a truth value -1 or 0, a text is parsed strictly; pictures,
  // fonts and texts that are no number fail.
  std::optional<double> toNumber() const;
  // Empty gives "", numbers their decimal text, truth values "True"/"False";
  // pictures and fonts fail.
  std::optional<std::u16string> toText() const;
  // Numeric comparison; nullopt when this value cannot be taken as a number.
  std::optional<bool> equalsNumber(double n) const;

  bool operator==(const RawValue&) const = default;

 private:
  using Storage = std::variant<std::monostate, std::u16string, float, std::int32_t, std::int16_t,
                               bool, Picture, PersistedFont>;
  explicit RawValue(Storage s) : storage_(std::move(s)) {}
  Storage storage_;
};

}  // namespace savepane
