#include "editor/EditorDescription.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "runtime/core/PropertyBagContents.h"
#include "runtime/core/Convert.h"

namespace savepane {
namespace {

// One key read under the continue-on-error rule: a value that does not
// convert leaves the default.
class KeyReader {
 public:
  explicit KeyReader(const PropertyBagContents& bag) : bag_(bag) {}

  std::u16string text(std::string_view key) const { return bag_.readText(key).value_or(std::u16string()); }
  // A key that holds a number: any numeric kind becomes a text that reads
  // back as the same number (a date its days, a truth value -1 or 0), and a
  // kind that is no number becomes its type name, a text that is no number
  // either, so it behaves like one.
  std::u16string numberText(std::string_view key) const {
    const RawValue& v = bag_.read(key);
    if (auto t = v.toNumberText()) return std::move(*t);
    return std::u16string(v.typeName());
  }
  std::u16string numberText(std::string_view prefix, int number) const { return numberText(key(prefix, number)); }
  // A number beyond a single's range fails like a text that is no number.
  float number(std::string_view key) const {
    const double v = bag_.readNumber(key).value_or(0.0);
    return std::fabs(v) <= std::numeric_limits<float>::max() ? static_cast<float>(v) : 0.0f;
  }
  savepane::Picture picture(std::string_view key) const { return bag_.readPicture(key).value_or(savepane::Picture{}); }
  RawValue raw(std::string_view key) const { return bag_.read(key); }

  // "LabelCaption" + 7 -> "LabelCaption7"
  static std::string key(std::string_view prefix, int number) {
    std::string k(prefix);
    k += std::to_string(number);
    return k;
  }
  std::u16string text(std::string_view prefix, int number) const { return text(key(prefix, number)); }
  RawValue raw(std::string_view prefix, int number) const { return raw(key(prefix, number)); }

 private:
  const PropertyBagContents& bag_;
};

// Top, left, width, height in that order; the height decides presence.
template <typename Slot>
void readBox(const KeyReader& r, std::string_view family, int n, Slot& s) {
  const std::string f(family);
  s.top = r.numberText(f + "Top", n);
  s.left = r.numberText(f + "Left", n);
  s.width = r.numberText(f + "Width", n);
  s.height = r.numberText(f + "Height", n);
  s.present = !s.height.empty();
}

void readSelector(const KeyReader& r, RecordSelector& sel) {
  sel.top = r.numberText("ComboTop");
  sel.left = r.numberText("ComboLeft");
  sel.width = r.numberText("ComboWidth");
  sel.present = !sel.width.empty();
  if (!sel.present) return;
  sel.itemCount = r.numberText("ComboU");
  sel.stride = r.numberText("ComboT");
  // A count that is no number gives no items.
  const auto count = textToNumber(std::u16string_view(sel.itemCount));
  if (!count) return;
  const double last = roundHalfEven(*count - 1.0);
  if (!std::isfinite(last) || last < 0) return;
  const int lastItem = last >= RecordSelector::kMaxItems ? RecordSelector::kMaxItems - 1 : static_cast<int>(last);
  sel.items.reserve(static_cast<std::size_t>(lastItem) + 1);
  for (int i = 0; i <= lastItem; ++i) sel.items.push_back(r.text("ComboItem", i));
}

}  // namespace

EditorDescription buildEditorDescription(const PropertyBagContents& bag) {
  DescriptionListener none;
  return buildEditorDescription(bag, none);
}

EditorDescription buildEditorDescription(const PropertyBagContents& bag, DescriptionListener& listener) {
  const KeyReader r(bag);
  EditorDescription d;

  WindowSettings& w = d.window;
  w.caption = r.text("Caption");
  w.icon = r.picture("FormIco");
  w.formWidth = r.number("FormWidth");
  w.formHeight = r.number("FormHeight");
  w.filter = r.text("GL");
  listener.windowRead(w);

  for (int n = 1; n <= EditorDescription::kLabels; ++n) {
    LabelSlot& s = d.labels[n];
    s.caption = r.text("LabelCaption", n);
    readBox(r, "Label", n, s);
    if (!s.present) continue;
    s.link = r.text("LabelLink", n);
    listener.labelRead(n, s);
  }
  for (int n = 1; n <= EditorDescription::kButtons; ++n) {
    ButtonSlot& s = d.buttons[n];
    s.caption = r.text("CommandCaption", n);
    readBox(r, "Command", n, s);
    if (!s.present) continue;
    s.chooseType = r.raw("CommandChooseType", n);
    listener.buttonRead(n, s);
  }
  for (int n = 1; n <= EditorDescription::kToggles; ++n) {
    ToggleSlot& s = d.toggles[n];
    s.caption = r.text("CheckCaption", n);
    readBox(r, "Check", n, s);
    if (!s.present) continue;
    s.tickedValue = r.raw("CheckV", n);
    s.address = r.raw("CheckAddr", n);
    s.widthType = r.raw("CheckT", n);
    listener.toggleRead(n, s);
  }
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    FieldSlot& s = d.fields[n];
    readBox(r, "Text", n, s);
    if (!s.present) continue;
    s.address = r.raw("TextAddr", n);
    s.recordFactor = r.raw("TextK", n);
    s.widthType = r.numberText("TextT", n);
    listener.fieldRead(n, s);
  }
  for (int n = 1; n <= EditorDescription::kPictures; ++n) {
    PictureSlot& s = d.pictures[n];
    readBox(r, "Pic", n, s);
    if (!s.present) continue;
    s.picture = r.picture(KeyReader::key("PicPicture", n));
    listener.pictureRead(n, s);
  }
  for (int n = 1; n <= EditorDescription::kFrames; ++n) {
    FrameSlot& s = d.frames[n];
    readBox(r, "Frame", n, s);
    if (!s.present) continue;
    listener.frameRead(n, s);
  }

  readSelector(r, d.selector);
  listener.selectorRead(d.selector);
  return d;
}

}  // namespace savepane
