/*
 * Writes a packed description back as structure TOML with every control placed by hand, or gives
 * the reason why that form cannot hold it. Printer decodes the entries once, then its steps append
 * to one stream and stop at the first refusal. Their order matters: top-level keys precede the
 * first table, and groups() finds the start of the records that checksums() later subtracts.
 * Separately, editorBehaviour renders a description as plain lines that leave out most slot
 * numbers, so two descriptions can be compared by what their editors show and do.
 */
#include "tools/pack/StructurePrinter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "editor/BitToggle.h"
#include "editor/Checksum.h"
#include "editor/EditorDescription.h"
#include "editor/FieldChoices.h"
#include "editor/RecordNames.h"
#include "editor/FieldKind.h"
#include "editor/PlaceRules.h"
#include "editor/SaveFileAccess.h"
#include "runtime/core/Convert.h"
#include "runtime/core/TwipsUnit.h"
#include "tools/pack/HexText.h"

namespace savepane::pack {
namespace {

struct Refused {
  std::string reason;
};

// The reverse of the parser's step from pixels to twips, rounded to the nearest pixel, so a place
// that lies between two pixels moves slightly. Nullopt means twipsOf does not take the text for
// this use.
std::optional<int> pixelsOf(const std::u16string& twips, TwipsUse use) {
  const auto t = twipsOf(twips, use);
  if (!t) return std::nullopt;
  return static_cast<int>(std::lround(*t / kTwipsPerPixel));
}

// A TOML basic string; nullopt for a text that is no Unicode (a lone surrogate).
std::optional<std::string> tomlString(std::u16string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A character outside the basic plane takes two UTF-16 units, which must be converted
    // together; the extra ++i steps over the second. Any surrogate that reaches the next branch
    // has no partner.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      out += toUtf8(text.substr(i, 2));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return std::nullopt;
    } else if (c == u'"' || c == u'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      // TOML forbids raw control characters in a basic string, so a tab comes out as a backslash
      // and u0009. Six characters and the closing zero fit the buffer.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += toUtf8(text.substr(i, 1));
    }
  }
  return out + "\"";
}

