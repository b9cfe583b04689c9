#include "tools/pack/Problems.h"

#include <cmath>
#include <cstdio>

#include "editor/EditorDescription.h"
#include "editor/SaveFileAccess.h"
#include "runtime/core/Convert.h"
#include "runtime/core/PictureFormat.h"

namespace savepane::pack {
namespace {

struct Family {
  const char* prefix;  // as in the key names
  const char* word;    // how a person names a slot of it
  int last;
  std::vector<const char*> properties;
};

const std::vector<Family>& families() {
  static const std::vector<Family> list = {
      {"Label", "label", EditorDescription::kLabels, {"Caption", "Top", "Left", "Width", "Height", "Link"}},
      {"Command", "button", EditorDescription::kButtons, {"Caption", "Top", "Left", "Width", "Height", "ChooseType"}},
      {"Check", "toggle", EditorDescription::kToggles, {"Caption", "Top", "Left", "Width", "Height", "V", "Addr", "T"}},
      {"Text", "field", EditorDescription::kFields, {"Top", "Left", "Width", "Height", "Addr", "K", "T"}},
      {"Pic", "picture", EditorDescription::kPictures, {"Top", "Left", "Width", "Height", "Picture"}},
      {"Frame", "frame", EditorDescription::kFrames, {"Top", "Left", "Width", "Height"}},
  };
  return list;
}

bool slotPresent(const EditorDescription& d, const Family& f, int n) {
  const std::string p = f.prefix;
  if (p == "Label") return d.labels[n].present;
  if (p == "Command") return d.buttons[n].present;
  if (p == "Check") return d.toggles[n].present;
  if (p == "Text") return d.fields[n].present;
  if (p == "Pic") return d.pictures[n].present;
  return d.frames[n].present;
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// "textaddr12" -> family Text, property Addr, 12. Numbers with leading zeros
// are not slot keys: the reader never builds them.
struct SlotKey {
  const Family* family = nullptr;
  std::string property;
  long number = 0;
};
std::optional<SlotKey> parseSlotKey(const std::string& name) {
  std::optional<SlotKey> best;
  std::size_t bestLen = 0;
  for (const Family& f : families()) {
    for (const char* prop : f.properties) {
      const std::string k = lower(std::string(f.prefix) + prop);
      if (name.size() <= k.size() || name.compare(0, k.size(), k) != 0 || k.size() < bestLen) continue;
      const std::string digits = name.substr(k.size());
      if (digits.size() > 9 || digits[0] == '0' ||
          digits.find_first_not_of("0123456789") != std::string::npos)
        continue;
      best = SlotKey{&f, prop, std::stol(digits)};
      bestLen = k.size();
    }
  }
  return best;
}

std::string show(const RawValue& v) {
  const auto t = v.toText();
  return t ? "\"" + toUtf8(*t) + "\"" : "(not a text)";
}

std::string hex(std::int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
  return buf;
}

// The bytes one field or toggle touches, for the overlap and save-file tests.
struct Span {
  std::string slot, key;
  std::int64_t offset = 0;  // 0-based, record 0
  int width = 0;
  bool relative = false;    // moves with the record selector
};

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Smallest record i in [0, count) at which [a + i*s, a + i*s + w) meets
// [b, b + v); nullopt when none does.
std::optional<std::int64_t> firstOverlap(std::int64_t a, int w, std::int64_t s, std::int64_t b, int v,
                                         std::int64_t count) {
  // b - w < a + i*s < b + v
  std::int64_t lo = 0, hi = count - 1;
  if (s == 0) {
    if (b - w < a && a < b + v) return 0;
    return std::nullopt;
  }
  const std::int64_t l = b - w - a, h = b + v - a;  // l < i*s < h
  if (s > 0) {
    lo = std::max(lo, floorDiv(l, s) + 1);
    hi = std::min(hi, -floorDiv(-h, s) - 1);
  } else {
    lo = std::max(lo, floorDiv(h, s) + 1);
    hi = std::min(hi, -floorDiv(-l, s) - 1);
  }
  if (lo > hi) return std::nullopt;
  return lo;
}

class Checker {
 public:
  Checker(const PropertyBagContents& bag, std::optional<std::int64_t> saveLength)
      : bag_(bag), d_(buildEditorDescription(bag)), saveLength_(saveLength) {}

  std::vector<Problem> run() {
    selector();
    buttons();
    toggles();
    fields();
    hiddenKeys();
    pictures();
    overlaps();
    if (saveLength_) outsideSaveFile();
    return std::move(problems_);
  }

 private:
  void add(std::string slot, std::string key, std::string message) {
    problems_.push_back(Problem{std::move(slot), std::move(key), std::move(message)});
  }
  static std::string name(const char* word, int n) { return std::string(word) + " " + std::to_string(n); }
  static std::string key(const char* prefix, const char* prop, int n) {
    return std::string(prefix) + prop + std::to_string(n);
  }

  void selector() {
    const RecordSelector& s = d_.selector;
    if (!s.present) return;
    if (!textToNumber(std::u16string_view(s.itemCount)))
      add("record selector", "ComboU", "item count \"" + toUtf8(s.itemCount) + "\" is not a number, so there are no items");
    const auto stride = textToNumber(std::u16string_view(s.stride));
    if (stride && *stride == std::floor(*stride) && std::fabs(*stride) < 4.5e15) {
      stride_ = static_cast<std::int64_t>(*stride);
    } else {
      bool relative = false;
      for (int n = 1; n <= EditorDescription::kFields; ++n)
        relative = relative || (d_.fields[n].present && d_.fields[n].recordFactor.equalsNumber(1).value_or(false));
      if (relative)
        add("record selector", "ComboT", "record stride \"" + toUtf8(s.stride) +
                                             "\" is not a whole number, so record-relative fields cannot move");
    }
  }

  void buttons() {
    for (int n = 1; n <= EditorDescription::kButtons; ++n) {
      const ButtonSlot& b = d_.buttons[n];
      if (!b.present) continue;
      if (!b.chooseType.equalsNumber(0).value_or(false) && !b.chooseType.equalsNumber(1).value_or(false))
        add(name("button", n), key("Command", "ChooseType", n),
            "ChooseType " + show(b.chooseType) + " is neither 0 (open) nor 1 (save)");
    }
  }

  std::optional<int> width(const RawValue& t) {
    auto w = fieldWidthForType(t);
    if (!w) return std::nullopt;
    return static_cast<int>(*w);
  }

  void toggles() {
    for (int n = 1; n <= EditorDescription::kToggles; ++n) {
      const ToggleSlot& t = d_.toggles[n];
      if (!t.present) continue;
      const auto a = addressValue(t.address);
      if (!a) add(name("toggle", n), key("Check", "Addr", n), "address " + show(t.address) + " is not hexadecimal");
      // A toggle without a width entry writes one byte.
      const auto w = t.widthType.isEmpty() ? std::optional<int>(1) : width(t.widthType);
      if (!w) add(name("toggle", n), key("Check", "T", n), "width " + show(t.widthType) + " is not 0, 1 or 2");
      if (w && !toInteger(t.tickedValue, static_cast<FieldWidth>(*w)))
        add(name("toggle", n), key("Check", "V", n),
            "value " + show(t.tickedValue) + " is not a number that fits " + std::to_string(*w) + " byte(s)");
      if (a && w) spans_.push_back(Span{name("toggle", n), key("Check", "Addr", n), *a, *w, false});
    }
  }

  void fields() {
    for (int n = 1; n <= EditorDescription::kFields; ++n) {
      const FieldSlot& f = d_.fields[n];
      if (!f.present) continue;
      const auto a = addressValue(f.address);
      if (!a) add(name("field", n), key("Text", "Addr", n), "address " + show(f.address) + " is not hexadecimal");
      const auto w = width(RawValue::text(f.widthType));
      if (!w) add(name("field", n), key("Text", "T", n), "width \"" + toUtf8(f.widthType) + "\" is not 0, 1 or 2");
      const bool one = f.recordFactor.equalsNumber(1).value_or(false);
      if (!one && !f.recordFactor.equalsNumber(0).value_or(false))
        add(name("field", n), key("Text", "K", n), "record-relative flag " + show(f.recordFactor) + " is neither 0 nor 1");
      if (a && w) spans_.push_back(Span{name("field", n), key("Text", "Addr", n), *a, *w, one && d_.selector.present});
    }
  }

  void hiddenKeys() {
    const bool selectorShown = d_.selector.present;
    const auto items = static_cast<long>(d_.selector.items.size());
    for (const BagEntry& e : bag_.entries()) {
      const std::string n = lower(toUtf8(e.name));
      if (n.rfind("comboitem", 0) == 0) {
        const std::string digits = n.substr(9);
        if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0') ||
            digits.find_first_not_of("0123456789") != std::string::npos)
          continue;
        const long i = std::stol(digits);
        if (!selectorShown)
          add("record selector", "ComboItem" + digits, "item present but there is no ComboWidth, so the selector does not show");
        else if (i >= items)
          add("record selector", "ComboItem" + digits,
              "item beyond the count (ComboU \"" + toUtf8(d_.selector.itemCount) + "\" gives " + std::to_string(items) +
                  " item(s)); it is never shown");
        continue;
      }
      if (!selectorShown && (n == "combotop" || n == "comboleft" || n == "combou" || n == "combot"))
        add("record selector", toUtf8(e.name), "key present but there is no ComboWidth, so the selector does not show");
      const auto k = parseSlotKey(n);
      if (!k) continue;
      const Family& f = *k->family;
      const std::string keyName = std::string(f.prefix) + k->property + std::to_string(k->number);
      const std::string slot = std::string(f.word) + " " + std::to_string(k->number);
      if (k->number > f.last) {
        add(slot, keyName, "beyond the last " + std::string(f.word) + " (" + std::to_string(f.last) + "); never read");
      } else if (!slotPresent(d_, f, static_cast<int>(k->number))) {
        add(slot, keyName,
            "key present but " + std::string(f.prefix) + "Height" + std::to_string(k->number) +
                " is empty or missing, so the slot does not show");
      }
    }
  }

  // Every picture in the bag, wherever it is read: a format the window here
  // cannot show, and PNG, which this build shows but the classic picture
  // loader of the editors' first platform does not.
  void pictures() {
    for (const BagEntry& e : bag_.entries()) {
      const Picture* p = e.value.pictureValue();
      if (!p) continue;
      const PictureFormat format = pictureFormatOf(p->data);
      const std::string n = lower(toUtf8(e.name));
      const auto slotKey = parseSlotKey(n);
      const bool icon = n == "formico";
      const bool slotPicture = slotKey && slotKey->property == "Picture";
      const std::string slot = icon ? "window" : slotPicture ? "picture " + std::to_string(slotKey->number) : "entry";
      const std::string keyName = icon          ? "FormIco"
                                  : slotPicture ? "PicPicture" + std::to_string(slotKey->number)
                                                : toUtf8(e.name);
      const std::string what = std::string(pictureFormatName(format));
      if (!showsOnThisBuild(format))
        add(slot, keyName,
            format == PictureFormat::Unknown ? "picture data of no known image format; this build cannot show it"
                                             : what + " picture; this build cannot show it");
      else if (!classicLoaderReads(format))
        add(slot, keyName,
            what + " picture; shown here, but the classic Windows picture loader (BMP, ICO, CUR, GIF, JPEG, "
                   "WMF, EMF) does not read it");
    }
  }

  std::int64_t recordCount() const {
    return d_.selector.present ? static_cast<std::int64_t>(d_.selector.items.size()) : 0;
  }

  void overlaps() {
    const std::int64_t count = recordCount();
    for (std::size_t i = 0; i < spans_.size(); ++i) {
      for (std::size_t j = i + 1; j < spans_.size(); ++j) {
        const Span& a = spans_[i];
        const Span& b = spans_[j];
        const bool mixed = a.relative != b.relative && stride_ && count > 0;
        std::optional<std::int64_t> record;
        if (!mixed) {
          if (a.offset < b.offset + b.width && b.offset < a.offset + a.width) record = 0;
        } else {
          const Span& moving = a.relative ? a : b;
          const Span& fixed = a.relative ? b : a;
          record = firstOverlap(moving.offset, moving.width, *stride_, fixed.offset, fixed.width, count);
        }
        if (!record) continue;
        const std::int64_t shift = mixed ? *record * *stride_ : 0;
        const std::int64_t aAt = a.offset + (a.relative ? shift : 0), bAt = b.offset + (b.relative ? shift : 0);
        add(a.slot, a.key,
            "bytes overlap those of " + b.slot + " (" + b.key + ")" +
                (mixed ? " in record " + std::to_string(*record) : std::string()) + " at offset " +
                hex(std::max(aAt, bAt)));
      }
    }
  }

  void outsideSaveFile() {
    const std::int64_t length = *saveLength_;
    const std::int64_t count = recordCount();
    for (const Span& s : spans_) {
      const std::int64_t records = s.relative && stride_ ? std::max<std::int64_t>(count, 1) : 1;
      const std::int64_t step = s.relative && stride_ ? *stride_ : 0;
      for (std::int64_t i = 0; i < records; ++i) {
        const std::int64_t at = s.offset + i * step;
        if (at >= 0 && at + s.width <= length) continue;
        std::string which = s.relative && stride_ ? " for record " + std::to_string(i) : "";
        add(s.slot, s.key,
            "bytes " + hex(at) + " to " + hex(at + s.width - 1) + which + " lie outside the save file (" +
                std::to_string(length) + " bytes)");
        break;
      }
    }
  }

  const PropertyBagContents& bag_;
  EditorDescription d_;
  std::optional<std::int64_t> saveLength_;
  std::optional<std::int64_t> stride_;
  std::vector<Span> spans_;
  std::vector<Problem> problems_;
};

}  // namespace

std::vector<Problem> findProblems(const PropertyBagContents& bag, std::optional<std::int64_t> saveFileLength) {
  return Checker(bag, saveFileLength).run();
}

}  // namespace savepane::pack
