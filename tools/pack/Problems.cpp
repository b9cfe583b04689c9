/*
 * Finds what in an editor description will not work and words each finding with its slot, its key
 * and what to write instead. checkEditor and findProblems build a Checker, whose run() goes
 * through the tests one after another. The tests hand data on through members: early ones leave
 * the likely meaning of mistyped keys, the record stride and the byte spans of fields, toggles and
 * checksums, and later ones compare those spans with each other, with the records and with a save
 * file. At the end, problems that merely follow from a mistyped key are taken out again.
 */
#include "tools/pack/Problems.h"

#include "tools/pack/Description.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "editor/BitToggle.h"
#include "editor/Checksum.h"
#include "editor/DescriptionKeys.h"
#include "editor/EditorDescription.h"
#include "editor/FieldChoices.h"
#include "editor/FieldKind.h"
#include "editor/FileIdentity.h"
#include "editor/OffsetText.h"
#include "editor/PlaceRules.h"
#include "editor/RecordNames.h"
#include "editor/SaveFileAccess.h"
#include "runtime/core/AppPaths.h"
#include "runtime/core/Convert.h"
#include "runtime/core/PictureCheck.h"
#include "runtime/core/PictureFormat.h"
#include "runtime/core/TwipsUnit.h"
#include "runtime/ui/Twips.h"
#include "tools/pack/ByteSpans.h"
#include "tools/pack/HexText.h"

namespace savepane::pack {
namespace {

// Slots count from 1, and n is used as an index without a test, so the caller has to keep it
// within the family's slot count. A family not listed here counts as present.
bool slotPresent(const EditorDescription& d, KeyFamily f, int n) {
  switch (f) {
    case KeyFamily::Label: return d.labels[n].present;
    case KeyFamily::Button: return d.buttons[n].present;
    case KeyFamily::Toggle: return d.toggles[n].present;
    case KeyFamily::Field: return d.fields[n].present;
    case KeyFamily::Picture: return d.pictures[n].present;
    case KeyFamily::Frame: return d.frames[n].present;
    case KeyFamily::Checksum: return d.checksums[n].present;
    default: return true;
  }
}

// Changes ASCII letters only, whatever the locale, so the bytes of other UTF-8 letters stay
// intact.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// The family and property have to be a pair that the key table holds, because the lookup's result
// is used without a test.
std::string key(KeyFamily family, std::string_view property, int n = 0) {
  return keyName(*findDescriptionKey(family, property), n);
}

std::string show(const RawValue& v) {
  const auto t = v.toText();
  return t ? "\"" + toUtf8(*t) + "\"" : "(not a text)";
}

// The bytes one field or toggle touches, for the overlap and save-file tests.
struct Span {
  // Where a problem with these bytes is filed. overlaps and recordSpan also recognise a field by
  // the "field " at the start of slot, so that word must stay in step with the one written in
  // fields().
  std::string slot, key;
  std::int64_t offset = 0;  // 0-based, record 0
  int width = 0;
  bool relative = false;    // moves with the record selector
  int bit = -1;             // a bit toggle's bit within the byte at offset
  bool toggle = false;
};

using F = KeyFamily;

// Good for one run: run() moves the collected lists out. The bag is held by reference and has to
// outlive the Checker.
class Checker {
 public:
  // The length and the file are separate inputs. A length alone is enough to find bytes outside
  // the save file; the file itself is needed to compare its identity and its stored checksums.
  Checker(const PropertyBagContents& bag, std::optional<std::int64_t> saveLength,
          std::optional<std::filesystem::path> saveFile = std::nullopt, DescriptionForm form = DescriptionForm::Exact)
      : bag_(bag),
        d_(buildEditorDescription(withoutPictureBytes(bag))),  // the pictures are read from the bag
        saveLength_(saveLength),
        saveFile_(std::move(saveFile)),
        form_(form) {}

  CheckReport run() {
    unknownKeys();
    window();
    // Sets stride_, which overlaps, outsideSaveFile and recordSpan depend on.
    selector();
    if (d_.selector.present) recordNames();
    selectorItems();
    places();
    buttons();
    toggles();
    fields();
    checksums();
    identity();
    storedKeys();
    pictures();
    // From here on spans_ is complete, as toggles, fields and checksums have run. A new test that
    // adds spans has to go above this line to be compared too.
    overlaps();
    layout();
    openAndSave();
    recordSpan();
    if (saveLength_) outsideSaveFile();
    if (saveFile_) onSaveFile();
    // Stays last, because it can only take out problems that are already in the list.
    dropConsequences();
    return CheckReport{std::move(problems_), std::move(notes_)};
  }

 private:
  void add(std::string slot, std::string key, std::string message) {
    problems_.push_back(Problem{std::move(slot), std::move(key), std::move(message)});
  }
  static std::string name(std::string_view word, int n) { return std::string(word) + " " + std::to_string(n); }
  static std::string name(F family, int n) { return name(familyInfo(family).word, n); }

  void window() {
    for (const char* k : {"FormWidth", "FormHeight"}) {
      const RawValue v = bag_.read(k);
      // A size that is not given is no problem, so only a stored one is judged.
      if (v.isEmpty()) continue;
      const auto n = v.toNumber();
      // The value is rounded to float precision before it is judged: 61440.001 becomes 61440 and
      // is accepted. 3.4e38 lies just below the largest float, so the cast cannot overflow;
      // anything larger is judged as the double it is.
      if (!n || !appliesAsTwips(std::fabs(*n) <= 3.4e38 ? static_cast<float>(*n) : *n, TwipsUse::Size))
        add("window", k, "size " + show(v) + " is not one a window can take (0 to 61440 twips); the designed size stays");
    }
    tabOrder();
  }

  // Names Tab cannot go to: the rest of the order still applies.
  void tabOrder() {
    const TabStops t = tabStops(d_.window.tabOrder);
    for (const std::u16string& name : t.unknown)
      add("window", "TabOrder", "\"" + toUtf8(name) + "\" names no field, toggle, button or the record selector, or is named again; it is left out");
    // The selector is no numbered slot, so its own flag is asked; slotPresent would call it
    // present in every case.
    for (const TabStop& stop : t.stops)
      if (stop.family == F::Selector ? !d_.selector.present : !slotPresent(d_, stop.family, stop.number))
        add("window", "TabOrder", "\"" + toUtf8(tabOrderText({stop})) + "\" is not in this editor; it is left out");
  }

  // Every top, left, width and height that the window cannot apply.
  template <class Slot>
  void box(F family, int n, const Slot& s) {
    // Slot can be any slot type whose top, left, width and height are texts. Pointers are kept
    // here, so the texts are not copied.
    const std::pair<const char*, const std::u16string*> parts[] = {
        {"Top", &s.top}, {"Left", &s.left}, {"Width", &s.width}, {"Height", &s.height}};
    for (const auto& [property, text] : parts) {
      const TwipsUse use = std::string_view(property) == "Top" || std::string_view(property) == "Left" ? TwipsUse::Place : TwipsUse::Size;
      // An empty answer means that the window can apply the value.
      const std::string why = twipsProblem(*text, use);
      if (!why.empty())
        add(name(family, n), key(family, property, n),
            lower(property) + " " + why + "; the template's " + lower(property) + " stays");
    }
  }

  void places() {
    for (int n = 1; n <= EditorDescription::kLabels; ++n) if (d_.labels[n].present) box(F::Label, n, d_.labels[n]);
    for (int n = 1; n <= EditorDescription::kButtons; ++n) if (d_.buttons[n].present) box(F::Button, n, d_.buttons[n]);
    for (int n = 1; n <= EditorDescription::kToggles; ++n) if (d_.toggles[n].present) box(F::Toggle, n, d_.toggles[n]);
    for (int n = 1; n <= EditorDescription::kFields; ++n) if (d_.fields[n].present) box(F::Field, n, d_.fields[n]);
    for (int n = 1; n <= EditorDescription::kPictures; ++n) if (d_.pictures[n].present) box(F::Picture, n, d_.pictures[n]);
    for (int n = 1; n <= EditorDescription::kFrames; ++n) if (d_.frames[n].present) box(F::Frame, n, d_.frames[n]);
    // The selector is handled apart because box() also reads a height, and no height of the
    // selector is judged here.
    const RecordSelector& sel = d_.selector;
    if (!sel.present) return;
    const std::pair<const char*, const std::u16string*> parts[] = {{"Top", &sel.top}, {"Left", &sel.left}, {"Width", &sel.width}};
    for (const auto& [property, text] : parts) {
      const std::string why = twipsProblem(*text, std::string_view(property) == "Width" ? TwipsUse::Size : TwipsUse::Place);
      if (!why.empty())
        add("record selector", key(F::Selector, property), lower(property) + " " + why + "; the template's " + lower(property) + " stays");
    }
  }