// A limit as TOML: a plain whole number as an integer, anything else as text.
std::string limitValue(const std::u16string& text) {
  const std::string t = toUtf8(text);
  // Fewer than 19 characters means at most 18 digits, which fit TOML's signed 64-bit integers;
  // longer numbers stay text. The empty test must come first because t[0] is read next, and a lone
  // "-" needs its own test because all_of is true for no digits. So "-5" is written bare and "1.5"
  // in quotes.
  const bool whole = !t.empty() && t.size() < 19 &&
                     std::all_of(t.begin() + (t[0] == '-' ? 1 : 0), t.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                     t != "-";
  return whole ? t : "\"" + t + "\"";
}

std::optional<std::u16string> kindOf(const FieldSlot& f) {
  // A named kind wins over the width type, and one that parseFieldKind does not know gives nullopt
  // instead of falling back to the width. Lower case lets callers compare with "text" however the
  // kind was spelled.
  if (!f.kind.empty()) {
    if (!parseFieldKind(f.kind)) return std::nullopt;
    std::u16string k = f.kind;
    for (char16_t& c : k)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return k;
  }
  // The three plain widths: one byte unsigned, two and four bytes signed.
  const auto w = fieldWidthForType(f.widthType);
  if (!w) return std::nullopt;
  return *w == FieldWidth::Byte ? u"u8" : *w == FieldWidth::Word ? u"s16" : u"s32";
}

// An empty width type counts as one byte, and 0 stands for an unusable one, which callers test
// for. The enum's own number serves as the byte count, and callers cast it back to FieldWidth.
int bytesOf(const RawValue& widthType) {
  const auto w = widthType.isEmpty() ? std::optional(FieldWidth::Byte) : fieldWidthForType(widthType);
  return w ? static_cast<int>(*w) : 0;
}

// Good for one run: the stream and the refusal are members and are not reset, so a second run
// would append to the text of the first.
class Printer {
 public:
  explicit Printer(const Description& d) : d_(buildEditorDescription(toBag(d))) {}

  std::variant<std::string, StructureRefusal> run(const std::string& iconFile) {
    // The steps are joined by || so that the first false ends the run. Whatever was already in the
    // stream is then dropped, which is why the steps may refuse halfway through a line.
    if (!top(iconFile) || !groups() || !checksums() || !labels() || !frames()) return StructureRefusal{refusal_};
    return o_.str();
  }

 private:
  // Returns false so that a step can record its reason and stop in one return statement.
  bool refuse(std::string why) {
    refusal_ = std::move(why);
    return false;
  }

  // Writes no line end, because the same pair is used on lines of its own and inside inline
  // tables; the caller adds the newline or comma. The key goes out bare, so it must consist of
  // letters, digits, underscores and hyphens.
  bool text(std::string_view key, const std::u16string& value) {
    const auto s = tomlString(value);
    if (!s) return refuse(std::string(key) + " holds a text that is no Unicode");
    o_ << key << " = " << *s;
    return true;
  }

  // Takes the slots that have four sides. A RecordSelector goes to the plain overload below
  // instead, since a non-template function wins over an equally good template.
  template <class Slot>
  bool place(const Slot& s, const std::string& what) {
    return place(s.left, s.top, s.width, &s.height, what);
  }
  // The selector's height is its own, from its font.
  bool place(const RecordSelector& s, const std::string& what) { return place(s.left, s.top, s.width, nullptr, what); }
  // Everything is converted before anything is written, so a refused place leaves no half-written
  // table. A null height is replaced by 0 just to pass the test and is then not printed.
  bool place(const std::u16string& left, const std::u16string& top, const std::u16string& width,
             const std::u16string* height, const std::string& what) {
    const auto l = pixelsOf(left, TwipsUse::Place), t = pixelsOf(top, TwipsUse::Place), w = pixelsOf(width, TwipsUse::Size);
    const auto h = height ? pixelsOf(*height, TwipsUse::Size) : std::optional<int>(0);
    if (!l || !t || !w || !h) return refuse(what + " has no place the window can take");
    o_ << "place = { left = " << *l << ", top = " << *t << ", width = " << *w;
    if (height) o_ << ", height = " << *h;
    o_ << " }";
    return true;
  }

  // In TOML a key after a table header belongs to that table, so caption, filter, icon, window,
  // tab_order and the buttons must be written before [identity], and this step before those that
  // open tables of their own.
  bool top(const std::string& iconFile) {
    o_ << "# Written by savepane-pack dump --toml: every control where the editor had it.\n";
    if (!text("caption", d_.window.caption)) return false;
    o_ << "\n";
    if (!d_.window.filter.empty()) {
      if (!text("filter", d_.window.filter)) return false;
      o_ << "\n";
    }
    if (!iconFile.empty()) {
      if (!text("icon", fromUtf8(iconFile))) return false;
      o_ << "\n";
    }
    const int width = static_cast<int>(std::lround(d_.window.formWidth / kTwipsPerPixel));
    const int height = static_cast<int>(std::lround(d_.window.formHeight / kTwipsPerPixel));
    // The size must be usable as twips and still be at least one pixel after rounding; a tiny size
    // that rounds to 0 is refused too.
    if (!appliesAsTwips(d_.window.formWidth, TwipsUse::Size) || !appliesAsTwips(d_.window.formHeight, TwipsUse::Size) ||
        width < 1 || height < 1)
      return refuse("the window has no size of its own (FormWidth, FormHeight)");
    o_ << "window = { width = " << width << ", height = " << height << " }\n";
    // Without a TabOrder the editor tabs fields first; so shall the one built back.
    if (d_.window.tabOrder.empty()) o_ << "tab_order = \"fields first\"\n";
    for (int n = 1; n <= EditorDescription::kPictures; ++n)
      if (d_.pictures[n].present) return refuse("picture " + std::to_string(n) + " has no structure form");
    // Index 0 holds the open button and 1 the save button, whichever slots they came from.
    const ButtonSlot* buttons[2] = {nullptr, nullptr};
    for (int n = 1; n <= EditorDescription::kButtons; ++n) {
      const ButtonSlot& b = d_.buttons[n];
      if (!b.present) continue;
      const int action = b.chooseType.equalsNumber(1).value_or(false) ? 1 : 0;
      // Anything but 1 was taken as open above, so the type is checked again here: empty or 0
      // passes as open, while 2 is refused since it equals neither action. A second button with
      // the same action is refused as well.
      if (buttons[action] || (!b.chooseType.isEmpty() && !b.chooseType.equalsNumber(action).value_or(false)))
        return refuse("the structure form has one open and one save button; button " + std::to_string(n) + " is another");
      buttons[action] = &b;
    }
    if (!buttons[0] || !buttons[1]) return refuse("the structure form has one open and one save button; this editor has not");
    for (int action = 0; action < 2; ++action) {
      o_ << (action ? "save" : "open") << " = { ";
      if (!text("caption", buttons[action]->caption)) return false;
      o_ << ", ";
      if (!place(*buttons[action], action ? "the save button" : "the open button")) return false;
      o_ << " }\n";
    }
    const FileIdentity& id = d_.identity;
    if (id.declared()) {
      o_ << "\n[identity]\n";
      if (!id.magic.empty()) o_ << "magic_hex = \"" << toUtf8(id.magic) << "\"\n";
      if (!id.magicAddress.empty()) {
        // The address is decoded and printed anew, not copied, so a text that is no hex address is
        // caught here.
        const auto at = addressValue(std::u16string_view(id.magicAddress));
        if (!at) return refuse("FileMagicAddr is not hexadecimal");
        o_ << "at = " << hex(*at) << "\n";
      }
      if (!id.size.empty()) o_ << "size = " << toUtf8(id.size) << "\n";
      if (!id.minimumSize.empty()) o_ << "min_size = " << toUtf8(id.minimumSize) << "\n";
    }
    return true;
  }

  bool field(int n, std::int64_t base) {
    const FieldSlot& f = d_.fields[n];
    const auto at = addressValue(f.address);
    const auto kind = kindOf(f);
    if (!at || !kind) return refuse("field " + std::to_string(n) + " reads nothing (its address or kind is unusable)");
    // The address is written relative to base: with base hex 100, a field at hex 110 gets hex 10.
    // Fixed groups pass 0 and keep their addresses. The label is empty because captions are label
    // slots of their own, which labels() writes with their places.
    o_ << "  { label = \"\", at = " << hex(*at - base) << ", kind = \"" << toUtf8(*kind) << "\"";
    if (*kind == u"text") {
      o_ << ", length = " << toUtf8(f.textLength);
      if (!f.codePage.empty()) o_ << ", codepage = " << toUtf8(f.codePage);
    }
    if (!f.minimum.empty()) o_ << ", min = " << limitValue(f.minimum);
    if (!f.maximum.empty()) o_ << ", max = " << limitValue(f.maximum);
    if (!f.choices.empty()) {
      std::vector<ChoiceFault> faults;
      // This call serves to collect faults, and the first one refuses the whole structure. The
      // names themselves are read from the same text just below, with sign and magnitude put
      // together as the key.
      fieldChoices(f, &faults);
      if (!faults.empty())
        return refuse("field " + std::to_string(n) + "'s choice \"" + toUtf8(faults.front().entry) + "\" " +
                      std::string(choiceProblemText(faults.front().problem)));
      o_ << ", choices = { ";
      const ChoicesText read = readChoicesText(f.choices);
      for (std::size_t i = 0; i < read.choices.size(); ++i) {
        const Choice& c = read.choices[i];
        o_ << (i ? ", " : "");
        if (!text((c.value.negative ? "-" : "") + std::to_string(c.value.magnitude), c.name)) return false;
      }
      o_ << " }";
    }
    if (textToNumber(std::u16string_view(f.readOnly)) == 1.0) o_ << ", readonly = true";
    o_ << ", ";
    if (!place(f, "field " + std::to_string(n))) return false;
    o_ << " },\n";
    return true;
  }

  // Takes the toggles in slot order, for the case where the Tab order cannot be given by groups.
  bool toggleList(bool flags) {
    std::vector<int> all;
    for (int n = 1; n <= EditorDescription::kToggles; ++n) all.push_back(n);
    return toggleList(flags, all);
  }
  bool toggleList(bool flags, const std::vector<int>& numbers) {
    bool any = false;
    for (int n : numbers) {
      const ToggleSlot& t = d_.toggles[n];
      // One pass writes either the flags, which are toggles with a bit, or the plain toggles, so a
      // group calls this twice. The array is opened at the first match and closed only if opened;
      // without a match nothing is written.
      if (!t.present || isBitToggle(t) != flags) continue;
      if (!any) o_ << (flags ? "flags = [\n" : "toggles = [\n");
      any = true;
      const auto at = addressValue(t.address);
      const int width = bytesOf(t.widthType);
      if (!at || !width) return refuse("toggle " + std::to_string(n) + " writes nothing (its address or width is unusable)");
      o_ << "  { ";
      if (!text("label", t.caption)) return false;
      o_ << ", at = " << hex(*at) << ", width = " << width;
      if (flags) {
        const auto bit = toggleBit(t);
        if (!bit) return refuse("toggle " + std::to_string(n) + " has an unusable bit");
        o_ << ", bit = " << *bit;
      } else {
        // The ticked value is read for the toggle's own width, and one that cannot be given in
        // that width is refused.
        const auto value = toInteger(t.tickedValue, static_cast<FieldWidth>(width));
        if (!value) return refuse("toggle " + std::to_string(n) + " writes no value of its width");
        o_ << ", value = " << *value;
      }
      o_ << ", ";
      if (!place(t, "toggle " + std::to_string(n))) return false;
      o_ << " },\n";
    }
    if (any) o_ << "]\n";
    return true;
  }

  bool groups() {
    const RecordSelector& sel = d_.selector;
    // A field moves with the records only if there is a selector and its factor is 1; without a
    // selector such a field is treated as fixed.
    const auto follows = [&](const FieldSlot& f) { return sel.present && f.recordFactor.equalsNumber(1).value_or(false); };
    // The records start where the first record-relative byte lies.
    std::int64_t base = -1;
    for (int n = 1; n <= EditorDescription::kFields; ++n)
      if (d_.fields[n].present && follows(d_.fields[n]))
        if (const auto a = addressValue(d_.fields[n].address)) base = base < 0 ? *a : std::min(base, *a);
    for (int n = 1; n <= EditorDescription::kChecksums; ++n)
      if (d_.checksums[n].present && isPerRecord(d_.checksums[n]) && sel.present)
        if (const auto plan = checksumPlan(d_.checksums[n], std::nullopt))
          base = base < 0 ? std::min(plan->from, plan->address) : std::min({base, plan->from, plan->address});
    if (sel.present)
      if (const auto names = RecordNames::of(sel)) base = base < 0 ? names->offsetOf(0) : std::min(base, names->offsetOf(0));
    // Without any record-relative address the base is 0. It must be set before any group is
    // written, since recordsGroup subtracts it.
    base_ = std::max<std::int64_t>(base, 0);

    if (const auto written = groupsInTabOrder(follows)) {
      for (const PrintGroup& g : *written)
        if (!(g.records ? recordsGroup(g.fields, follows) : fixedGroup(g))) return false;
      return true;
    }
    // The fallback keeps the controls but not their order: one group of fixed fields with the
    // flags and toggles, then the records group with whatever follows the selector.
    o_ << "\n# The editor's Tab order has no form in groups here: the rebuilt one tabs as written below.\n";
    o_ << "\n[[group]]\nframed = false\nfields = [\n";
    for (int n = 1; n <= EditorDescription::kFields; ++n)
      if (d_.fields[n].present && !follows(d_.fields[n]) && !field(n, 0)) return false;
    o_ << "]\n";
    if (!toggleList(true) || !toggleList(false)) return false;
    if (!sel.present) return true;
    std::vector<int> following;
    for (int n = 1; n <= EditorDescription::kFields; ++n)
      if (d_.fields[n].present && follows(d_.fields[n])) following.push_back(n);
    return recordsGroup(following, follows);
  }

  // Unframed groups that, written in this order, tab as the editor does.
  struct PrintGroup {
    bool records = false;
    std::vector<int> fields, toggles;  // a group's toggles are written flags first
  };

  // Nullopt for an order no groups can give: fields that follow the records
  // away from the selector (or, without a TabOrder, apart from each other),
  // buttons anywhere but last (their order is open, save).
  template <class Follows>
  std::optional<std::vector<PrintGroup>> groupsInTabOrder(const Follows& follows) const {
    // The complete order is built first, then cut into groups. A stop already taken is ignored, so
    // its first mention counts and the later loops over all slots merely add what is still absent.
    std::vector<TabStop> order;
    const auto take = [&](TabStop stop) {
      if (std::find(order.begin(), order.end(), stop) == order.end()) order.push_back(stop);
    };
    if (d_.window.tabOrder.empty()) {
      // Built back "fields first", the fields and the toggles each tab in
      // the order written: write them in slot order. The selector goes
      // ahead of the fields it moves.
      for (int n = 1; n <= EditorDescription::kFields; ++n) {
        if (d_.fields[n].present && follows(d_.fields[n])) take({KeyFamily::Selector, 0});
        take({KeyFamily::Field, n});
      }
    } else {
      // Named stops first, then what the order leaves out, in the default order.
      for (const TabStop& stop : tabStops(d_.window.tabOrder).stops) take(stop);
      for (int n = 1; n <= EditorDescription::kFields; ++n) take({KeyFamily::Field, n});
    }
    // Reached with or without a TabOrder. A selector already placed ahead of its fields stays
    // there; otherwise it comes after the fields.
    take({KeyFamily::Selector, 0});
    for (int n = 1; n <= EditorDescription::kToggles; ++n) take({KeyFamily::Toggle, n});
    for (int n = 1; n <= EditorDescription::kButtons; ++n) take({KeyFamily::Button, n});

    std::vector<PrintGroup> groups;
    // Within a group: 0 the selector, 1 fields, 2 flags, 3 toggles.
    int phase = 0;
    int buttonsSeen = 0;
    std::vector<int> buttonActions;
    // A group goes on while its phase does not fall back. Field 1, plain toggle 1, flag 2, field 2
    // gives three groups: the flag cannot follow a toggle within a group, and a field cannot
    // follow a flag. Slots that are not present are passed over and change nothing.
    for (const TabStop& stop : order) {
      switch (stop.family) {
        case KeyFamily::Selector:
          if (!d_.selector.present) break;
          if (buttonsSeen) return std::nullopt;
          groups.push_back({true, {}, {}});
          phase = 1;
          break;
        case KeyFamily::Field: {
          if (!d_.fields[stop.number].present) break;
          if (buttonsSeen) return std::nullopt;
          const bool following = follows(d_.fields[stop.number]);
          // A field joins the last group if that has the same relation to the records and holds no
          // toggles yet. A fixed field that does not fit opens a new group, but a following one
          // cannot, as the records can be written just once.
          const bool fits = !groups.empty() && groups.back().records == following && phase <= 1;
          if (!fits) {
            if (following) return std::nullopt;
            groups.push_back({false, {}, {}});
          }
          phase = 1;
          groups.back().fields.push_back(stop.number);
          break;
        }
        case KeyFamily::Toggle: {
          const ToggleSlot& t = d_.toggles[stop.number];
          if (!t.present) break;
          if (buttonsSeen) return std::nullopt;
          const int p = isBitToggle(t) ? 2 : 3;
          // Toggles never join a records group, since recordsGroup writes fields alone; they open
          // a fixed group behind it.
          if (groups.empty() || groups.back().records || phase > p) groups.push_back({false, {}, {}});
          phase = p;
          groups.back().toggles.push_back(stop.number);
          break;
        }
        case KeyFamily::Button: {
          const ButtonSlot& b = d_.buttons[stop.number];
          if (!b.present) break;
          ++buttonsSeen;
          buttonActions.push_back(b.chooseType.equalsNumber(1).value_or(false) ? 1 : 0);
          break;
        }
        default: break;
      }
    }
    // The form writes open before save, so save first has no form in groups. Earlier cases have
    // already given up on any present control that comes after a button.
    if (buttonActions != std::vector<int>{0, 1}) return std::nullopt;
    return groups;
  }

  // Flags are written before toggles, the same order the phases stand for, so the written group
  // tabs in the order it was cut from. The fields array appears even when it is empty.
  bool fixedGroup(const PrintGroup& g) {
    o_ << "\n[[group]]\nframed = false\nfields = [\n";
    for (int n : g.fields)
      if (!field(n, 0)) return false;
    o_ << "]\n";
    return toggleList(true, g.toggles) && toggleList(false, g.toggles);
  }

  template <class Follows>
  bool recordsGroup(const std::vector<int>& fields, const Follows& follows) {
    const RecordSelector& sel = d_.selector;
    // The count is the number of item names, and the start is base_, so the fields below are
    // offsets into a record.
    o_ << "\n[[group]]\nframed = false\nrecords = { label = \"\", count = " << sel.items.size() << ", at = " << hex(base_)
       << ", stride = " << toUtf8(sel.stride) << ", names = [";
    for (std::size_t i = 0; i < sel.items.size(); ++i) {
      const auto s = tomlString(sel.items[i]);
      if (!s) return refuse("record selector item " + std::to_string(i) + " is no Unicode text");
      o_ << (i ? ", " : "") << *s;
    }
    o_ << "], ";
    if (!sel.nameAddress.empty()) {
      const auto names = RecordNames::of(sel);
      if (!names) return refuse("the record selector's names from the save are unusable: " + RecordNames::why(sel));
      // The distance between the first two names is the stride. With a stride of 32, names at
      // offset 20 may be 12 bytes long, as 20 + 12 is 32; 13 would run into the next record and is
      // refused.
      if (names->offsetOf(0) - base_ + static_cast<std::int64_t>(names->length()) > names->offsetOf(1) - names->offsetOf(0))
        return refuse("the record selector's names lie outside the records' stride");
      o_ << "names_from = { at = " << hex(names->offsetOf(0) - base_) << ", length = " << names->length();
      if (!sel.nameCodePage.empty()) o_ << ", codepage = " << toUtf8(sel.nameCodePage);
      o_ << " }, ";
    }
    if (!place(sel, "the record selector")) return false;
    o_ << " }\nfields = [\n";
    // Fields that do not follow the selector are passed over, and the others are written relative
    // to base_.
    for (int n : fields)
      if (d_.fields[n].present && follows(d_.fields[n]) && !field(n, base_)) return false;
    o_ << "]\n";
    return true;
  }

  bool checksums() {
    for (int n = 1; n <= EditorDescription::kChecksums; ++n) {
      const ChecksumSlot& c = d_.checksums[n];
      if (!c.present) continue;
      const auto plan = checksumPlan(c, std::nullopt);
      if (!plan) return refuse("checksum " + std::to_string(n) + " is unusable");
      // Per-record checksums are written as offsets into a record: with base_ hex 100, a range
      // from hex 100 stored at hex 120 becomes from 0, at hex 20. Others keep their addresses.
      const std::int64_t shift = isPerRecord(c) && d_.selector.present ? base_ : 0;
      o_ << "\n[[checksum]]\nkind = \"" << checksumKindName(plan->kind) << "\"\nfrom = " << hex(plan->from - shift)
         << "\nto = " << hex(plan->to - shift) << "\nat = " << hex(plan->address - shift) << "\n";
      // Records at the very start of the file have a shift of 0, so the shift alone cannot tell;
      // the second test keeps per_record for them.
      if (shift || (isPerRecord(c) && d_.selector.present)) o_ << "per_record = true\n";
    }
    return true;
  }

  // Every label present is written free, with its own place. These include the captions of fields
  // and of the selector, whose label entries were left empty.
  bool labels() {
    for (int n = 1; n <= EditorDescription::kLabels; ++n) {
      const LabelSlot& l = d_.labels[n];
      if (!l.present) continue;
      o_ << "\n[[label]]\n";
      if (!text("text", l.caption)) return false;
      o_ << "\n";
      if (!l.link.empty()) {
        if (!text("link", l.link)) return false;
        o_ << "\n";
      }
      if (!place(l, "label " + std::to_string(n))) return false;
      o_ << "\n";
    }
    return true;
  }

  // The groups are written with framed = false, so the frames of the window come from here and are
  // not drawn twice.
  bool frames() {
    for (int n = 1; n <= EditorDescription::kFrames; ++n) {
      if (!d_.frames[n].present) continue;
      o_ << "\n[[frame]]\n";
      if (!place(d_.frames[n], "frame " + std::to_string(n))) return false;
      o_ << "\n";
    }
    return true;
  }

  EditorDescription d_;
  std::ostringstream o_;
  std::string refusal_;
  // Start of the records in the file, set by groups() and then read by recordsGroup() and
  // checksums().
  std::int64_t base_ = 0;
};

// Gives "left,top,width,height" in pixels, with "?" for a side that cannot be converted. It does
// not refuse, so that a description the printer turns down can still be shown.
std::string box(const std::u16string& l, const std::u16string& t, const std::u16string& w, const std::u16string& h) {
  const auto p = [](const std::u16string& v, TwipsUse use) {
    const auto x = pixelsOf(v, use);
    return x ? std::to_string(*x) : "?";
  };
  return p(l, TwipsUse::Place) + "," + p(t, TwipsUse::Place) + "," + p(w, TwipsUse::Size) + "," + p(h, TwipsUse::Size);
}

std::string number(const std::u16string& text) {
  if (text.empty()) return "-";
  const auto v = textToNumber(std::u16string_view(text));
  if (!v) return "?" + toUtf8(text);
  char buf[40];
  // 17 significant digits tell any two doubles apart, and spellings that read as the same number
  // give the same text. Empty stays "-", distinct from 0, and an unreadable text is kept behind a
  // "?".
  std::snprintf(buf, sizeof buf, "%.17g", *v);
  return buf;
}

}  // namespace

