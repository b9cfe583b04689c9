#include "editor/SaveCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/EditorDescription.h"
#include "runtime/core/Convert.h"

namespace savepane {
namespace {

bool isBlankText(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'\t'; });
}

Conversion ofNumber(std::optional<double> n, FieldWidth width) {
  if (!n) return {std::nullopt, Refusal::NotANumber};
  const WidthRange r = rangeOf(width);
  const auto v = roundToRange(*n, r.lo, r.hi);
  if (!v) return {std::nullopt, Refusal::OutOfRange};
  return {static_cast<std::int32_t>(*v), Refusal::None};
}

// Where a slot's bytes go, or why they cannot.
Refusal placeRefusal(std::optional<std::int64_t> position, FieldWidth width, std::int64_t fileSize) {
  if (!position) return Refusal::NoPlace;
  if (*position - 1 > fileSize - static_cast<std::int64_t>(width)) return Refusal::PastTheEnd;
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

}  // namespace

Conversion convertText(std::u16string_view text, FieldWidth width) {
  if (isBlankText(text)) return {std::nullopt, Refusal::Empty};
  return ofNumber(textToNumber(text), width);
}

Conversion convertValue(const RawValue& value, FieldWidth width) { return ofNumber(value.toNumber(), width); }

std::u16string rangeText(FieldWidth width) {
  const WidthRange r = rangeOf(width);
  return u"a whole number from " + integerToText(r.lo) + u" to " + integerToText(r.hi);
}

FieldMark valueMark(std::u16string_view text, FieldWidth width) {
  const Conversion c = convertText(text, width);
  if (c.value) return {};
  return {FieldMarkKind::NotStorable, u"This field can hold " + rangeText(width) + u"; this text cannot be saved."};
}

SaveCheck checkSave(const EditorDescription& d, const WindowState& window, SaveScope scope,
                    std::span<const FieldOrigin> origins, std::int64_t fileSize) {
  SaveCheck check;
  if (scope != SaveScope::Toggles) {
    for (int n = 1; n <= EditorDescription::kFields; ++n) {
      const FieldSlot& f = d.fields[n];
      if (!f.present) continue;
      const auto width = fieldWidthForType(std::u16string_view(f.widthType));
      if (!width) continue;  // neither read nor written
      if (static_cast<std::size_t>(n) >= origins.size()) break;
      const FieldOrigin& origin = origins[static_cast<std::size_t>(n)];
      if (!origin.read || origin.unread) continue;
      const std::u16string text = window.fieldText(n);
      const auto pos = origin.position;
      Conversion c = convertText(text, *width);
      if (c.value) c.refusal = placeRefusal(pos, *width, fileSize);
      if (c.refusal == Refusal::None)
        check.writes.push_back({SlotKind::Field, n, *pos, *width, *c.value});
      else
        check.refused.push_back({SlotKind::Field, n, text, c.refusal, *width, pos});
    }
  }
  if (scope != SaveScope::Fields) {
    for (int n = 1; n <= EditorDescription::kToggles; ++n) {
      const ToggleSlot& t = d.toggles[n];
      if (!t.present || window.toggleValue(n) != 1) continue;
      const auto width = fieldWidthForType(t.widthType);  // a missing T is 0: one byte
      if (!width) continue;
      const auto pos = togglePosition(t);
      Conversion c = convertValue(t.tickedValue, *width);
      if (c.value) c.refusal = placeRefusal(pos, *width, fileSize);
      if (c.refusal == Refusal::None)
        check.writes.push_back({SlotKind::Toggle, n, *pos, *width, *c.value});
      else
        check.refused.push_back({SlotKind::Toggle, n, t.tickedValue.toText().value_or(u""), c.refusal, *width, pos});
    }
  }
  return check;
}

std::u16string offsetText(std::int64_t position) {
  static const char16_t digits[] = u"0123456789ABCDEF";
  std::uint64_t v = static_cast<std::uint64_t>(position - 1);
  std::u16string out;
  do {
    out.insert(out.begin(), digits[v & 0xF]);
    v >>= 4;
  } while (v != 0);
  return out;
}

std::u16string slotName(const EditorDescription& d, SlotKind kind, int number, std::optional<std::int64_t> position) {
  std::u16string where;
  if (position) {
    where = u"offset " + offsetText(*position);
  } else {
    const RawValue& addr = kind == SlotKind::Field ? d.fields[number].address : d.toggles[number].address;
    where = u"address " + inQuotes(addr.toText().value_or(u""));
  }
  if (kind == SlotKind::Toggle) {
    const std::u16string caption = shownCaption(d.toggles[number].caption);
    if (caption.empty()) return u"the tick box at " + where;
    return u"the tick box " + inQuotes(caption) + u" (" + where + u")";
  }
  const FieldSlot& f = d.fields[number];
  std::u16string best;
  if (const auto box = boxOf(f.top, f.left, f.width, f.height)) {
    double bestGap = std::numeric_limits<double>::infinity();
    for (int n = 1; n <= EditorDescription::kLabels; ++n) {
      const LabelSlot& l = d.labels[n];
      if (!l.present) continue;
      const std::u16string caption = shownCaption(l.caption);
      const auto lbox = boxOf(l.top, l.left, l.width, l.height);
      if (caption.empty() || !lbox) continue;
      const double g = gap(*box, *lbox);
      if (g <= kNameDistanceTwips && g < bestGap) {
        bestGap = g;
        best = caption;
      }
    }
  }
  if (best.empty()) return u"the field at " + where;
  return inQuotes(best) + u" (" + where + u")";
}

}  // namespace savepane