  // stride_ stays empty without a selector or with a stride that is no whole number. The later
  // tests then look at record 0 only or, in recordSpan, not at all.
  void selector() {
    const RecordSelector& s = d_.selector;
    if (!s.present) return;
    if (!textToNumber(std::u16string_view(s.itemCount)))
      add("record selector", "ComboU", "item count \"" + toUtf8(s.itemCount) + "\" is not a number, so there are no items");
    const auto stride = textToNumber(std::u16string_view(s.stride));
    // Below 4.5e15, which is just under 2 to the power of 52, a double still tells a whole number
    // from one with a fraction, and the cast to 64 bits is exact. A stride of 64 passes, 64.5 does
    // not. Zero and negative strides pass too, so a test that divides by the stride has to check
    // its sign first.
    if (stride && *stride == std::floor(*stride) && std::fabs(*stride) < 4.5e15) {
      stride_ = static_cast<std::int64_t>(*stride);
    } else {
      // A bad stride does harm only where something moves by it, so it is reported only if a
      // present field follows the selector or a present checksum is per record.
      bool relative = false;
      for (int n = 1; n <= EditorDescription::kFields; ++n)
        relative = relative || (d_.fields[n].present && d_.fields[n].recordFactor.equalsNumber(1).value_or(false));
      for (const ChecksumSlot& c : d_.checksums) relative = relative || (c.present && isPerRecord(c));
      if (relative)
        add("record selector", "ComboT", "record stride \"" + toUtf8(s.stride) +
                                             "\" is not a whole number, so record-relative fields cannot move");
    }
  }

  void buttons() {
    for (int n = 1; n <= EditorDescription::kButtons; ++n) {
      const ButtonSlot& b = d_.buttons[n];
      if (!b.present) continue;
      // A value for which equalsNumber has no answer counts as unequal, so it is reported like a
      // wrong number.
      if (!b.chooseType.equalsNumber(0).value_or(false) && !b.chooseType.equalsNumber(1).value_or(false))
        add(name("button", n), key(F::Button, "ChooseType", n),
            "ChooseType " + show(b.chooseType) + " is neither 0 (open) nor 1 (save), so the button does nothing: write 0 or 1");
    }
  }

  // Gives the width in bytes, not the code that stands in the key: code 2 comes back as 4. The
  // values of FieldWidth are the byte counts, which is why a plain cast is enough here and for the
  // way back.
  std::optional<int> width(const RawValue& t) {
    auto w = fieldWidthForType(t);
    if (!w) return std::nullopt;
    return static_cast<int>(*w);
  }

  // Reports each bad key on its own, and records a span only when the address and the width are
  // both usable, so the later tests work with real positions.
  void toggles() {
    for (int n = 1; n <= EditorDescription::kToggles; ++n) {
      const ToggleSlot& t = d_.toggles[n];
      if (!t.present) continue;
      const auto a = addressValue(t.address);
      if (!a) add(name("toggle", n), key(F::Toggle, "Addr", n), offsetProblem(t.address, "ticking it writes nothing"));
      // A toggle without a width entry writes one byte.
      const auto w = t.widthType.isEmpty() ? std::optional<int>(1) : width(t.widthType);
      if (!w) add(name("toggle", n), key(F::Toggle, "T", n), show(t.widthType) + " is no width: " + kWidths);
      // The range depends on the width, so the value is judged only when the width is known.
      if (w && !toInteger(t.tickedValue, static_cast<FieldWidth>(*w)))
        add(name("toggle", n), key(F::Toggle, "V", n),
            "value " + show(t.tickedValue) + " is not a number that fits " + std::to_string(*w) + " byte(s) (" +
                std::to_string(rangeOf(static_cast<FieldWidth>(*w)).lo) + " to " +
                std::to_string(rangeOf(static_cast<FieldWidth>(*w)).hi) + "): write one in that range, or a wider CheckT" +
                std::to_string(n));
      if (w) {
        const std::string bit = toggleBitProblem(t);
        if (!bit.empty()) add(name("toggle", n), key(F::Toggle, "Bit", n), bit);
      }
      // A bit toggle's span is narrowed to the single byte that holds the bit: with address 0x20
      // and bit 10 it is byte 0x21 (10 / 8 = 1) and bit 2 (10 % 8 = 2). toggleBit gives nothing
      // for a plain toggle as well as for an unusable bit; isBitToggle tells them apart, so an
      // unusable bit gets no span instead of one over the full width.
      const auto bit = toggleBit(t);
      if (a && w && bit)
        spans_.push_back(Span{name("toggle", n), key(F::Toggle, "Addr", n), *a + *bit / 8, 1, false, *bit % 8, true});
      else if (a && w && !isBitToggle(t))
        spans_.push_back(Span{name("toggle", n), key(F::Toggle, "Addr", n), *a, *w, false, -1, true});
    }
  }

  void fields() {
    for (int n = 1; n <= EditorDescription::kFields; ++n) {
      const FieldSlot& f = d_.fields[n];
      if (!f.present) continue;
      const std::string slot = name("field", n);
      const auto a = addressValue(f.address);
      if (!a) add(slot, key(F::Field, "Addr", n), offsetProblem(f.address, "the field reads and writes nothing"));
      // Stays empty when the width cannot be told, and then the field leaves no span.
      std::optional<int> w;
      // The width comes from the kind when one is given, and from TextT otherwise; the tests for
      // text-only keys differ between the two as well.
      if (f.kind.empty()) {
        w = width(RawValue::text(f.widthType));
        if (!w)
          add(slot, key(F::Field, "T", n),
              f.widthType.empty() ? "missing, so the field reads and writes nothing: " + std::string(kWidths) +
                                        ", or give a TextKind" + std::to_string(n)
                                  : "\"" + toUtf8(f.widthType) + "\" is no width: " + kWidths + ", or give a TextKind" +
                                        std::to_string(n));
        textOnlyKeys(n, f);
      } else {
        w = kindField(n, f);
      }
      limits(n, f);
      choicesAndReadOnly(n, f);
      const bool one = f.recordFactor.equalsNumber(1).value_or(false);
      if (!one && !f.recordFactor.equalsNumber(0).value_or(false))
        add(slot, key(F::Field, "K", n),
            "record-relative flag " + show(f.recordFactor) + " is neither 0 nor 1: write 1 to follow the record selector, or 0");
      // A field counts as moving only if there is a selector to move it. Without one it is
      // compared at its fixed address, even if its flag is 1.
      if (a && w) spans_.push_back(Span{slot, key(F::Field, "Addr", n), *a, *w, one && d_.selector.present});
    }
  }

  // The kind's own keys; the width in bytes when the field is usable.
  std::optional<int> kindField(int n, const FieldSlot& f) {
    const std::string slot = name("field", n);
    const auto kind = parseFieldKind(f.kind);
    if (!kind) {
      add(slot, key(F::Field, "Kind", n),
          "\"" + toUtf8(f.kind) + "\" is no field kind; " + nearestName(toUtf8(f.kind), fieldKindNames()) +
              "the kinds are " + std::string(fieldKindNames()));
      return std::nullopt;
    }
    const std::string why = FieldCodec::why(f);
    if (!why.empty()) {
      // The reason's first words decide the key it is filed under: one that starts with "code
      // page" belongs to Codepage, any other to Len. Rewording those reasons in the codec would
      // move the problem to the wrong key.
      add(slot, key(F::Field, why.rfind("code page", 0) == 0 ? "Codepage" : "Len", n), why);
      return std::nullopt;
    }
    if (*kind != FieldKind::Text) textOnlyKeys(n, f);
    // build writes the closest width where the author leaves it out; one
    // written by hand must be it, or runtimes that ignore the kind read
    // other bytes than it.
    const std::u16string closest = closestWidthType(*kind);
    if (!f.widthType.empty() && f.widthType != closest)
      add(slot, key(F::Field, "T", n),
          "\"" + toUtf8(f.widthType) + "\" does not match kind " + toUtf8(f.kind) + ", and runtimes that ignore TextKind" +
              std::to_string(n) + " read this width instead: write " + toUtf8(closest) + " or leave TextT" +
              std::to_string(n) + " out (build then writes it)");
    // The codec can be used without a test here, since FieldCodec::why found nothing against this
    // field.
    return static_cast<int>(FieldCodec::of(f)->width());
  }

