#include "editor/EditorDescription.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <limits>
#include <string_view>

#include "runtime/core/PropertyBagContents.h"
#include "runtime/core/Convert.h"

namespace savepane {
namespace {

using F = KeyFamily;

// Runs at compile time, so a lookup that is no constant expression stops the build instead of
// failing while a payload is read.
consteval const KeyInfo* key(KeyFamily family, std::string_view property) { return descriptionKey(family, property); }

// One key read under the continue-on-error rule: a value that does not
// convert leaves the default.
class KeyReader {
 public:
  // Keeps only a reference, so the bag must outlive the reader.
  explicit KeyReader(const PropertyBagContents& bag) : bag_(bag) {}

  std::u16string text(const KeyInfo* k, int number = 0) const {
    return bag_.readText(keyName(*k, number)).value_or(std::u16string());
  }
  // A key that holds a number: any numeric kind becomes a text that reads
  // back as the same number (a date its days, a truth value -1 or 0), and a
  // kind that is no number becomes its type name, a text that is no number
  // either, so it behaves like one.
  std::u16string numberText(const KeyInfo* k, int number = 0) const {
    const RawValue& v = bag_.read(keyName(*k, number));
    if (auto t = v.toNumberText()) return std::move(*t);
    return std::u16string(v.typeName());
  }
  // A number beyond a single's range fails like a text that is no number.
  float number(const KeyInfo* k) const {
    // The comparison is also false for NaN, so NaN and infinity end as 0 just as 1e39 does. It has
    // to come before the cast, because converting a double outside float's range is undefined.
    const double v = bag_.readNumber(keyName(*k)).value_or(0.0);
    return std::fabs(v) <= std::numeric_limits<float>::max() ? static_cast<float>(v) : 0.0f;
  }
  savepane::Picture picture(const KeyInfo* k, int number = 0) const {
    return bag_.readPicture(keyName(*k, number)).value_or(savepane::Picture{});
  }
  RawValue raw(const KeyInfo* k, int number) const { return bag_.read(keyName(*k, number)); }

 private:
  const PropertyBagContents& bag_;
};

struct BoxKeys {
  const KeyInfo *top, *left, *width, *height;
};
// One set of four keys for each family, resolved at compile time, so the slot loops repeat no name
// search.
template <KeyFamily Family>
constexpr BoxKeys kBoxKeys{findDescriptionKey(Family, "Top"), findDescriptionKey(Family, "Left"),
                           findDescriptionKey(Family, "Width"), findDescriptionKey(Family, "Height")};

// Top, left, width, height in that order; the height decides presence.
template <KeyFamily Family, typename Slot>
void readBox(const KeyReader& r, int n, Slot& s) {
  constexpr BoxKeys k = kBoxKeys<Family>;
  s.top = r.numberText(k.top, n);
  s.left = r.numberText(k.left, n);
  s.width = r.numberText(k.width, n);
  s.height = r.numberText(k.height, n);
  // Any non-empty text counts, so a height of "0" or the type name of a value that is no number
  // still makes the slot present.
  s.present = !s.height.empty();
}

void readSelector(const KeyReader& r, RecordSelector& sel) {
  sel.top = r.numberText(key(F::Selector, "Top"));
  sel.left = r.numberText(key(F::Selector, "Left"));
  sel.width = r.numberText(key(F::Selector, "Width"));
  sel.present = !sel.width.empty();
  if (!sel.present) return;
  sel.itemCount = r.numberText(key(F::Selector, "U"));
  sel.stride = r.numberText(key(F::Selector, "T"));
  sel.nameAddress = r.text(key(F::Selector, "NameAddr"));
  sel.nameLength = r.numberText(key(F::Selector, "NameLen"));
  sel.nameCodePage = r.numberText(key(F::Selector, "NameCodepage"));
  // A count that is no number gives no items.
  const auto count = textToNumber(std::u16string_view(sel.itemCount));
  if (!count) return;
  const double last = roundHalfEven(*count - 1.0);
  if (!std::isfinite(last) || last < 0) return;
  const int lastItem = last >= RecordSelector::kMaxItems ? RecordSelector::kMaxItems - 1 : static_cast<int>(last);
  sel.items.reserve(static_cast<std::size_t>(lastItem) + 1);
  for (int i = 0; i <= lastItem; ++i) sel.items.push_back(r.text(key(F::Selector, "Item"), i));
}

}  // namespace

namespace {

// What Tab reaches; the selector is one control, named without a number.
constexpr std::array<KeyFamily, 4> kTabFamilies{F::Field, F::Toggle, F::Selector, F::Button};

std::optional<TabStop> tabStopOf(std::u16string_view name) {
  for (KeyFamily family : kTabFamilies) {
    const FamilyInfo& info = familyInfo(family);
    const std::string_view prefix = info.prefix;
    if (name.size() < prefix.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < prefix.size() && same; ++i) {
      char16_t c = name[i];
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
      char16_t p = static_cast<char16_t>(prefix[i]);
      if (p >= u'a' && p <= u'z') p = static_cast<char16_t>(p - 32);
      same = c == p;
    }
    if (!same) continue;
    const std::u16string_view digits = name.substr(prefix.size());
    if (info.slotCount == 0) {
      if (digits.empty()) return TabStop{family, 0};
      continue;
    }
    // Written as key numbers are: no leading zeros, 1 to the last slot.
    if (digits.empty() || digits.size() > 2 || digits[0] == u'0') continue;
    int n = 0;
    for (char16_t c : digits) {
      if (c < u'0' || c > u'9') return std::nullopt;
      n = n * 10 + (c - u'0');
    }
    if (n <= info.slotCount) return TabStop{family, n};
  }
  return std::nullopt;
}

}  // namespace

TabStops tabStops(std::u16string_view text) {
  TabStops out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    std::size_t end = i;
    while (end < text.size() && text[end] != u' ' && text[end] != u'\t') ++end;
    if (end == i) break;
    const std::u16string_view name = text.substr(i, end - i);
    const auto stop = tabStopOf(name);
    if (stop && std::find(out.stops.begin(), out.stops.end(), *stop) == out.stops.end()) out.stops.push_back(*stop);
    else out.unknown.emplace_back(name);
    i = end;
  }
  return out;
}

