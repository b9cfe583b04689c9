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

consteval const KeyInfo* key(KeyFamily family, std::string_view property) { return descriptionKey(family, property); }

// One key read under the continue-on-error rule: a value that does not
// convert leaves the default.
class KeyReader {
 public:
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

EditorDescription buildEditorDescription(const PropertyBagContents& bag, DescriptionListener& listener) {
  const KeyReader r(bag);
  EditorDescription d;

  WindowSettings& w = d.window;
  w.caption = r.text(key(F::Window, "Caption"));
  w.icon = r.picture(key(F::Window, "FormIco"));
  w.formWidth = r.number(key(F::Window, "FormWidth"));
  w.formHeight = r.number(key(F::Window, "FormHeight"));
  w.filter = r.text(key(F::Window, "GL"));
  w.tabOrder = r.text(key(F::Window, "TabOrder"));
  listener.windowRead(w);

  for (int n = 1; n <= EditorDescription::kLabels; ++n) {
    LabelSlot& s = d.labels[n];
    s.caption = r.text(key(F::Label, "Caption"), n);
    readBox<F::Label>(r, n, s);
    if (!s.present) continue;
    s.link = r.text(key(F::Label, "Link"), n);
    listener.labelRead(n, s);
  }
  for (int n = 1; n <= EditorDescription::kButtons; ++n) {
    ButtonSlot& s = d.buttons[n];
    s.caption = r.text(key(F::Button, "Caption"), n);
    readBox<F::Button>(r, n, s);
    if (!s.present) continue;
    s.chooseType = r.raw(key(F::Button, "ChooseType"), n);
    listener.buttonRead(n, s);
  }
  for (int n = 1; n <= EditorDescription::kToggles; ++n) {
    ToggleSlot& s = d.toggles[n];
    s.caption = r.text(key(F::Toggle, "Caption"), n);
    readBox<F::Toggle>(r, n, s);
    if (!s.present) continue;
    s.tickedValue = r.raw(key(F::Toggle, "V"), n);
    s.address = r.raw(key(F::Toggle, "Addr"), n);
    s.widthType = r.raw(key(F::Toggle, "T"), n);
    s.bit = r.numberText(key(F::Toggle, "Bit"), n);
    listener.toggleRead(n, s);
  }
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    FieldSlot& s = d.fields[n];
    readBox<F::Field>(r, n, s);
    if (!s.present) continue;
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
    listener.fieldRead(n, s);
  }
  for (int n = 1; n <= EditorDescription::kPictures; ++n) {
    PictureSlot& s = d.pictures[n];
    readBox<F::Picture>(r, n, s);
    if (!s.present) continue;
    s.picture = r.picture(key(F::Picture, "Picture"), n);
    listener.pictureRead(n, s);
  }
  for (int n = 1; n <= EditorDescription::kFrames; ++n) {
    FrameSlot& s = d.frames[n];
    readBox<F::Frame>(r, n, s);
    if (!s.present) continue;
    listener.frameRead(n, s);
  }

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

  readSelector(r, d.selector);
  listener.selectorRead(d.selector);
  return d;
}

}  // namespace savepane