  void textOnlyKeys(int n, const FieldSlot& f) {
    const std::string slot = name("field", n);
    if (!f.textLength.empty()) add(slot, key(F::Field, "Len", n), "TextLen only applies to kind text; it is ignored: drop it");
    if (!f.codePage.empty()) add(slot, key(F::Field, "Codepage", n), "TextCodepage only applies to kind text; it is ignored: drop it");
  }

  // Works in two passes. The first reads the limits as decimals and compares them with each other.
  // The second compares them with what the field can hold, using sign and 64-bit magnitude,
  // because a double is no longer exact for every whole number above 2 to the power of 53.
  void limits(int n, const FieldSlot& f) {
    const std::string slot = name("field", n);
    const auto kind = parseFieldKind(f.kind);
    const bool text = kind == FieldKind::Text;
    std::optional<double> lo, hi;
    // out points at lo or hi, so one loop body fills both. For a text field both stay empty, which
    // also skips the comparison of the two below.
    for (const auto& [property, value, out] :
         {std::tuple{"Min", &f.minimum, &lo}, std::tuple{"Max", &f.maximum, &hi}}) {
      if (value->empty()) continue;
      if (text) {
        add(slot, key(F::Field, property, n), std::string("Text") + property + " has no meaning for a text field; it is ignored: drop it, or limit the bytes with TextLen");
        continue;
      }
      *out = textToNumber(std::u16string_view(*value));
      if (!*out) add(slot, key(F::Field, property, n), "limit \"" + toUtf8(*value) + "\" is not a decimal number; it is ignored: write one, as 100");
    }
    if (lo && hi && *lo > *hi)
      add(slot, key(F::Field, "Min", n), "TextMin " + toUtf8(f.minimum) + " is above TextMax " + toUtf8(f.maximum) + ", so no value saves: swap them");
    // A limit beyond what the field holds limits nothing and hides a mistake
    // (a u8 with TextMax 300).
    std::optional<IntegerRange> range;
    std::string what;
    if (kind) {
      // Can stay empty for a kind that has no integer range; the range test below is then skipped.
      range = integerRange(*kind);
      what = "a " + toUtf8(f.kind);
    } else if (const auto w = fieldWidthForType(std::u16string_view(f.widthType))) {
      const WidthRange r = rangeOf(*w);
      const auto wide = [](std::int64_t v) {
        // Takes the magnitude of a negative number in unsigned arithmetic: for -128, ~v is 127 and
        // adding 1 gives 128. Writing -v instead would overflow for the lowest 64-bit value.
        return WideInteger{v < 0, v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v)};
      };
      range = IntegerRange{wide(r.lo), wide(r.hi)};
      what = "width " + toUtf8(f.widthType) + " (" + std::to_string(static_cast<int>(*w)) + " byte" +
             (*w == FieldWidth::Byte ? ")" : "s)");
    }
    if (!range) return;
    const auto wideText = [](const WideInteger& w) { return (w.negative ? "-" : "") + std::to_string(w.magnitude); };
    for (const auto& [property, value, low] : {std::tuple{"Min", &f.minimum, true}, std::tuple{"Max", &f.maximum, false}}) {
      const auto v = parseWideInteger(*value);
      // A limit that cannot be read as a whole number is passed over here; the decimal test above
      // has already dealt with it.
      if (value->empty() || !v) continue;
      const std::string k = key(F::Field, property, n);
      // The advice depends on which limit is wrong. A minimum below the range can be raised to the
      // smallest value. A maximum below it would let no value through, so it is sent to any value
      // in the range. The branch above the range mirrors this.
      if (*v < range->lo)
        add(slot, k, toUtf8(*value) + " is below the smallest value of " + what + ", " + wideText(range->lo) + ": write " +
                         (low ? wideText(range->lo) + " or more" : "a value in its range") + ", or leave " + k + " out");
      else if (range->hi < *v)
        add(slot, k, toUtf8(*value) + " is above the largest value of " + what + ", " + wideText(range->hi) + ": write " +
                         (low ? "a value in its range" : wideText(range->hi) + " or less") + ", or leave " + k + " out");
    }
  }

  void choicesAndReadOnly(int n, const FieldSlot& f) {
    const std::string slot = name("field", n);
    std::vector<ChoiceFault> faults;
    fieldChoices(f, &faults);
    for (const ChoiceFault& fault : faults)
      add(slot, key(F::Field, "Choices", n), "choice \"" + toUtf8(fault.entry) + "\" " + std::string(choiceProblemText(fault.problem)));
    // Speaks only when no single entry was at fault, as faulty entries have been reported one by
    // one already.
    if (!f.choices.empty() && faults.empty() && fieldChoices(f).empty())
      add(slot, key(F::Field, "Choices", n), "TextChoices names no value, so the field stays an edit box: write value=name pairs, as 0=Warrior|1=Mage");
    if (!f.readOnly.empty() && f.readOnly != u"0" && f.readOnly != u"1")
      add(slot, key(F::Field, "ReadOnly", n), "TextReadOnly \"" + toUtf8(f.readOnly) + "\" is neither 0 nor 1, so the field is written: write 1 to show it only, or 0");
  }

  // Called only when the selector is present. The checks stop at the first thing that keeps names
  // from being read, as the tests after it need a usable name declaration.
  void recordNames() {
    const RecordSelector& s = d_.selector;
    if (s.nameAddress.empty()) {
      for (const auto& [property, value] : {std::pair{"NameLen", &s.nameLength}, std::pair{"NameCodepage", &s.nameCodePage}})
        if (!value->empty())
          add("record selector", key(F::Selector, property), std::string("Combo") + property + " without ComboNameAddr is ignored: give ComboNameAddr, the file offset of the first record's name, or leave it out");
      return;
    }
    if (const auto fault = RecordNames::fault(s)) {
      add("record selector", key(F::Selector, fault->property),
          fault->text + "; the items stay the ComboItem texts: " + fault->fix);
      return;
    }
    // Has a value here because fault() found nothing wrong.
    const auto names = *RecordNames::of(s);
    // The distance between the first two names is the room a name has. With 32 bytes between them,
    // a name of 32 bytes just fits, while one of 40 would take its last 8 bytes from the next
    // record.
    const auto stride = names.offsetOf(1) - names.offsetOf(0);
    if (static_cast<std::int64_t>(names.length()) > stride)
      add("record selector", key(F::Selector, "NameLen"),
          "a name of " + std::to_string(names.length()) + " bytes runs into the next record, " + std::to_string(stride) +
              " bytes on: make ComboNameLen at most ComboT");
  }

