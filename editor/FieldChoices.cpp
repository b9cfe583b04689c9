/*
 * Turns a field's choices text, such as "0=Warrior|1=Mage", into list items and maps between the
 * field's text and a position in that list. readChoicesText splits and parses the text, collecting
 * faults as it goes; fieldChoices runs it for one field and pairs each name with the text the
 * field shows for its value, dropping values the field cannot hold. choiceView finds the item for
 * the current text, and choiceText goes back from an index to a text, so both must be given the
 * same choices.
 */
#include "editor/FieldChoices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

#include "editor/EditorDescription.h"
#include "editor/SaveFileAccess.h"
#include "runtime/core/Messages.h"

namespace savepane {
namespace {

constexpr Message kNoName{u"{0} (no name)", u"{0}（无名称）"};

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view trimmed(std::u16string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A whole number as authors write one: decimal with an optional sign, or
// "0x" and hexadecimal digits; nothing else, no fraction.
std::optional<WideInteger> parseChoiceValue(std::u16string_view s) {
  WideInteger v;
  // The sign comes off before the base is looked at, so "-0x10" reads as -16.
  if (!s.empty() && (s[0] == u'-' || s[0] == u'+')) {
    v.negative = s[0] == u'-';
    s.remove_prefix(1);
  }
  unsigned base = 10;
  // A bare "0x" is too short to count as hexadecimal; it stays decimal and fails at the x.
  if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  for (char16_t c : s) {
    unsigned d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return std::nullopt;
    // Tested before multiplying, because the product would wrap silently. In decimal,
    // 18446744073709551615 still passes, and a last digit of 6 is refused.
    if (v.magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / base) return std::nullopt;
    v.magnitude = v.magnitude * base + d;
  }
  // "-0" and "0" must come out as one value, or the search for repeated values would miss the
  // pair.
  if (v.magnitude == 0) v.negative = false;
  return v;
}

std::u16string decimalText(const WideInteger& v) {
  const std::string digits = std::to_string(v.magnitude);
  std::u16string out = v.negative ? u"-" : u"";
  out.append(digits.begin(), digits.end());
  return out;
}

// The text the field shows for the value, or nullopt when it cannot hold it.
std::optional<std::u16string> shownText(const FieldSlot& field, const WideInteger& v) {
  if (!field.kind.empty()) {
    const auto codec = FieldCodec::of(field);
    if (!codec) return std::nullopt;
    std::u16string typed = decimalText(v);
    // These kinds are handed hexadecimal digits, so 12 goes in as "C". A negative value has no
    // such form. 64 bits need at most 16 digits, which fit the buffer.
    if (codec->kind() == FieldKind::Hex8 || codec->kind() == FieldKind::Hex16 || codec->kind() == FieldKind::Hex32) {
      if (v.negative) return std::nullopt;
      char buf[24];
      std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v.magnitude));
      typed.assign(buf, buf + std::strlen(buf));
    }
    // Going through the bytes and back gives the codec's own spelling of the value, which
    // choiceView later compares character for character.
    const auto bytes = codec->toBytes(typed);
    if (!bytes) return std::nullopt;
    return codec->toText(*bytes);
  }
  const auto width = fieldWidthForType(std::u16string_view(field.widthType));
  if (!width) return std::nullopt;
  const WidthRange r = rangeOf(*width);
  // Refused before the casts, so that neither the conversion nor the negation can overflow.
  if (v.magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  const std::int64_t n = v.negative ? -static_cast<std::int64_t>(v.magnitude) : static_cast<std::int64_t>(v.magnitude);
  if (n < r.lo || n > r.hi) return std::nullopt;
  // An empty limit text sets no bound on that side.
  const auto limit = [](const std::u16string& t) { return t.empty() ? std::nullopt : parseWideInteger(t); };
  if (!withinFieldLimits(limit(field.minimum), limit(field.maximum), n)) return std::nullopt;
  return toText(n);
}

}  // namespace

std::string_view choiceProblemText(ChoiceProblem problem) {
  switch (problem) {
    case ChoiceProblem::Malformed: return "is no value=name pair: write it as 0=Warrior";
    case ChoiceProblem::NotANumber: return "has a value that is no whole number: write it in decimal (12) or in hexadecimal after 0x (0xC)";
    case ChoiceProblem::OutsideKind: return "has a value the field cannot hold: write one in the range of its kind, or give the field a wider kind";
    case ChoiceProblem::ValueTwice: return "names a value named before, and only the first name counts: give each value one name";
    case ChoiceProblem::NameTwice: return "gives a name given to another value before, so the two cannot be told apart: give each value a name of its own";
    case ChoiceProblem::NoNumbers: return "names a value, and a text field has none to name: take the choices off the text field";
  }
  return {};
}

ChoicesText readChoicesText(std::u16string_view text) {
  ChoicesText out;
  std::size_t i = 0;
  // The pass at i == size handles an empty last piece; bar is then the size, and i moves past it
  // and ends the loop.
  while (i <= text.size()) {
    const std::size_t bar = std::min(text.find(u'|', i), text.size());
    const std::u16string_view piece = trimmed(text.substr(i, bar - i));
    i = bar + 1;
    if (piece.empty()) continue;
    // The first "=" splits the entry, so "1=a=b" gives 1 the name "a=b". An entry without a value,
    // "=Mage", gets past this test and is reported as NotANumber.
    const std::size_t eq = piece.find(u'=');
    const std::u16string entry(piece);
    if (eq == std::u16string_view::npos || trimmed(piece.substr(eq + 1)).empty()) {
      out.faults.push_back({ChoiceProblem::Malformed, entry});
      continue;
    }
    const auto value = parseChoiceValue(trimmed(piece.substr(0, eq)));
    if (!value) {
      out.faults.push_back({ChoiceProblem::NotANumber, entry});
      continue;
    }
    const std::u16string name(trimmed(piece.substr(eq + 1)));
    const auto same = [&](const Choice& c) { return c.value == *value; };
    // A repeat is reported but still kept in the choices. An entry repeating both a value and a
    // name is reported for the value alone.
    if (std::any_of(out.choices.begin(), out.choices.end(), same)) out.faults.push_back({ChoiceProblem::ValueTwice, entry});
    else if (std::any_of(out.choices.begin(), out.choices.end(), [&](const Choice& c) { return c.name == name; }))
      out.faults.push_back({ChoiceProblem::NameTwice, entry});
    out.choices.push_back({*value, name, entry});
  }
  return out;
}

std::vector<ChoiceItem> fieldChoices(const FieldSlot& field, std::vector<ChoiceFault>* faults) {
  std::vector<ChoiceItem> items;
  if (field.choices.empty()) return items;
  const ChoicesText read = readChoicesText(field.choices);
  // Faults are added to what the caller's list already holds; a null list drops them.
  if (faults) faults->insert(faults->end(), read.faults.begin(), read.faults.end());
  if (!field.kind.empty()) {
    const auto kind = parseFieldKind(field.kind);
    // A text field gets no items, and one fault naming the first entry stands for all of them.
    if (kind == FieldKind::Text) {
      if (faults && !read.choices.empty()) faults->push_back({ChoiceProblem::NoNumbers, read.choices.front().entry});
      return items;
    }
  }
  std::vector<WideInteger> seen;
  for (const Choice& c : read.choices) {
    // The first name of a value counts; a later one was reported above.
    if (std::find(seen.begin(), seen.end(), c.value) != seen.end()) continue;
    // Noted before the range test, so a repeated value the field cannot hold is reported as
    // OutsideKind once.
    seen.push_back(c.value);
    const auto shown = shownText(field, c.value);
    if (!shown) {
      if (faults) faults->push_back({ChoiceProblem::OutsideKind, c.entry});
      continue;
    }
    items.push_back({*shown, c.name});
  }
  return items;
}

ChoiceView choiceView(std::span<const ChoiceItem> choices, std::u16string_view text) {
  ChoiceView view;
  view.items.reserve(choices.size() + 1);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    view.items.push_back(choices[i].name);
    if (view.selected < 0 && choices[i].valueText == text) view.selected = static_cast<int>(i);
  }
  // A text no choice matches gets an extra item at the end: with three choices and the text "7",
  // that is index 3. An empty text adds none.
  if (view.selected < 0 && !text.empty()) {
    view.unnamed = std::u16string(text);
    view.items.push_back(localized(kNoName, {view.unnamed}));
    view.selected = static_cast<int>(choices.size());
  }
  return view;
}

// The index just past the choices stands for the extra item and gives back the plain text, not its
// label. Negative indexes are turned away first, since the cast would make them huge.
std::u16string choiceText(std::span<const ChoiceItem> choices, const ChoiceView& view, int index) {
  if (index < 0) return {};
  if (static_cast<std::size_t>(index) < choices.size()) return choices[static_cast<std::size_t>(index)].valueText;
  if (static_cast<std::size_t>(index) == choices.size()) return view.unnamed;
  return {};
}

}  // namespace savepane
