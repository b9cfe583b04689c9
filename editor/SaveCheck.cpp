/*
 * Works out which bytes a save would put where, without touching the file, and words the outcome
 * for the user. checkSave walks the fields and then the toggles in the requested scope; fieldBytes
 * converts a field's text, placeRefusal checks its position against the file's size, and a slot
 * ends up among the writes or the refusals, or is skipped when it has nothing to save. valueMark
 * uses the same fieldBytes, so a field's mark and the save agree on what converts.
 * checksumsOutside checks the checksums separately, and slotName and offsetText supply the names
 * that messages use.
 */
#include "editor/SaveCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/BitToggle.h"
#include "editor/EditorDescription.h"
#include "editor/SlotPlan.h"
#include "runtime/core/Convert.h"
#include "runtime/core/Messages.h"

namespace savepane {
namespace {

// Where a slot's bytes go, or why they cannot.
Refusal placeRefusal(std::optional<std::int64_t> position, std::int64_t length, std::int64_t fileSize) {
  if (!position) return Refusal::NoPlace;
  // Positions count from 1. In a 100-byte file 4 bytes fit at position 97 (96 > 96 is false) but
  // not at 98. Subtracting the length, rather than adding it to the position, keeps a huge
  // position from overflowing.
  if (*position - 1 > fileSize - length) return Refusal::PastTheEnd;
  return Refusal::None;
}

// A rectangle in twips, from a slot's position texts; none unless top and
// left are numbers (a missing size counts as 0).
struct Box {
  double left, top, right, bottom;
};
std::optional<Box> boxOf(const std::u16string& top, const std::u16string& left, const std::u16string& width,
                         const std::u16string& height) {
  const auto t = textToNumber(std::u16string_view(top));
  const auto l = textToNumber(std::u16string_view(left));
  if (!t || !l) return std::nullopt;
  const double w = std::max(0.0, textToNumber(std::u16string_view(width)).value_or(0));
  const double h = std::max(0.0, textToNumber(std::u16string_view(height)).value_or(0));
  const Box b{*l, *t, *l + w, *t + h};
  if (!std::isfinite(b.right) || !std::isfinite(b.bottom)) return std::nullopt;
  return b;
}

// The gap between two rectangles (0 when they touch or overlap).
double gap(const Box& a, const Box& b) {
  // At most one of the two differences is positive, and neither is when the rectangles overlap on
  // this axis. If a ends at 600 and b starts at 900, dx is 300; with a dy of 400 the gap is 500,
  // too far for a name.
  const double dx = std::max({0.0, b.left - a.right, a.left - b.right});
  const double dy = std::max({0.0, b.top - a.bottom, a.top - b.bottom});
  return std::hypot(dx, dy);
}

// A label counts as the field's name only this close: a quarter inch.
constexpr double kNameDistanceTwips = 360;

// The caption as it shows: "&&" is one ampersand, a single "&" marks the
// access key and is not drawn.
std::u16string shownCaption(std::u16string_view caption) {
  std::u16string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') {
      // The extra step skips the second ampersand, so "Save && E&xit" becomes "Save & Exit".
      if (i + 1 < caption.size() && caption[i + 1] == u'&') out += u'&', ++i;
      continue;
    }
    out += caption[i] == u'\r' || caption[i] == u'\n' ? u' ' : caption[i];
  }
  const auto b = out.find_first_not_of(u' ');
  if (b == std::u16string::npos) return {};
  return out.substr(b, out.find_last_not_of(u' ') - b + 1);
}

std::u16string inQuotes(std::u16string_view s) { return u"\u201C" + std::u16string(s) + u"\u201D"; }

std::u16string count(std::int64_t n) { return integerToText(n); }

// What a field can hold, as the messages put it.
constexpr Message kWholeNumber{u"a whole number from {0} to {1}", u"介于 {0} 到 {1} 之间的整数"};
constexpr Message kTextOf{u"a text of at most {0} bytes", u"最多 {0} 字节的文本"};
constexpr Message kHexOf{u"a hexadecimal number of at most {0} digits", u"最多 {0} 位的十六进制数"};
constexpr Message kNumber{u"a number", u"数字"};
constexpr Message kFitsInOne{u"a whole number that fits in {0} byte", u"能存入 {0} 字节的整数"};
constexpr Message kFitsIn{u"a whole number that fits in {0} bytes", u"能存入 {0} 字节的整数"};
constexpr Message kFromTo{u"{0}, from {1} to {2}", u"{0}，范围为 {1} 到 {2}"};
constexpr Message kAtLeast{u"{0}, at least {1}", u"{0}，不小于 {1}"};
constexpr Message kAtMost{u"{0}, at most {1}", u"{0}，不大于 {1}"};
constexpr Message kUnusableKind{u"nothing (its kind is unusable)", u"无（其类型不可用）"};
constexpr Message kNothing{u"nothing", u"无"};
constexpr Message kOneBit{u"one bit", u"1 个位"};
constexpr Message kCannotBeSaved{u"This field can hold {0}; this text cannot be saved.",
                                 u"此字段可存放：{0}；此文本无法保存。"};