  void checksums() {
    for (int n = 1; n <= EditorDescription::kChecksums; ++n) {
      const ChecksumSlot& c = d_.checksums[n];
      if (!c.present) continue;
      const std::string slot = name(F::Checksum, n);
      const std::string why = checksumProblem(c);
      if (!why.empty()) {
        // "SumTo: ..." names the key.
        const std::size_t colon = why.find(": ");
        // Cuts the text at the colon and adds the slot number: for checksum 2, "SumTo: x" becomes
        // the message x under the key SumTo2. The 2 skips the colon and the blank after it, so
        // checksumProblem has to keep that form.
        add(slot, why.substr(0, colon) + std::to_string(n), why.substr(colon + 2));
        continue;
      }
      // Without a record the plan has the places as declared, which are those of record 0. It
      // exists because checksumProblem found no fault.
      const auto plan = *checksumPlan(c, std::nullopt);
      const auto w = static_cast<std::int64_t>(checksumWidth(plan.kind));
      // The end of the range is not part of it. For a range from 0x10 to 0x40 and a result of 2
      // bytes, address 0x3F is inside (0x3F < 0x40 and 0x41 > 0x10), but 0x40 is just behind it
      // and allowed.
      if (plan.address < plan.to && plan.address + w > plan.from)
        add(slot, key(F::Checksum, "Addr", n),
            "the result at " + hex(plan.address) + " lies inside the bytes it covers, so storing it changes the sum: end the "
            "range at " + bareHex(plan.address) + " (SumTo" + std::to_string(n) + ") or store the result outside it");
      if (isPerRecord(c) && !d_.selector.present)
        add(slot, key(F::Checksum, "Record", n),
            "per record, but there is no record selector, so it covers record 0 only: add the selector or drop SumRecord" +
                std::to_string(n));
      // The span holds the stored result only, not the bytes it is computed from; fields are
      // expected to lie among those.
      spans_.push_back(Span{slot, key(F::Checksum, "Addr", n), plan.address, static_cast<int>(w),
                            isPerRecord(c) && d_.selector.present});
    }
  }

  void identity() {
    const FileIdentity& id = d_.identity;
    const std::string why = fileIdentityProblem(id);
    if (!why.empty()) {
      const std::size_t colon = why.find(": ");
      add("file identity", why.substr(0, colon), why.substr(colon + 2));
    }
    // An address alone is not wrong in itself, so the identity test above does not cover it.
    if (id.magic.empty() && !id.magicAddress.empty())
      add("file identity", "FileMagicAddr", "there is no FileMagic, so this offset is never used: add FileMagic or drop it");
  }

  // Every stored key: unknown ones, ones of slots that do not show, items
  // beyond the count.
  void storedKeys() {
    const bool selectorShown = d_.selector.present;
    const auto items = static_cast<long long>(d_.selector.items.size());
    // Collects keys by family and slot number, so a slot that does not show gives one problem
    // however many keys it has.
    std::map<std::pair<F, long long>, std::vector<std::string>> absent;
    for (const BagEntry& e : bag_.entries()) {
      const std::string stored = toUtf8(e.name);
      const auto m = matchKeyName(stored);
      if (!m) continue;  // unknownKeys said it
      const KeyInfo& k = *m->key;
      const FamilyInfo& f = familyInfo(k.family);
      const std::string keyText = keyName(k, static_cast<int>(m->number));
      if (k.family == F::Selector) {
        // ComboWidth is the key that makes the selector show, so it is not reported for its own
        // absence.
        if (!selectorShown && k.property != "Width")
          add("record selector", keyText,
              k.numbering == KeyNumbering::Item ? "item present but there is no ComboWidth, so the selector does not show"
                                                : "key present but there is no ComboWidth, so the selector does not show");
        else if (k.numbering == KeyNumbering::Item && m->number >= items)
          add("record selector", keyText,
              "item beyond the count (ComboU \"" + toUtf8(d_.selector.itemCount) + "\" gives " + std::to_string(items) +
                  " item(s)); it is never shown: write ComboU " + std::to_string(m->number + 1) + " to show it, or drop it");
        continue;
      }
      if (k.numbering != KeyNumbering::Slot) continue;
      const std::string slot = std::string(f.word) + " " + std::to_string(m->number);
      // Has to come before slotPresent, which would index the slot arrays with this number.
      if (m->number > f.slotCount) {
        add(slot, keyText,
            "beyond the last " + std::string(f.word) + " (" + std::to_string(f.slotCount) + "); never read: use a free number up to " +
                std::to_string(f.slotCount));
      } else if (!slotPresent(d_, k.family, static_cast<int>(m->number))) {
        absent[{k.family, m->number}].push_back(keyText);
      }
    }
    // One line for a slot's keys that its missing presence key hides.
    for (const auto& [where, keys] : absent) {
      const FamilyInfo& f = familyInfo(where.first);
      const std::string presence = std::string(f.prefix) + std::string(f.presence) + std::to_string(where.second);
      std::string list;
      // Joins the keys as a sentence does: three of them become "a, b and c".
      for (std::size_t i = 0; i < keys.size(); ++i)
        list += (i == 0 ? "" : i + 1 == keys.size() ? " and " : ", ") + keys[i];
      add(std::string(f.word) + " " + std::to_string(where.second), keys.front(),
          (keys.size() == 1 ? "key present" : "keys " + list + " present") + " but " + presence +
              " is empty or missing, so the " +
              (where.first == F::Checksum ? "checksum is not computed" : std::string(f.word) + " does not show") +
              ": write " + presence + ", or drop " + (keys.size() == 1 ? "the key" : "them"));
    }
  }

  // Every picture in the bag, wherever it is read: one whose counts, lengths
  // or places lie (both platforms refuse it), a format the window here
  // cannot show, and PNG, which this build shows but the classic picture
  // loader of the editors' first platform does not.
  void pictures() {
    for (const BagEntry& e : bag_.entries()) {
      const Picture* p = e.value.pictureValue();
      if (!p) continue;
      const PictureFormat format = pictureFormatOf(p->data);
      const std::string stored = toUtf8(e.name);
      const auto m = matchKeyName(stored);
      // The window's icon and the picture slots are filed under their familiar names; a picture
      // stored under any other key is filed as "entry" with the key as it is stored.
      const bool icon = m && m->key->family == F::Window && m->key->property == "FormIco";
      const bool slotPicture = m && m->key->family == F::Picture && m->key->property == "Picture";
      const std::string slot = icon ? "window" : slotPicture ? "picture " + std::to_string(m->number) : "entry";
      const std::string keyName = icon ? "FormIco" : slotPicture ? "PicPicture" + std::to_string(m->number) : stored;
      const std::string what = std::string(pictureFormatName(format));
      // Data of an unknown format has no structure to test, so it goes straight on to the question
      // whether it can be shown.
      const auto fault = format == PictureFormat::Unknown ? std::nullopt : pictureFault(p->data);
      // A picture gets one problem at most, the gravest first: data that does not hold together,
      // then a format that cannot be shown here, then one that only the classic loader cannot
      // read.
      if (fault)
        add(slot, keyName, what + " picture that does not hold together: " + *fault + "; no platform shows it");
      else if (!showsOnThisBuild(format))
        add(slot, keyName,
            format == PictureFormat::Unknown ? "picture data of no known image format; this build cannot show it"
                                             : what + " picture; this build cannot show it");
      else if (!classicLoaderReads(format))
        add(slot, keyName,
            what + " picture; shown here, but the classic Windows picture loader (BMP, ICO, CUR, GIF, JPEG, "
                   "WMF, EMF) does not read it");
    }
  }

  // Gives 0 without a selector and also for a selector without items. Callers that have to look at
  // record 0 in any case raise the count to 1 themselves.
  std::int64_t recordCount() const {
    return d_.selector.present ? static_cast<std::int64_t>(d_.selector.items.size()) : 0;
  }