std::u16string tabOrderText(const std::vector<TabStop>& stops) {
  std::u16string out;
  for (const TabStop& s : stops) {
    if (!out.empty()) out += u' ';
    out += fromUtf8(std::string(familyInfo(s.family).prefix));
    if (s.family != F::Selector) out += fromUtf8(std::to_string(s.number));
  }
  return out;
}

EditorDescription buildEditorDescription(const PropertyBagContents& bag) {
  DescriptionListener none;
  return buildEditorDescription(bag, none);
}

namespace {

void readWindow(const KeyReader& r, WindowSettings& w) {
  w.caption = r.text(key(F::Window, "Caption"));
  w.icon = r.picture(key(F::Window, "FormIco"));
  w.formWidth = r.number(key(F::Window, "FormWidth"));
  w.formHeight = r.number(key(F::Window, "FormHeight"));
  w.filter = r.text(key(F::Window, "GL"));
  w.tabOrder = r.text(key(F::Window, "TabOrder"));
}

// The families with a caption read it whether the slot is present or not.
void readCaption(const KeyReader& r, int n, LabelSlot& s) { s.caption = r.text(key(F::Label, "Caption"), n); }
void readCaption(const KeyReader& r, int n, ButtonSlot& s) { s.caption = r.text(key(F::Button, "Caption"), n); }
void readCaption(const KeyReader& r, int n, ToggleSlot& s) { s.caption = r.text(key(F::Toggle, "Caption"), n); }
void readCaption(const KeyReader&, int, FieldSlot&) {}
void readCaption(const KeyReader&, int, PictureSlot&) {}
void readCaption(const KeyReader&, int, FrameSlot&) {}

// Each slot's keys past its box, read only for a slot that is present.
void readSlotKeys(const KeyReader& r, int n, LabelSlot& s) { s.link = r.text(key(F::Label, "Link"), n); }
void readSlotKeys(const KeyReader& r, int n, ButtonSlot& s) { s.chooseType = r.raw(key(F::Button, "ChooseType"), n); }
void readSlotKeys(const KeyReader& r, int n, ToggleSlot& s) {
  s.tickedValue = r.raw(key(F::Toggle, "V"), n);
  s.address = r.raw(key(F::Toggle, "Addr"), n);
  s.widthType = r.raw(key(F::Toggle, "T"), n);
  s.bit = r.numberText(key(F::Toggle, "Bit"), n);
}
void readSlotKeys(const KeyReader& r, int n, FieldSlot& s) {
  s.address = r.raw(key(F::Field, "Addr"), n);
  s.recordFactor = r.raw(key(F::Field, "K"), n);
  s.widthType = r.numberText(key(F::Field, "T"), n);
  s.kind = r.text(key(F::Field, "Kind"), n);
  s.textLength = r.numberText(key(F::Field, "Len"), n);
  s.codePage = r.numberText(key(F::Field, "Codepage"), n);
  s.minimum = r.numberText(key(F::Field, "Min"), n);
  s.maximum = r.numberText(key(F::Field, "Max"), n);
  s.choices = r.text(key(F::Field, "Choices"), n);
  s.readOnly = r.numberText(key(F::Field, "ReadOnly"), n);
}
void readSlotKeys(const KeyReader& r, int n, PictureSlot& s) { s.picture = r.picture(key(F::Picture, "Picture"), n); }
void readSlotKeys(const KeyReader&, int, FrameSlot&) {}

// Slots 1..count of one family: the caption and box of every slot, the
// rest of a present one, each told as read.
template <KeyFamily family, class Slot, std::size_t size, class Told>
void readSlots(const KeyReader& r, std::array<Slot, size>& slots, Told told) {
  for (int n = 1; n < static_cast<int>(size); ++n) {
    Slot& s = slots[static_cast<std::size_t>(n)];
    readCaption(r, n, s);
    readBox<family>(r, n, s);
    if (!s.present) continue;
    readSlotKeys(r, n, s);
    told(n, s);
  }
}

// What the save file must be and the sums it keeps.
void readFileRules(const KeyReader& r, EditorDescription& d) {
  FileIdentity& id = d.identity;
  id.magic = r.text(key(F::FileIdentity, "Magic"));
  id.magicAddress = r.text(key(F::FileIdentity, "MagicAddr"));
  id.minimumSize = r.numberText(key(F::FileIdentity, "MinSize"));
  id.size = r.numberText(key(F::FileIdentity, "Size"));
  for (int n = 1; n <= EditorDescription::kChecksums; ++n) {
    ChecksumSlot& s = d.checksums[n];
    s.kind = r.text(key(F::Checksum, "Kind"), n);
    s.present = !s.kind.empty();
    if (!s.present) continue;
    s.from = r.text(key(F::Checksum, "From"), n);
    s.to = r.text(key(F::Checksum, "To"), n);
    s.address = r.text(key(F::Checksum, "Addr"), n);
    s.perRecord = r.numberText(key(F::Checksum, "Record"), n);
  }
}

}  // namespace

EditorDescription buildEditorDescription(const PropertyBagContents& bag, DescriptionListener& listener) {
  const KeyReader r(bag);
  EditorDescription d;
  readWindow(r, d.window);
  listener.windowRead(d.window);
  DescriptionListener& l = listener;
  readSlots<F::Label>(r, d.labels, [&](int n, const LabelSlot& s) { l.labelRead(n, s); });
  readSlots<F::Button>(r, d.buttons, [&](int n, const ButtonSlot& s) { l.buttonRead(n, s); });
  readSlots<F::Toggle>(r, d.toggles, [&](int n, const ToggleSlot& s) { l.toggleRead(n, s); });
  readSlots<F::Field>(r, d.fields, [&](int n, const FieldSlot& s) { l.fieldRead(n, s); });
  readSlots<F::Picture>(r, d.pictures, [&](int n, const PictureSlot& s) { l.pictureRead(n, s); });
  readSlots<F::Frame>(r, d.frames, [&](int n, const FrameSlot& s) { l.frameRead(n, s); });
  readFileRules(r, d);
  readSelector(r, d.selector);
  listener.selectorRead(d.selector);
  return d;
}

}  // namespace savepane