namespace {
// The named values as the editor shows them: value texts and names in order.
std::string choicesLine(const FieldSlot& f) {
  std::string out;
  for (const ChoiceItem& c : fieldChoices(f)) out += toUtf8(c.valueText) + "=" + toUtf8(c.name) + ";";
  return out;
}
}  // namespace

// A fresh Printer for each call, as its stream and refusal are not reset.
std::variant<std::string, StructureRefusal> printStructure(const Description& description, const std::string& iconFile) {
  return Printer(description).run(iconFile);
}

// The lines for the window, labels, buttons, toggles, fields and frames carry no slot numbers and
// are sorted, so the same controls in other slots give the same text. Selector, checksums and
// identity follow in a fixed order. The Tab order is not part of the text, so a difference there
// does not show.
std::string editorBehaviour(const Description& description) {
  const EditorDescription d = buildEditorDescription(toBag(description));
  std::vector<std::string> lines;
  const auto line = [&](std::string s) { lines.push_back(std::move(s)); };
  // The icon stands in as its size and a std::hash, which is sure to agree only within one run of
  // the program; compare such texts in the same run and do not store them.
  line("window " + toUtf8(d.window.caption) + "|" + toUtf8(d.window.filter) + "|" +
       std::to_string(std::lround(d.window.formWidth / kTwipsPerPixel)) + "x" +
       std::to_string(std::lround(d.window.formHeight / kTwipsPerPixel)) + "|icon " +
       std::to_string(d.window.icon.data.size()) + " " + std::to_string(std::hash<std::string>()(std::string(d.window.icon.data.begin(), d.window.icon.data.end()))));
  for (int n = 1; n <= EditorDescription::kLabels; ++n)
    if (d.labels[n].present)
      line("label " + toUtf8(d.labels[n].caption) + "|" + toUtf8(d.labels[n].link) + "|" +
           box(d.labels[n].left, d.labels[n].top, d.labels[n].width, d.labels[n].height));
  for (int n = 1; n <= EditorDescription::kButtons; ++n)
    if (d.buttons[n].present)
      line("button " + toUtf8(d.buttons[n].caption) + "|" + (d.buttons[n].chooseType.equalsNumber(1).value_or(false) ? "save" : "open") +
           "|" + box(d.buttons[n].left, d.buttons[n].top, d.buttons[n].width, d.buttons[n].height));
  for (int n = 1; n <= EditorDescription::kToggles; ++n) {
    const ToggleSlot& t = d.toggles[n];
    if (!t.present) continue;
    const auto at = addressValue(t.address);
    const int width = bytesOf(t.widthType);
    const auto v = width ? toInteger(t.tickedValue, static_cast<FieldWidth>(width)) : std::nullopt;
    const auto bit = toggleBit(t);
    // A usable bit is shown in place of the value, the value if there is no bit, and "?" if
    // neither can be read. An unusable width shows as 0 and yields no value.
    line("toggle " + toUtf8(t.caption) + "|" + box(t.left, t.top, t.width, t.height) + "|" + (at ? hex(*at) : "?") + "|" +
         std::to_string(width) + "|" + (bit ? "bit " + std::to_string(*bit) : v ? std::to_string(*v) : "?"));
  }
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    const FieldSlot& f = d.fields[n];
    if (!f.present) continue;
    const auto at = addressValue(f.address);
    const auto kind = kindOf(f);
    const bool follows = d.selector.present && f.recordFactor.equalsNumber(1).value_or(false);
    const bool text = kind == u"text";
    // The address is shown in full, not relative to the records, so the choice of base does not
    // matter here. An empty code page reads as 65001, which is UTF-8, so leaving it out and
    // writing it give the same line.
    line("field " + box(f.left, f.top, f.width, f.height) + "|" + (at ? hex(*at) : "?") + "|" + (follows ? "record" : "fixed") +
         "|" + toUtf8(kind.value_or(u"?")) + "|" + (text ? toUtf8(f.textLength) + "|" + toUtf8(f.codePage.empty() ? u"65001" : f.codePage) : "") +
         "|" + number(f.minimum) + "|" + number(f.maximum) + "|" + choicesLine(f) +
         (textToNumber(std::u16string_view(f.readOnly)) == 1.0 ? "|readonly" : ""));
  }
  for (int n = 1; n <= EditorDescription::kFrames; ++n)
    if (d.frames[n].present) line("frame " + box(d.frames[n].left, d.frames[n].top, d.frames[n].width, d.frames[n].height));
  // Sorting happens before the selector, checksums and identity are added, so checksums keep their
  // slot order and a swap of two of them does show.
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  const RecordSelector& s = d.selector;
  if (s.present) {
    // The selector has no height of its own, so a constant "0" fills the fourth place of its box.
    out += "selector " + box(s.left, s.top, s.width, u"0") + "|" + toUtf8(s.itemCount) + "|" + number(s.stride) + "|";
    for (const std::u16string& item : s.items) out += toUtf8(item) + ";";
    if (const auto names = RecordNames::of(s))
      out += "|names " + hex(names->offsetOf(0)) + " " + std::to_string(names->length()) + " " +
             toUtf8(s.nameCodePage.empty() ? u"65001" : s.nameCodePage);
    out += "\n";
  }
  for (int n = 1; n <= EditorDescription::kChecksums; ++n) {
    const ChecksumSlot& c = d.checksums[n];
    if (!c.present) continue;
    const auto plan = checksumPlan(c, std::nullopt);
    out += plan ? "checksum " + std::string(checksumKindName(plan->kind)) + "|" + hex(plan->from) + "|" + hex(plan->to) + "|" +
                      hex(plan->address) + "|" + (isPerRecord(c) ? "record" : "fixed") + "\n"
                : "checksum ?\n";
  }
  const FileIdentity& id = d.identity;
  std::string magic = toUtf8(id.magic);
  // Hex digits are put in upper case so that "4d5a" and "4D5A" compare equal.
  for (char& c : magic)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 32);
  // A missing address counts as 0, which matches the "0" the parser writes for a magic without
  // one.
  const auto magicAt = id.magicAddress.empty() ? std::optional<std::int64_t>(0) : addressValue(std::u16string_view(id.magicAddress));
  out += "identity " + magic + "|" + (magicAt ? hex(*magicAt) : "?") + "|" + number(id.size) + "|" + number(id.minimumSize) + "\n";
  return out;
}

}  // namespace savepane::pack