  // Compares each pair of spans once. Filling the list in another order changes which of the two a
  // problem is filed under, since that is the earlier one.
  void overlaps() {
    const std::int64_t count = recordCount();
    for (std::size_t i = 0; i < spans_.size(); ++i) {
      for (std::size_t j = i + 1; j < spans_.size(); ++j) {
        const Span& a = spans_[i];
        const Span& b = spans_[j];
        // Bit toggles share a byte without touching each other's bits.
        if (a.bit >= 0 && b.bit >= 0 && a.bit != b.bit) continue;
        // Two moving spans shift together and two fixed ones do not shift, so for them a look at
        // record 0 decides. Only a moving span against a fixed one has to be tried over all
        // records, which takes a known stride and at least one record.
        const bool mixed = a.relative != b.relative && stride_ && count > 0;
        std::optional<std::int64_t> record;
        if (!mixed) {
          // The end of a span is not part of it: 2 bytes at 0x10 and 1 byte at 0x12 only touch,
          // since 0x12 is not below 0x10 + 2.
          if (a.offset < b.offset + b.width && b.offset < a.offset + a.width) record = 0;
        } else {
          const Span& moving = a.relative ? a : b;
          const Span& fixed = a.relative ? b : a;
          // Example: 2 bytes at 0x10 with a stride of 0x20 stand at 0x50 in record 2, so they meet
          // a fixed byte at 0x51 there, although record 0 shows no conflict.
          record = firstOverlap(moving.offset, moving.width, *stride_, fixed.offset, fixed.width, count);
        }
        if (!record) continue;
        const std::int64_t shift = mixed ? *record * *stride_ : 0;
        // Moves the relative span to the record that was found. The later of the two starts is
        // then the first byte both share, and that is the offset named.
        const std::int64_t aAt = a.offset + (a.relative ? shift : 0), bAt = b.offset + (b.relative ? shift : 0);
        const std::string where = (mixed ? " in record " + std::to_string(*record) : std::string()) + " at offset " +
                                  hex(std::max(aAt, bAt));
        // A toggle over a field's bytes is a design ("max gold" writes the
        // gold): the toggle is written after the fields, so it wins.
        const bool fieldAndToggle = a.toggle != b.toggle && (a.slot.rfind("field ", 0) == 0 || b.slot.rfind("field ", 0) == 0);
        // Only a field with a toggle becomes a note. A toggle over a checksum's result falls
        // through and is reported as a problem.
        if (fieldAndToggle) {
          const Span& t = a.toggle ? a : b;
          const Span& f = a.toggle ? b : a;
          notes_.push_back(t.slot + " (" + t.key + ") writes over the bytes of " + f.slot + " (" + f.key + ")" + where +
                           "; ticked, the toggle wins on save");
          continue;
        }
        add(a.slot, a.key, "bytes overlap those of " + b.slot + " (" + b.key + ")" + where);
      }
    }
  }

  void outsideSaveFile() {
    const std::int64_t length = *saveLength_;
    const std::int64_t count = recordCount();
    for (const Span& s : spans_) {
      // With a stride every record is tried, and record 0 even if the selector has no items;
      // otherwise the span is tried once, at its own offset.
      const std::int64_t records = s.relative && stride_ ? std::max<std::int64_t>(count, 1) : 1;
      const std::int64_t step = s.relative && stride_ ? *stride_ : 0;
      for (std::int64_t i = 0; i < records; ++i) {
        const std::int64_t at = s.offset + i * step;
        // The span may end exactly at the end of the file: 4 bytes at 0xFC fit into 256 bytes, as
        // 0xFC + 4 is 256.
        if (at >= 0 && at + s.width <= length) continue;
        std::string which = s.relative && stride_ ? " for record " + std::to_string(i) : "";
        add(s.slot, s.key,
            "bytes " + hex(at) + " to " + hex(at + s.width - 1) + which + " lie outside the save file (" +
                std::to_string(length) + " bytes)");
        // The first record that does not fit is enough; the records after it would mostly repeat
        // the same message.
        break;
      }
    }
  }

  // What a mismatching checksum most likely is instead: every kind of its
  // width over the declared range and over the ranges 1, 2 or 4 bytes wider
  // or narrower at either end. The nearest range wins, then the declared
  // kind, then the table's order. Ranges beyond kNearMissBytes try the
  // declared range only, each kind one read of it.
  static constexpr std::int64_t kNearMissBytes = 64 << 20;

  // Returns the last part of the mismatch message: a combination that does give the stored value
  // and the keys to change for it, or a sentence saying that none does. plan is that of the record
  // that failed, shift is its distance from record 0, and n is the checksum's slot.
  std::string nearMiss(SaveFileAccess& file, const ChecksumPlan& plan, std::int64_t shift, int n) {
    static constexpr std::int64_t kSteps[] = {0, -1, 1, -2, 2, -4, 4};
    const std::int64_t length = file.length().value_or(0);
    const std::size_t width = checksumWidth(plan.kind);
    // The bytes that the tried ranges can touch, kept within the file: a range that starts at 2 is
    // widened to 0, not to -2.
    const std::int64_t lo = std::max<std::int64_t>(0, plan.from - 4), hi = std::min(length, plan.to + 4);
    const bool wide = hi - lo <= kNearMissBytes;
    std::vector<std::uint8_t> bytes;
    if (wide) {
      bytes.resize(static_cast<std::size_t>(hi - lo));
      // readBytes counts positions from 1, whereas the offsets here count from 0.
      if (!bytes.empty() && !file.readBytes(lo + 1, bytes)) return "the save file cannot be read to look further";
    }
    struct Match {
      ChecksumKind kind;
      std::int64_t from, to, distance;
      std::uint32_t value;
    };
    std::vector<Match> found;
    for (const ChecksumKindInfo& info : kChecksumKinds) {
      // A kind of another width would store its result in other bytes, so it cannot explain the
      // value found.
      if (info.width != width) continue;
      ChecksumPlan as = plan;
      as.kind = info.kind;
      // Read again for each kind, because the kind decides how the stored bytes are turned into a
      // value.
      const auto stored = storedChecksum(file, as);
      if (!stored) continue;
      if (!wide) {
        // The declared kind is left out: over the declared range it has already failed to match.
        if (const auto v = computeChecksum(file, as); v && *v == *stored && info.kind != plan.kind)
          found.push_back({info.kind, plan.from, plan.to, 0, *v});
        continue;
      }
      std::vector<std::int64_t> ends;
      // Sorted so that one running state can serve all ends of a start, taking in just the bytes
      // between one end and the next. For a range up to 100 the ends are 96, 98, 99, 100, 101, 102
      // and 104. In any other order, bytes already taken in would have to be removed again.
      for (std::int64_t d : kSteps) ends.push_back(plan.to + d);
      std::sort(ends.begin(), ends.end());
      for (std::int64_t df : kSteps) {
        const std::int64_t from = plan.from + df;
        if (from < lo) continue;
        ChecksumState state(info.kind);
        std::int64_t at = from;
        for (std::int64_t to : ends) {
          if (to < from || to > hi) continue;
          state.update(std::span(bytes).subspan(static_cast<std::size_t>(at - lo), static_cast<std::size_t>(to - at)));
          // Moves on even if this range is then skipped, as its bytes are in the state already.
          at = to;
          // A range that holds its own result cannot be what the game stores.
          const bool holdsResult = plan.address < to && plan.address + static_cast<std::int64_t>(width) > from;
          if (holdsResult || (info.kind == plan.kind && from == plan.from && to == plan.to)) continue;
          if (state.value() == *stored)
            found.push_back({info.kind, from, to, std::abs(from - plan.from) + std::abs(to - plan.to), state.value()});
        }
      }
    }
    if (found.empty())
      return std::string("no other kind of ") + (width == 1 ? "1 byte" : std::to_string(width) + " bytes") +
             (wide ? ", nor a range up to 4 bytes wider or narrower at either end," : "") +
             " gives it: check the declaration against a real save (savepane-pack find --checksum tells what the "
             "stored value covers)";
    // Another kind over the declared range has distance 0 and therefore beats the declared kind
    // with an end moved by one byte. Where this still leaves a tie, min_element keeps the one
    // found first, which follows the order of the kind table.
    const auto better = [&](const Match& a, const Match& b) {
      if (a.distance != b.distance) return a.distance < b.distance;
      return (a.kind == plan.kind) > (b.kind == plan.kind);
    };
    const Match best = *std::min_element(found.begin(), found.end(), better);
    // Gets at least one entry: the declared kind over the declared range is never in found, so the
    // best match differs in kind, start or end.
    std::vector<std::string> writes;
    const std::string number = std::to_string(n);
    const std::string kindName(checksumKindName(best.kind));
    // A structure file's [[checksum]] says kind, from and to; with
    // per_record they count from the record's start, which the payload
    // does not keep, so the change is said as a move.
    const bool structure = form_ == DescriptionForm::Structure;
    const bool perRecord = isPerRecord(d_.checksums[n]);
    // Says a change as a distance: -2 for "from" becomes "from 2 bytes lower".
    const auto moved = [](const char* key, std::int64_t by) {
      const std::int64_t bytes = by < 0 ? -by : by;
      return std::string(key) + " " + std::to_string(bytes) + (bytes == 1 ? " byte " : " bytes ") +
             (by < 0 ? "lower" : "higher");
    };
    if (best.kind != plan.kind)
      writes.push_back(structure ? "kind = \"" + kindName + "\"" : "SumKind" + number + " " + kindName);
    // The exact form holds record 0's places, so the record's shift is taken off again: in record
    // 2 with a stride of 0x20, a start of 0x51 is written as 11, since 0x51 - 0x40 is 0x11. A
    // structure file gets the offset itself, or a move when the checksum is per record.
    if (best.from != plan.from)
      writes.push_back(!structure ? "SumFrom" + number + " " + bareHex(best.from - shift)
                       : perRecord ? moved("from", best.from - plan.from)
                                   : "from = " + hex(best.from));
    if (best.to != plan.to)
      writes.push_back(!structure ? "SumTo" + number + " " + bareHex(best.to - shift)
                       : perRecord ? moved("to", best.to - plan.to)
                                   : "to = " + hex(best.to));
    std::string write;
    for (std::size_t i = 0; i < writes.size(); ++i)
      write += (i == 0 ? "" : i + 1 == writes.size() ? " and " : ", ") + writes[i];
    std::string out = std::string(checksumKindName(best.kind)) + " of " + hex(best.from) + " to " + hex(best.to) +
                      " gives " + checksumValueText(best.kind, best.value) + ": write " + write;
    // One match has been named, so the rest are counted; the verb follows that count.
    if (found.size() > 1)
      out += " (" + std::to_string(found.size() - 1) + (found.size() > 2 ? " other kinds or ranges match" : " other kind or range matches") +
             " too)";
    return out;
  }