constexpr Message kTicked{u"ticked", u"已勾选"};
constexpr Message kNotTicked{u"not ticked", u"未勾选"};

// How messages name a slot.
constexpr Message kAtOffset{u"offset {0}", u"偏移 {0}"};
constexpr Message kAtAddress{u"address {0}", u"地址 {0}"};
constexpr Message kChecksumAt{u"the checksum at {0}", u"{0} 处的校验和"};
constexpr Message kTickBoxAt{u"the tick box at {0}", u"{0} 处的复选框"};
constexpr Message kTickBoxNamed{u"the tick box {0} ({1})", u"复选框{0}（{1}）"};
constexpr Message kFieldAt{u"the field at {0}", u"{0} 处的字段"};
constexpr Message kFieldNamed{u"{0} ({1})", u"{0}（{1}）"};

}  // namespace

std::u16string rangeText(FieldWidth width) {
  const WidthRange r = rangeOf(width);
  return localized(kWholeNumber, {count(r.lo), count(r.hi)});
}

namespace {
std::u16string kindText(const FieldCodec& c) {
  const std::u16string bytes = count(static_cast<std::int64_t>(c.width()));
  switch (fieldKindRow(c.kind()).family) {
    case FieldFamily::Text: return localized(kTextOf, {bytes});
    // Two hex digits to a byte: a width of 4 allows 8 digits.
    case FieldFamily::Hex: return localized(kHexOf, {count(static_cast<std::int64_t>(2 * c.width()))});
    case FieldFamily::Real: return std::u16string(localized(kNumber));
    case FieldFamily::Unsigned:
    case FieldFamily::Signed: break;
  }
  return localized(c.width() == 1 ? kFitsInOne : kFitsIn, {bytes});
}

// The limit as a whole number within the width's range, or the range's own end.
std::int64_t limitOf(const std::u16string& text, std::int64_t fallback, bool lower) {
  if (text.empty()) return fallback;
  const auto v = parseWideInteger(text);
  if (!v) return fallback;
  // A magnitude beyond std::int64_t is dropped before the casts below, which could not hold it;
  // the range's own end stands instead.
  if (v->magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return fallback;
  const auto n = v->negative ? -static_cast<std::int64_t>(v->magnitude) : static_cast<std::int64_t>(v->magnitude);
  // For a byte, a lower limit of -5 gives max(-5, 0) = 0 and an upper limit of 300 gives min(300,
  // 255) = 255, while an upper limit of 100 stays 100.
  return lower ? std::max(n, fallback) : std::min(n, fallback);
}

// The bytes of a field's text, or why it cannot be stored.
struct FieldBytes {
  std::optional<ValueBytes> bytes;
  Refusal refusal = Refusal::None;
};
// A kind field converts through its codec, a plain one through its width and limits. Bytes come
// back only together with Refusal::None, and the position is still for the caller to judge.
FieldBytes fieldBytes(const FieldPlan& p, std::u16string_view text) {
  if (!p.usable) return {std::nullopt, Refusal::DoesNotFit};
  if (p.codec) {
    // A blank Text field goes on to the codec, while for the other kinds a blank is no value.
    if (p.codec->kind() != FieldKind::Text && isBlankText(text)) return {std::nullopt, Refusal::Empty};
    auto b = p.codec->toBytes(text);
    if (!b) return {std::nullopt, Refusal::DoesNotFit};
    return {ValueBytes(*b), Refusal::None};
  }
  const Conversion c = convertText(text, p.width);
  if (!c.value) return {std::nullopt, c.refusal};
  if (!withinFieldLimits(p.minimum, p.maximum, *c.value)) return {std::nullopt, Refusal::OutOfRange};
  ValueBytes b(static_cast<std::size_t>(p.width));
  // Lowest byte first: 418 (1A2 hex) in two bytes becomes A2 01. Going through std::uint32_t lets
  // negative values shift as plain bits, so -2 becomes FE FF.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(*c.value) >> (8 * i));
  return {std::move(b), Refusal::None};
}
}  // namespace

std::u16string canHoldText(const FieldSlot& f) {
  if (!f.kind.empty()) {
    const auto codec = FieldCodec::of(f);
    if (!codec) return std::u16string(localized(kUnusableKind));
    std::u16string text = kindText(*codec);
    if (codec->kind() == FieldKind::Text) return text;
    // Limits as written; ones that are no numbers are ignored.
    const bool lo = textToNumber(std::u16string_view(f.minimum)).has_value();
    const bool hi = textToNumber(std::u16string_view(f.maximum)).has_value();
    if (lo && hi) return localized(kFromTo, {text, f.minimum, f.maximum});
    if (lo) return localized(kAtLeast, {text, f.minimum});
    if (hi) return localized(kAtMost, {text, f.maximum});
    return text;
  }
  const auto width = fieldWidthForType(std::u16string_view(f.widthType));
  if (!width) return std::u16string(localized(kNothing));
  const WidthRange r = rangeOf(*width);
  return localized(kWholeNumber, {count(limitOf(f.minimum, r.lo, true)), count(limitOf(f.maximum, r.hi, false))});
}

FieldMark valueMark(std::u16string_view text, const FieldSlot& f) { return valueMark(text, fieldPlanOf(f), f); }

FieldMark valueMark(std::u16string_view text, const FieldPlan& p, const FieldSlot& f) {
  // Only the conversion counts here. A field without a mark can still be refused by checkSave,
  // when its position is missing or past the end of the file.
  if (fieldBytes(p, text).bytes) return {};
  return {FieldMarkKind::NotStorable, localized(kCannotBeSaved, {canHoldText(f)})};
}

SaveCheck checkSave(const EditorDescription& d, const SlotPlan& plan, const WindowState& window, SaveScope scope,
                    std::span<const FieldOrigin> origins, std::int64_t fileSize) {
  SaveCheck check;
  check.writes.reserve(EditorDescription::kFields + EditorDescription::kToggles);
  if (scope == SaveScope::Fields || scope == SaveScope::FieldsThenToggles) {
    for (int n = 1; n <= EditorDescription::kFields; ++n) {
      const FieldPlan& p = plan.field(n);
      if (!p.inUse || p.readOnly) continue;  // neither read nor written; read-only ones only read
      // Origins are indexed by field number, so entry 0 goes unused here. A span that ends early
      // leaves the higher fields out of the check altogether.
      if (static_cast<std::size_t>(n) >= origins.size()) break;
      const FieldOrigin& origin = origins[static_cast<std::size_t>(n)];
      if (!origin.read || origin.unread || origin.kept) continue;
      std::u16string text = window.fieldText(n);
      const auto pos = origin.position;
      FieldBytes b = fieldBytes(p, text);
      // The position is judged only once the text converts, so a bad text is reported for itself
      // even when the position is unusable too.
      if (b.bytes) b.refusal = placeRefusal(pos, p.length, fileSize);
      if (b.refusal == Refusal::None) {
        SlotWrite w{SlotKind::Field, n, *pos, std::move(*b.bytes)};
        w.codec = p.codec;
        w.text = std::move(text);
        check.writes.push_back(std::move(w));
      } else {
        check.refused.push_back({SlotKind::Field, n, text, b.refusal, canHoldText(d.fields[n]), pos});
      }
    }
  }
  if (scope == SaveScope::Toggles || scope == SaveScope::FieldsThenToggles) {
    for (int n = 1; n <= EditorDescription::kToggles; ++n) {
      const TogglePlan& p = plan.toggle(n);
      if (!p.present) continue;
      const int ticked = window.toggleValue(n);
      if (p.bitToggle) {
        // Ticked sets the bit, unticked clears it, a greyed box leaves it.
        if (!p.bitByte || (ticked != 0 && ticked != 1)) continue;
        const std::int64_t at = *p.bitByte;
        // A position is always given here, so PastTheEnd is the only refusal that can come back,
        // and the entry below names it outright.
        if (placeRefusal(at, 1, fileSize) != Refusal::None) {
          check.refused.push_back({SlotKind::Toggle, n, std::u16string(localized(ticked ? kTicked : kNotTicked)),
                                   Refusal::PastTheEnd, std::u16string(localized(kOneBit)), at});
          continue;
        }
        // Clearing a bit is a write as well: with mask 8 a ticked box gives the byte 8 and an
        // unticked one 0, both with bitMask 8.
        SlotWrite w{SlotKind::Toggle, n, at, {static_cast<std::uint8_t>(ticked ? p.mask : 0)}};
        w.bitMask = p.mask;
        check.writes.push_back(std::move(w));
        continue;
      }
      // An unticked value toggle writes nothing and leaves the file's bytes alone, unlike an
      // unticked bit toggle, which clears its bit.
      if (ticked != 1 || !p.width) continue;
      const auto pos = p.position;
      // The plan holds the ticked value already converted. If that failed, its own refusal stands;
      // only a converted value is checked for its place.
      Refusal refusal = p.ticked.refusal;
      if (p.ticked.value) refusal = placeRefusal(pos, static_cast<std::int64_t>(*p.width), fileSize);
      if (refusal == Refusal::None) {
        check.writes.push_back({SlotKind::Toggle, n, *pos, p.tickedBytes});
      } else {
        check.refused.push_back(
            {SlotKind::Toggle, n, d.toggles[n].tickedValue.toText().value_or(u""), refusal, rangeText(*p.width), pos});
      }
    }
  }
  return check;
}

std::vector<OutsideChecksum> checksumsOutside(std::span<const NumberedChecksum> sums, std::int64_t fileSize) {
  std::vector<OutsideChecksum> outside;
  for (const NumberedChecksum& s : sums) {
    // Addresses count from 0 here, so in a 100-byte file a 4-byte sum fits at 96 but not at 97.
    // The covered range may end at the file size itself.
    const ChecksumPlan& p = s.plan;
    // The same bounds the computation and the write hold to.
    if (p.address > fileSize - static_cast<std::int64_t>(checksumWidth(p.kind)))
      outside.push_back({s.number, p, ChecksumOverrun::Place});
    else if (p.from < 0 || p.to > fileSize)
      outside.push_back({s.number, p, ChecksumOverrun::Range});
  }
  return outside;
}

std::u16string offsetText(std::int64_t position) {
  static const char16_t digits[] = u"0123456789ABCDEF";
  // Position 27 is offset 26: the loop puts A in front and then 1, giving 1A. A position below 1
  // would wrap to a huge unsigned number, so callers must pass 1 or more.
  std::uint64_t v = static_cast<std::uint64_t>(position - 1);
  std::u16string out;
  // The body runs once even for 0, so position 1 gives "0" and not an empty text.
  do {
    out.insert(out.begin(), digits[v & 0xF]);
    v >>= 4;
  } while (v != 0);
  return out;
}

std::u16string slotName(const EditorDescription& d, SlotKind kind, int number, std::optional<std::int64_t> position) {
  std::u16string where;
  if (position) {
    where = localized(kAtOffset, {offsetText(*position)});
  } else {
    const std::u16string addr = kind == SlotKind::Field    ? d.fields[number].address.toText().value_or(u"")
                                : kind == SlotKind::Toggle ? d.toggles[number].address.toText().value_or(u"")
                                                           : d.checksums[number].address;
    where = localized(kAtAddress, {inQuotes(addr)});
  }
  if (kind == SlotKind::Checksum) return localized(kChecksumAt, {where});
  if (kind == SlotKind::Toggle) {
    const std::u16string caption = shownCaption(d.toggles[number].caption);
    if (caption.empty()) return localized(kTickBoxAt, {where});
    return localized(kTickBoxNamed, {inQuotes(caption), where});
  }
  const FieldSlot& f = d.fields[number];
  std::u16string best;
  // A field whose top or left is no number has no box; it then goes by its offset or address
  // alone.
  if (const auto box = boxOf(f.top, f.left, f.width, f.height)) {
    double bestGap = std::numeric_limits<double>::infinity();
    for (int n = 1; n <= EditorDescription::kLabels; ++n) {
      const LabelSlot& l = d.labels[n];
      if (!l.present) continue;
      const std::u16string caption = shownCaption(l.caption);
      const auto lbox = boxOf(l.top, l.left, l.width, l.height);
      if (caption.empty() || !lbox) continue;
      const double g = gap(*box, *lbox);
      // Labels beyond 360 twips never count, and the strict comparison lets the lower-numbered
      // label win a tie. With gaps of 300, 120 and 120 for labels 1 to 3, label 2 names the field.
      if (g <= kNameDistanceTwips && g < bestGap) {
        bestGap = g;
        best = caption;
      }
    }
  }
  if (best.empty()) return localized(kFieldAt, {where});
  return localized(kFieldNamed, {inQuotes(best), where});
}

}  // namespace savepane