  // What the editor would do with this very file: refuse it, or find its
  // checksums as declared.
  void onSaveFile() {
    SaveFileAccess file;
    if (!file.open(NativePath::fromNative(saveFile_->native()))) {
      add("save file", pathToUtf8(*saveFile_), "cannot be opened");
      return;
    }
    const bool broken = !fileIdentityProblem(d_.identity).empty();  // said once, by identity()
    if (const auto why = broken ? std::nullopt : fileIdentityMismatch(d_.identity, file))
      add("file identity", "FileMagic", "the save file would be refused: " + toUtf8(*why));
    else if (!broken && d_.identity.declared())
      notes_.push_back("file identity: the save file matches");
    // At least 1, so a per-record checksum is compared for record 0 even if the selector has no
    // items.
    const std::int64_t records = d_.selector.present ? std::max<std::int64_t>(recordCount(), 1) : 1;
    for (int n = 1; n <= EditorDescription::kChecksums; ++n) {
      const ChecksumSlot& c = d_.checksums[n];
      // A declaration with a fault was reported by checksums() and has no usable plan.
      if (!c.present || !checksumProblem(c).empty()) continue;
      const std::string slot = name(F::Checksum, n), k = key(F::Checksum, "Kind", n);
      const std::int64_t count = isPerRecord(c) && d_.selector.present ? records : 1;
      std::int64_t matching = 0;
      for (std::int64_t i = 0; i < count; ++i) {
        const auto plan = checksumPlan(c, RecordPlace{d_.selector.stride, static_cast<int>(i)});
        const std::string which = count > 1 ? " for record " + std::to_string(i) : "";
        const auto computed = plan ? computeChecksum(file, *plan) : std::nullopt;
        const auto stored = plan ? storedChecksum(file, *plan) : std::nullopt;
        // A plan that cannot be made for this record is reported in the same way as bytes that
        // cannot be read.
        if (!computed || !stored) {
          add(slot, k, "its bytes" + which + " lie outside the save file");
          break;
        }
        if (*computed != *stored) {
          // How far this record's range lies from that of record 0, and 0 for a checksum that
          // stays put. nearMiss takes it off where it writes record 0's places.
          const std::int64_t shift = plan->from - checksumPlan(c, std::nullopt)->from;
          add(slot, k,
              "the save file holds " + checksumValueText(plan->kind, *stored) + " at " + hex(plan->address) + which +
                  ", but " + std::string(checksumKindName(plan->kind)) + " of " + hex(plan->from) + " to " +
                  hex(plan->to) + " gives " + checksumValueText(plan->kind, *computed) + "; " +
                  nearMiss(file, *plan, shift, n));
          // Stops at the first record that differs. matching then stays below count, so no note
          // claims a match for this checksum.
          break;
        }
        ++matching;
      }
      if (matching == count)
        notes_.push_back(slot + " (" + k + "): the save file's stored " + std::string(checksumKindName(parseChecksumKind(c.kind).value())) +
                         (count > 1 ? " matches in all " + std::to_string(count) + " records" : " matches"));
    }
    file.close();
  }

  static constexpr const char* kWidths = "write 0 (1 byte), 1 (2 bytes) or 2 (4 bytes)";

  static std::string offsetProblem(const RawValue& v, std::string_view missing) {
    const auto t = v.toText();
    // A value that is no text has no digits to judge, so it gets its own wording and the
    // consequence in missing is not used.
    if (!t) return "(not a text): write the offset as a text of hexadecimal digits, as \"1A0\"";
    return offsetTextProblem(*t, missing);
  }

  // "did you mean u16? " when one name of the list is a likely typo.
  static std::string nearestName(const std::string& typed, std::string_view names) {
    // names is a list parted by single blanks. bestDistance starts at 3, so a name has to be
    // within a distance of 2 to be offered, and of several equally near ones the first stays
    // because the test is strict.
    std::string best;
    std::size_t bestDistance = 3;
    for (std::size_t at = 0; at < names.size();) {
      // For the last name find returns npos, which min turns into the end of the list; at then
      // moves past the end and the loop stops.
      const std::size_t end = std::min(names.find(' ', at), names.size());
      const std::string_view name = names.substr(at, end - at);
      const std::size_t d = nameDistance(typed, name);
      if (d < bestDistance) {
        bestDistance = d;
        best = std::string(name);
      }
      at = end + 1;
    }
    return best.empty() ? std::string() : "did you mean " + best + "? ";
  }

  // Drops the "0x" that hex() puts in front, since offsets in the exact form are bare digits:
  // 0x1A0 becomes 1A0.
  static std::string bareHex(std::int64_t v) { return hex(v).substr(2); }

  // First, so that a typo is said before anything that follows from it.
  void unknownKeys() {
    for (const BagEntry& e : bag_.entries()) {
      const std::string stored = toUtf8(e.name);
      if (matchKeyName(stored)) continue;
      const auto near = closestKeyName(stored);
      // Kept in lower case because dropConsequences compares without regard to case.
      if (near) meant_.push_back(lower(*near));
      // The slot is left empty, as an unknown key cannot be assigned to one.
      add("", stored,
          near ? "unknown key; did you mean " + *near + "?"
               : "unknown key; no runtime reads it (savepane-pack keys lists every key)");
    }
  }

  // A key the author meant but mistyped is missing for that reason alone:
  // what follows from its absence is not said again.
  void dropConsequences() {
    if (meant_.empty()) return;
    const auto follows = [&](const Problem& p) {
      // The message about the typo names the meant key itself, so without this line it would be
      // dropped along with its consequences.
      if (p.message.rfind("unknown key", 0) == 0) return false;
      const std::string k = lower(p.key), m = lower(p.message);
      for (const std::string& meant : meant_) {
        if (k == meant) return true;
        // Looks for the meant key as a whole word. For textaddr1 a message with "textaddr12" does
        // not count, as a digit follows the match, while "textaddr1," does. The search goes on
        // behind a failed match, because the key may stand again later in the same message.
        for (std::size_t at = m.find(meant); at != std::string::npos; at = m.find(meant, at + 1)) {
          const std::size_t end = at + meant.size();
          const bool wordStart = at == 0 || !std::isalnum(static_cast<unsigned char>(m[at - 1]));
          const bool wordEnd = end == m.size() || !std::isalnum(static_cast<unsigned char>(m[end]));
          if (wordStart && wordEnd) return true;
        }
      }
      return false;
    };
    std::erase_if(problems_, follows);
  }

  // Where each control stands in the window, by the window's own rules.
  struct Box {
    // Whole pixels, unlike the texts in the description: edges are compared in the unit in which
    // the window draws, and turned back to twips for the messages.
    int left, top, width, height;  // pixels
  };
  struct Placed {
    std::string slot, key, topKey;  // the keys that move it
    Box box;
    bool frame = false;
  };

  template <class Slot>
  void placed(std::vector<Placed>& out, F family, int n, const Slot& slot, const TwipsRect& templ, bool frame = false) {
    // Starts from the template's rectangle and lets placeTwips put the slot's own values over it,
    // so the box is the one the control ends up with and not merely the one written down.
    TwipsRect r = templ;
    placeTwips(r, slot);
    out.push_back(Placed{name(family, n), key(family, "Left", n), key(family, "Top", n),
                         {twipsToPixels(r.left), twipsToPixels(r.top), twipsToPixels(r.width), twipsToPixels(r.height)},
                         frame});
    // A negative place hides the control's top or left part.
    const std::pair<const char*, double> parts[] = {{"Top", r.top}, {"Left", r.left}};
    // Judges the place after the template is applied. The problem is filed under the single
    // property, so one control can get two of them.
    for (const auto& [property, v] : parts)
      if (v < 0)
        add(name(family, n), key(family, property, n),
            formatTwips(v) + " is a negative " + lower(property) + ", which puts part of the control outside the window: "
            "write 0 or more");
  }

  static std::string formatTwips(double v) {
    char buf[32];
    // Rounds to whole twips; snprintf stops at the end of the buffer if the number is longer.
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
  }

  // Controls outside the window's inside or on top of each other, and a
  // window size that was written in pixels.
  void layout() {
    // The order in which the controls are added decides the wording: of two that overlap, the
    // later one "stands on" the earlier. Pictures are not added, so a control placed over a
    // picture is not reported.
    std::vector<Placed> cs;
    for (int n = 1; n <= EditorDescription::kLabels; ++n)
      if (d_.labels[n].present) placed(cs, F::Label, n, d_.labels[n], kLabelTemplate);
    for (int n = 1; n <= EditorDescription::kButtons; ++n)
      if (d_.buttons[n].present) placed(cs, F::Button, n, d_.buttons[n], kButtonTemplate);
    for (int n = 1; n <= EditorDescription::kToggles; ++n)
      if (d_.toggles[n].present) placed(cs, F::Toggle, n, d_.toggles[n], kToggleTemplate);
    for (int n = 1; n <= EditorDescription::kFields; ++n)
      if (d_.fields[n].present) placed(cs, F::Field, n, d_.fields[n], kFieldTemplate);
    for (int n = 1; n <= EditorDescription::kFrames; ++n)
      if (d_.frames[n].present) placed(cs, F::Frame, n, d_.frames[n], kFrameTemplate, true);
    if (d_.selector.present) {
      TwipsRect r = kSelectorTemplate;
      if (auto v = twipsOf(d_.selector.top, TwipsUse::Place)) r.top = *v;
      if (auto v = twipsOf(d_.selector.left, TwipsUse::Place)) r.left = *v;
      if (auto v = twipsOf(d_.selector.width, TwipsUse::Size)) r.width = *v;
      cs.push_back(Placed{"record selector", key(F::Selector, "Left"), key(F::Selector, "Top"),
                          {twipsToPixels(r.left), twipsToPixels(r.top), twipsToPixels(r.width), twipsToPixels(r.height)}});
    }
    // A control without any width or height cannot cover another one or reach over the edge, so it
    // is taken out before both tests.
    std::erase_if(cs, [](const Placed& c) { return c.box.width <= 0 || c.box.height <= 0; });
    windowFits(cs);
    for (std::size_t i = 0; i < cs.size(); ++i) {
      if (cs[i].frame) continue;  // a frame holds controls
      for (std::size_t j = 0; j < i; ++j) {
        if (cs[j].frame) continue;
        const Box& a = cs[i].box;
        const Box& b = cs[j].box;
        // The shared rectangle runs from the larger start to the smaller end. Controls 100 wide at
        // 0 and at 100 give l = 100 and r = 100, so they only touch and are not reported.
        const int l = std::max(a.left, b.left), t = std::max(a.top, b.top);
        const int r = std::min(a.left + a.width, b.left + b.width), btm = std::min(a.top + a.height, b.top + b.height);
        if (l >= r || t >= btm) continue;
        add(cs[i].slot, cs[i].key,
            "stands on " + cs[j].slot + " (" + cs[j].key + "), over " + formatTwips(pixelsToTwips(r - l)) + " x " +
                formatTwips(pixelsToTwips(btm - t)) + " twips at x " + formatTwips(pixelsToTwips(l)) + ", y " +
                formatTwips(pixelsToTwips(t)) + ": give one of them another place");
      }
    }
  }

  // One dimension at a time: the outer size less what the frame takes, as
  // the window lays its controls out.
  void windowFits(const std::vector<Placed>& cs) {
    struct Side {
      const char* key;
      double outer;
      int allowance;
      const char* edge;   // of a control, beyond the inside
      const char* move;
    };
    const Side sides[] = {{"FormWidth", d_.window.formWidth, kFrameAllowanceWidth, "right edge", "left"},
                          {"FormHeight", d_.window.formHeight, kFrameAllowanceHeight, "bottom edge", "up"}};
    const bool horizontal[] = {true, false};
    // A size that is not stored, or that the window cannot apply, is not measured against the
    // controls.
    const auto given = [&](const Side& side) {
      return !bag_.read(side.key).isEmpty() && appliesAsTwips(side.outer, TwipsUse::Size) && side.outer > 0;
    };
    // The right edge for the width and the bottom edge for the height, in pixels; s is the index
    // into sides.
    const auto reach = [&](const Placed& c, int s) {
      return horizontal[s] ? c.box.left + c.box.width : c.box.top + c.box.height;
    };
    // A size of a few hundred twips cannot hold the controls, but that many
    // pixels can: the size was written in pixels. Said once for both.
    bool pixels[2] = {false, false};
    for (int s = 0; s < 2; ++s) {
      int farthest = 0;
      for (const Placed& c : cs) farthest = std::max(farthest, reach(c, s));
      const double needed = pixelsToTwips(farthest + sides[s].allowance);
      // Example: FormWidth 400 with controls that need 5400 twips. 400 is below 1500 and below
      // 5400, but 400 pixels are 6000 twips, which is enough, so the number is taken for pixels
      // and 6000 is suggested. If even the converted size were too small, the usual message about
      // controls beyond the edge applies.
      pixels[s] = given(sides[s]) && sides[s].outer < 1500 && sides[s].outer < needed &&
                  sides[s].outer * kTwipsPerPixel >= needed;
    }
    if (pixels[0] || pixels[1]) {
      std::string sizes, fix;
      for (int s = 0; s < 2; ++s) {
        if (!pixels[s]) continue;
        sizes += (sizes.empty() ? "" : " and ") + std::string(sides[s].key) + " " + formatTwips(sides[s].outer);
        fix += (fix.empty() ? "" : " and ") + std::string(sides[s].key) + " " + formatTwips(sides[s].outer * kTwipsPerPixel);
      }
      add("window", pixels[0] ? "FormWidth" : "FormHeight",
          sizes + (pixels[0] && pixels[1] ? " look" : " looks") + " like pixels, but window sizes are twips (15 to a pixel), and the window is too small for its "
                  "controls: write " + fix);
    }
    for (int s = 0; s < 2; ++s) {
      const Side& side = sides[s];
      // A side that was just reported as pixels is skipped, since its controls lie beyond the edge
      // for that reason.
      if (!given(side) || pixels[s]) continue;
      int farthest = 0;
      for (const Placed& c : cs) farthest = std::max(farthest, reach(c, s));
      const int inside = twipsToPixels(side.outer) - side.allowance;
      const double needed = pixelsToTwips(farthest + side.allowance);
      std::vector<const Placed*> beyond;
      for (const Placed& c : cs)
        if (reach(c, s) > inside) beyond.push_back(&c);
      if (beyond.empty()) continue;
      const std::string insideText = formatTwips(pixelsToTwips(inside)) + " twips (" + side.key + " " +
                                     formatTwips(side.outer) + " less " + formatTwips(pixelsToTwips(side.allowance)) +
                                     (horizontal[s] ? " for the frame)" : " for the title bar and frame)");
      const std::string widen = "write " + std::string(side.key) + " " + formatTwips(needed) + " or more";
      // A single control is reported under its own slot, where moving it is a real choice. For
      // several controls one message on the window replaces a line for each.
      if (beyond.size() == 1) {
        const Placed& c = *beyond.front();
        add(c.slot, horizontal[s] ? c.key : c.topKey,
            "its " + std::string(side.edge) + " at " + formatTwips(pixelsToTwips(reach(c, s))) +
                " twips lies beyond the window's inside, " + insideText + ": move it " + side.move + " or " + widen);
        continue;
      }
      std::string names;
      // Names three controls at most and counts the rest: five of them give three names "and 2
      // more".
      for (std::size_t i = 0; i < beyond.size() && i < 3; ++i) names += (i ? ", " : "") + beyond[i]->slot;
      if (beyond.size() > 3) names += " and " + std::to_string(beyond.size() - 3) + " more";
      add("window", side.key,
          std::to_string(beyond.size()) + " controls (" + names + ") reach beyond the window's inside, " + insideText +
              ", and are cut off or hidden: " + widen);
    }
  }

  // A window must open a save file and save it.
  void openAndSave() {
    bool opens = false, saves = false, any = false;
    for (int n = 1; n <= EditorDescription::kButtons; ++n) {
      const ButtonSlot& b = d_.buttons[n];
      if (!b.present) continue;
      opens = opens || b.chooseType.equalsNumber(0).value_or(false);
      saves = saves || b.chooseType.equalsNumber(1).value_or(false);
    }
    for (int n = 1; n <= EditorDescription::kFields; ++n) any = any || d_.fields[n].present;
    for (int n = 1; n <= EditorDescription::kToggles; ++n) any = any || d_.toggles[n].present;
    // With no field and no toggle there is nothing to read or write, so no button is asked for.
    if (!any) return;
    if (!opens)
      add("window", "CommandChooseType",
          "no button opens a save file, so the editor cannot open one: add a button with CommandChooseTypeN 0");
    if (!saves)
      add("window", "CommandChooseType",
          "no button saves, so no change can be written: add a button with CommandChooseTypeN 1");
  }

  // Items the selector shows that the description does not name.
  void selectorItems() {
    const RecordSelector& s = d_.selector;
    if (!s.present || s.items.empty()) return;
    std::vector<std::size_t> missing;
    // Items count from 0. With ComboU 5 and items 0, 1 and 2 given, items 3 and 4 are missing, and
    // the advice is ComboU 3 or adding the items.
    for (std::size_t i = 0; i < s.items.size(); ++i)
      if (bag_.read(keyName(*descriptionKey(F::Selector, "Item"), static_cast<int>(i))).isEmpty()) missing.push_back(i);
    if (missing.empty() || missing.size() == s.items.size()) return;  // none named at all: numbered names are a choice
    const std::string item = keyStem(*descriptionKey(F::Selector, "Item"));
    const std::string which = missing.size() == 1 ? item + std::to_string(missing[0]) + " is"
                                                  : item + std::to_string(missing.front()) + " to " + item +
                                                        std::to_string(missing.back()) + " are";
    add("record selector", "ComboU",
        "\"" + toUtf8(s.itemCount) + "\" makes " + std::to_string(s.items.size()) + " records, but " + which +
            " not given, so the selector shows " + (missing.size() == 1 ? "an empty item" : "empty items") +
            ": write ComboU " + std::to_string(s.items.size() - missing.size()) + " or add the item" +
            (missing.size() == 1 ? "" : "s"));
  }

  // A fixed field or checksum among the records' bytes was most likely meant
  // to follow the record selector.
  void recordSpan() {
    // The tests below divide by the stride, so it has to be above zero here.
    if (!d_.selector.present || !stride_ || *stride_ <= 0 || recordCount() <= 0) return;
    std::optional<std::int64_t> start;
    // The records are taken to begin at the lowest address of a field that follows the selector.
    // value_or makes the first such field its own minimum.
    for (const Span& sp : spans_)
      if (sp.relative && !sp.toggle && sp.slot.rfind("field ", 0) == 0) start = std::min(start.value_or(sp.offset), sp.offset);
    if (!start) return;
    // end is the first byte behind the records: with a start of 0x100 and 3 records of 0x20 bytes
    // it is 0x160, and the message names 0x15F as the last byte.
    const std::int64_t stride = *stride_, end = *start + recordCount() * stride;
    const std::string within = "inside the records (" + hex(*start) + " to " + hex(end - 1) + ", " +
                               std::to_string(stride) + " bytes each)";
    for (int n = 1; n <= EditorDescription::kFields; ++n) {
      const FieldSlot& f = d_.fields[n];
      const auto a = addressValue(f.address);
      if (!f.present || !a || f.recordFactor.equalsNumber(1).value_or(false) || *a < *start || *a >= end) continue;
      // Example for the records above: a field at 0x148 lies 0x48 behind the start, which is
      // record 2, and its place in record 0 is 0x148 - 0x40 = 0x108. That is the address
      // suggested, so the field does not start two records too far on.
      const std::int64_t record = (*a - *start) / stride;
      const std::string k = key(F::Field, "K", n);
      add(name("field", n), k,
          "at " + hex(*a) + ", " + within + ", but it stays put when another record is chosen: write " + k + " 1" +
              (record > 0 ? " and " + key(F::Field, "Addr", n) + " " + bareHex(*a - record * stride) + " (its place in record 0)"
                          : std::string()) +
              " to follow the record selector");
    }
    for (int n = 1; n <= EditorDescription::kChecksums; ++n) {
      const ChecksumSlot& c = d_.checksums[n];
      if (!c.present || isPerRecord(c) || !checksumProblem(c).empty()) continue;
      const ChecksumPlan p = *checksumPlan(c, std::nullopt);
      // The range has to lie within the records and hold at least one byte; the last byte, p.to -
      // 1, is looked up below.
      if (p.from < *start || p.to > end || p.to <= p.from) continue;
      const std::int64_t record = (p.from - *start) / stride;
      const auto recordOf = [&](std::int64_t at) { return (at - *start) / stride; };
      // Only a sum wholly within one record, result included.
      if (recordOf(p.to - 1) != record || p.address < *start || p.address >= end || recordOf(p.address) != record) continue;
      const std::string k = key(F::Checksum, "Record", n);
      // The range and the result are all moved back by the same number of bytes, so they keep
      // their places relative to each other in record 0.
      const std::int64_t back = record * stride;
      add(name(F::Checksum, n), k,
          "covers " + hex(p.from) + " to " + hex(p.to) + ", " + within + ", but stays with record " +
              std::to_string(record) + " whichever record is chosen: write " + k + " 1" +
              (record > 0 ? " with SumFrom" + std::to_string(n) + " " + bareHex(p.from - back) + ", SumTo" +
                                std::to_string(n) + " " + bareHex(p.to - back) + " and SumAddr" + std::to_string(n) + " " +
                                bareHex(p.address - back) + " (record 0's places)"
                          : std::string()) +
              " to recompute it for the record shown");
    }
  }

  const PropertyBagContents& bag_;
  // Built once from the bag. What the bag stores beyond this description, such as unknown keys,
  // surplus items and picture data, has to be read from bag_.
  EditorDescription d_;
  std::optional<std::int64_t> saveLength_;
  std::optional<std::filesystem::path> saveFile_;
  DescriptionForm form_;
  // Bytes from one record to the next; empty until selector() finds a usable number.
  std::optional<std::int64_t> stride_;
  std::vector<Span> spans_;
  std::vector<std::string> meant_;  // lower-case keys that unknown ones were likely meant as
  std::vector<Problem> problems_;
  std::vector<std::string> notes_;
};

}  // namespace

// Returns the problems and leaves the notes out. With just a length the save file is not opened,
// so its identity and stored checksums are not compared.
std::vector<Problem> findProblems(const PropertyBagContents& bag, std::optional<std::int64_t> saveFileLength) {
  return Checker(bag, saveFileLength).run().problems;
}

CheckReport checkEditor(const PropertyBagContents& bag, const std::optional<std::filesystem::path>& saveFile,
                        DescriptionForm form) {
  std::optional<std::int64_t> length;
  if (saveFile) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(*saveFile, ec);
    // If the size cannot be read, only the test for bytes outside the file is left out; onSaveFile
    // still tries to open the file and reports it if that fails.
    if (!ec) length = static_cast<std::int64_t>(size);
  }
  return Checker(bag, length, saveFile, form).run();
}

}  // namespace savepane::pack
