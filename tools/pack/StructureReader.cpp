/*
 * Turns the text of a TOML structure file into a Structure, or into one ParseError with a position
 * and advice. readStructure makes a Reader, whose run parses the text, walks the tables from top
 * downwards, then compares the byte ranges collected. Fixed keys and their value types are checked
 * by entries, so handlers can unwrap nodes without testing again. A failing handler has stored its
 * error through fail, and callers pass false or nullopt up, so the first mistake met ends the
 * reading. Records come before their group's fields and before checksums, which build on them.
 */
#include "tools/pack/StructureReader.h"

// toml++ 3.3 asserts, and with NDEBUG tells the compiler to assume, things of
// the text that a malformed file breaks ("[=" as a table header) although its
// own code reports them as errors just after: the checks are left to that
// code, so a broken file is a message and never a crash or undefined
// behaviour.
#pragma push_macro("NDEBUG")
#undef NDEBUG
// Has to stand before the include, since toml++ keeps a TOML_ASSERT that is already defined.
// NDEBUG is put back right after it, so the headers below see the build's own setting.
#define TOML_ASSERT(expr) static_cast<void>(0)
#include <toml++/toml.h>
#pragma pop_macro("NDEBUG")

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "editor/DescriptionKeys.h"
#include "editor/EditorDescription.h"
#include "editor/FieldChoices.h"
#include "editor/FileIdentity.h"
#include "editor/SaveFileAccess.h"
#include "runtime/core/Convert.h"
#include "tools/pack/ByteSpans.h"
#include "tools/pack/HexText.h"
#include "tools/pack/StructureKeys.h"
#include "tools/pack/TomlMistakes.h"
#include "tools/pack/TextCodec.h"

namespace savepane::pack {
namespace {

using S = StructureTable;
using V = StructureValue;

constexpr std::int64_t kLargestOffset = 0xFFFFFFFF;  // saves beyond 4 GiB are no design
// Shared by names_from and text fields. The messages in namesFrom and field spell out the same
// five numbers, so a change here needs both texts changed too.
constexpr int kCodePages[] = {936, 950, 932, 65001, 1200};

// toml++ has its own integer type for lines and columns; the casts bring them to the int that
// SourceSpot and ParseError hold.
SourceSpot spotOf(const toml::source_region& r) {
  return {static_cast<int>(r.begin.line), static_cast<int>(r.begin.column)};
}

// Upper-case digits without a prefix: 31 gives "1F". The cast would turn a negative value into a
// huge one, so callers pass offsets that offset() has already accepted. 24 characters hold the 16
// digits of a 64-bit value and the terminator.
std::u16string hexDigits(std::int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
  return fromUtf8(buf);
}

std::string shown(const std::u16string& label) { return "\"" + toUtf8(label) + "\""; }

// The snippet that ends a message about a wrong or absent value. It is built from the key's value
// type, so a new StructureValue needs a case here and in valueFits.
std::string example(const StructureKey& k) {
  const std::string n(k.name);
  switch (k.value) {
    case V::Text: return n + " = \"...\"";
    case V::Integer: return n + " = 16 (or 0x10)";
    case V::Number: return n + " = 100";
    case V::Boolean: return n + " = true";
    case V::Table: return n + " = { ... }";
    // Arrays of tables are written as [[group]] at the top of the file but inline within another
    // table, as in fields = [ { ... }, ... ], so the advice depends on where the key lives.
    case V::Tables: return k.table == S::Top ? "[[" + n + "]]" : n + " = [ { ... }, ... ]";
    case V::Texts: return n + " = [\"...\", \"...\"]";
    case V::TextOrTable: return n + " = \"...\"";
  }
  return n;
}

// Decides by TOML type alone; ranges and spelling are left to the handlers. What passes here is
// what text(), integer() and the as_...() calls further down rely on, so loosening a case means
// adding a test where the node is unwrapped.
bool valueFits(const toml::node& node, V value) {
  switch (value) {
    case V::Text: return node.is_string();
    case V::Integer: return node.is_integer();
    // A string passes as a number because TOML integers are signed 64-bit, and a limit such as
    // "18446744073709551615" can only be written as text. limit() parses it later.
    case V::Number: return node.is_integer() || node.is_floating_point() || node.is_string();
    case V::Boolean: return node.is_boolean();
    case V::Table: return node.is_table();
    // toml++ answers false to is_array_of_tables for an array without items, so an empty list is
    // let through separately.
    case V::Tables: return node.is_array() && (node.as_array()->empty() || node.as_array()->is_array_of_tables());
    case V::Texts: {
      const toml::array* a = node.as_array();
      return a && std::all_of(a->begin(), a->end(), [](const toml::node& n) { return n.is_string(); });
    }
    case V::TextOrTable: return node.is_string() || node.is_table();
  }
  return false;
}

// One byte range of the save a control reads or writes, for the overlap test.
struct Span {
  // The kind decides which shared bytes count as a mistake in overlaps, and gives what() its
  // wording.
  enum class Kind { Field, Toggle, Checksum } kind;
  std::u16string label;
  SourceSpot spot;
  std::int64_t at = 0, width = 0;
  bool inRecord = false;  // at counts from the record's start
  int bit = -1;           // a flag's bit within the byte at `at`
};

// Names a span in an overlap message. A checksum has no label, so it is described by its role
// instead.
std::string what(const Span& s) {
  switch (s.kind) {
    case Span::Kind::Field: return "field " + shown(s.label);
    case Span::Kind::Toggle: return "check box " + shown(s.label);
    case Span::Kind::Checksum: return "the checksum's result";
  }
  return {};
}

// Holds the state of one reading: the result being built, the first error, the counts against the
// editor's limits and the byte spans. run moves the result out, and the counts are not reset, so
// one Reader serves one text.
class Reader {
 public:
  explicit Reader(const std::string& fileName) : fileName_(fileName) {}

  // The handlers keep pointers to nodes while they work, so the parsed tree has to stay alive
  // until they are done; as a local of this method it does. What goes into the result is copied
  // out of the tree.
  std::variant<Structure, ParseError> run(std::string_view text) {
    toml::parse_result parsed = toml::parse(text, fileName_);
    if (!parsed) {
      const toml::parse_error& e = parsed.error();
      return ParseError{fileName_, static_cast<int>(e.source().begin.line), static_cast<int>(e.source().begin.column),
                        tomlMistakeText(e.description())};
    }
    // overlaps comes last because it needs the spans of all groups and checksums and the record
    // layout. Whichever of the two returns false has filled error_ through fail.
    if (top(parsed.table()) && overlaps()) return std::move(out_);
    return error_;
  }

 private:
  // Returns false so that a check can store its message and leave in one statement. Code that
  // returns an optional calls it and then returns nullopt itself.
  bool fail(SourceSpot spot, std::string message) {
    error_ = ParseError{fileName_, spot.line, spot.column, std::move(message)};
    return false;
  }

  // The table's entries in the order written (toml++ keeps them sorted by
  // name), each checked against the key table: known, of the right kind of
  // value, and the required ones there.
  using Entries = std::vector<std::pair<const StructureKey*, toml::node*>>;
  // On nullopt the error is already stored, so the caller must not report another. The pairs point
  // into the parsed table and into kStructureKeys and own nothing.
  std::optional<Entries> entries(toml::table& table, S where) {
    std::vector<std::pair<const toml::key*, toml::node*>> raw;
    for (auto&& [key, node] : table) raw.emplace_back(&key, &node);
    // Sorting by line and column makes the first mistake in the file the first one reported, and
    // hands the entries to the handlers in the order their author wrote them.
    std::sort(raw.begin(), raw.end(), [](const auto& a, const auto& b) {
      const auto pa = a.first->source().begin, pb = b.first->source().begin;
      return std::pair(pa.line, pa.column) < std::pair(pb.line, pb.column);
    });
    Entries out;
    const StructureTableInfo& info = structureTableInfo(where);
    for (const auto& [key, node] : raw) {
      // An unknown key stops the reading instead of being skipped, so a misspelt optional key
      // cannot quietly lose its setting. The message offers the closest name, or lists the table's
      // keys when none is close.
      const StructureKey* k = findStructureKey(where, key->str());
      if (!k) {
        const auto near = closestStructureKey(where, key->str());
        std::string known;
        for (const StructureKey& c : kStructureKeys)
          if (c.table == where) known += (known.empty() ? "" : ", ") + std::string(c.name);
        fail(spotOf(key->source()), "unknown key \"" + std::string(key->str()) + (where == S::Top ? "\" at " : "\" in ") + std::string(info.word) +
                                        (near ? "; did you mean \"" + std::string(*near) + "\"?" : "; known: " + known));
        return std::nullopt;
      }
      if (!valueFits(*node, k->value)) {
        const std::string_view kind = structureValueName(k->value);
        // Picks the article by the first letter of the type's name, "an" before a or i and "a"
        // before the rest. A type name starting with another vowel would need adding here.
        fail(spotOf(node->source()), std::string(k->name) + " takes " + (kind[0] == 'a' || kind[0] == 'i' ? "an " : "a ") +
                                         std::string(kind) + ": write " + example(*k));
        return std::nullopt;
      }
      out.emplace_back(k, node);
    }
    // Required keys are checked after the given ones, so a misspelt key is reported as unknown
    // before it can show up as absent. Handlers may therefore use the node of a required key
    // without a null test.
    for (const StructureKey& k : kStructureKeys) {
      if (k.table != where || !k.required) continue;
      // Compares addresses, not names, which works as long as findStructureKey returns pointers
      // into kStructureKeys itself.
      const bool given = std::any_of(out.begin(), out.end(), [&](const auto& e) { return e.first == &k; });
      if (!given) {
        fail(spotOf(table.source()), std::string(info.word) + " needs " + std::string(k.name) + " (" +
                                         std::string(k.meaning) + "): write " + example(k));
        return std::nullopt;
      }
    }
    return out;
  }

  // Both unwrap without a test: as_string and as_integer give null for another type. The node must
  // have passed valueFits or an is_string or is_integer test first.
  static std::u16string text(const toml::node& n) { return fromUtf8(n.as_string()->get()); }
  static std::int64_t integer(const toml::node& n) { return n.as_integer()->get(); }

  // Accepts 0 to 0xFFFFFFFF, both included. The name is a parameter so that a nested key can be
  // reported with its table, as "names_from at" is. On failure out still holds the refused number.
  bool offset(const toml::node& n, std::string_view name, std::int64_t& out) {
    out = integer(n);
    if (out < 0 || out > kLargestOffset)
      return fail(spotOf(n.source()), std::string(name) + " " + std::to_string(out) +
                                          " is no offset in a save: write one from 0 to 0xFFFFFFFF");
    return true;
  }

  // Both ends are allowed. Comparing in 64 bits before a caller narrows the value keeps a huge
  // number from wrapping into the permitted range.
  bool count(const toml::node& n, std::string_view name, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    out = integer(n);
    if (out < lo || out > hi)
      return fail(spotOf(n.source()), std::string(name) + " " + std::to_string(out) + " is out of range: write " +
                                          std::to_string(lo) + " to " + std::to_string(hi));
    return true;
  }

  // Reads any subset of left, top, width and height; what is left out stays empty. Which of them
  // must be there differs between a window, a free label and a frame, so the callers check that.
  std::optional<HandPlace> place(toml::node& n) {
    HandPlace p;
    p.spot = spotOf(n.source());
    const auto e = entries(*n.as_table(), S::Place);
    if (!e) return std::nullopt;
    for (const auto& [k, v] : *e) {
      std::int64_t value = 0;
      const bool size = k->name == "width" || k->name == "height";
      // A position may be 0, a size has to be at least 1, and both end at 4096. With width = 0 the
      // range shown in the message is 1 to 4096.
      if (!count(*v, k->name, size ? 1 : 0, 4096, value)) return std::nullopt;
      (k->name == "left" ? p.left : k->name == "top" ? p.top : k->name == "width" ? p.width : p.height) =
          static_cast<int>(value);
    }
    return p;
  }

  // Gives the limits on controls one wording. The limit is a number the editor can hold, so
  // exactly that many is fine and the next one is refused.
  bool tooMany(SourceSpot spot, std::string_view things, int limit, std::string_view advice) {
    return fail(spot, "more " + std::string(things) + " than an editor holds (" + std::to_string(limit) + "); " +
                          std::string(advice));
  }

  // Free labels, the link, field labels, non-empty group titles and a labelled record selector
  // draw on the same supply. Each of them must call this once, or the count falls short of what
  // the editor has to hold. The spot is the control that went over.
  bool addLabel(SourceSpot spot) {
    if (++labels_ <= EditorDescription::kLabels) return true;
    return tooMany(spot, "labels", EditorDescription::kLabels,
                   "every field, group title and record selector takes one: drop a title or a field");
  }

  // Dispatches the top-level keys. An empty caption is refused at the end, after the other keys
  // have had their say.
  bool top(toml::table& t) {
    const auto e = entries(t, S::Top);
    if (!e) return false;
    // Checksums last, whatever their place: per-record ones need the records.
    Entries ordered;
    // Two passes over the entries: the first takes what is not a checksum, the second the
    // checksums. Within each pass the written order stays.
    for (const bool sums : {false, true})
      for (const auto& entry : *e)
        if ((entry.first->name == "checksum") == sums) ordered.push_back(entry);
    for (const auto& [k, v] : ordered) {
      const std::string_view n = k->name;
      if (n == "caption") out_.caption = text(*v);
      else if (n == "filter") out_.filter = text(*v);
      else if (n == "tab_order") {
        const std::string order = v->as_string()->get();
        // Compared exactly, so "Fields first" or a doubled space is refused with the two permitted
        // spellings.
        if (order != "written" && order != "fields first")
          return fail(spotOf(v->source()), "tab_order \"" + order + "\" is no order: write \"written\" or \"fields first\"");
        out_.fieldsFirst = order == "fields first";
      }
      else if (n == "icon") {
        // Only the name is kept here, with its position, so that a later problem with the picture
        // can still be reported at this line.
        out_.icon = v->as_string()->get();
        out_.iconSpot = spotOf(v->source());
        if (out_.icon.empty()) return fail(out_.iconSpot, "icon names no file: leave icon out for the built-in icon");
      } else if (n == "open" || n == "save") {
        if (!button(*v, n == "open" ? out_.open : out_.save)) return false;
      } else if (n == "link") {
        if (!link(*v)) return false;
      } else if (n == "identity") {
        if (!identity(*v->as_table())) return false;
      } else if (n == "group") {
        for (toml::node& g : *v->as_array())
          if (!group(*g.as_table())) return false;
      } else if (n == "checksum") {
        for (toml::node& c : *v->as_array())
          if (!checksum(*c.as_table())) return false;
      } else if (n == "label") {
        for (toml::node& l : *v->as_array())
          if (!freeLabel(*l.as_table())) return false;
      } else if (n == "frame") {
        for (toml::node& f : *v->as_array())
          if (!freeFrame(*f.as_table())) return false;
      } else if (n == "window") {
        out_.window = place(*v);
        if (!out_.window) return false;
        // Tests whether the numbers were given, not their value: left = 0 is refused as well,
        // while both width and height must be there.
        if (out_.window->left || out_.window->top || !out_.window->width || !out_.window->height)
          return fail(out_.window->spot, "window takes its outer size alone: write window = { width = 640, height = 480 }");
        if (*out_.window->width > 4096 || *out_.window->height > 4096)
          return fail(out_.window->spot, "window is larger than 4096 pixels, which no window takes");
      }
    }
    if (out_.caption.empty()) return fail(spotOf(t.source()), "caption is empty: write the window's title, caption = \"...\"");
    return true;
  }

  // A label that belongs to no field. With nothing to align it to, it has to bring its own left
  // and top; width and height may be left out.
  bool freeLabel(toml::table& t) {
    StructureLabel l;
    l.spot = spotOf(t.source());
    const auto e = entries(t, S::Label);
    if (!e) return false;
    for (const auto& [k, v] : *e) {
      if (k->name == "text") l.text = text(*v);
      else if (k->name == "link") l.link = text(*v);
      else if (auto p = place(*v)) l.place = *p;
      else return false;
    }
    if (!l.place.left || !l.place.top)
      return fail(l.place.spot, "a label of no field needs its left and top: write place = { left = 12, top = 40 }");
    out_.labels.push_back(std::move(l));
    // Takes the spot from the stored label, since l has been moved from. The label is already in
    // the list when the limit is tested, which does no harm because a failure discards the whole
    // result.
    return addLabel(out_.labels.back().spot);
  }

  // Shares its count with the framed groups, because each of those takes one of the editor's
  // frames too.
  bool freeFrame(toml::table& t) {
    StructureFrame f;
    f.spot = spotOf(t.source());
    if (++frames_ > EditorDescription::kFrames)
      return tooMany(f.spot, "frames", EditorDescription::kFrames, "each framed group takes one: drop a frame or write framed = false");
    const auto e = entries(t, S::Frame);
    if (!e) return false;
    // Takes the first entry to be place without looking at its name. This holds while place is the
    // one key a frame has and is required; a second key would need a loop like the one in
    // freeLabel.
    if (auto p = place(*e->front().second)) f.place = *p;
    else return false;
    if (!f.place.left || !f.place.top || !f.place.width || !f.place.height)
      return fail(f.place.spot, "a frame of no group needs its whole place: write place = { left, top, width, height }");
    out_.frames.push_back(f);
    return true;
  }

  // Accepts a bare caption, save = "Save", or a table with caption and place. The bare form leaves
  // the place empty.
  bool button(toml::node& v, StructureButton& b) {
    b.spot = spotOf(v.source());
    if (v.is_string()) {
      b.caption = text(v);
      return true;
    }
    const auto e = entries(*v.as_table(), S::Button);
    if (!e) return false;
    for (const auto& [k, node] : *e) {
      if (k->name == "caption") b.caption = text(*node);
      else if (!(b.place = place(*node))) return false;
    }
    return true;
  }

  // The link is drawn from the label supply, so it counts as one. An empty target is refused
  // because a click would have nothing to open.
  bool link(toml::node& v) {
    StructureLink l;
    l.spot = spotOf(v.source());
    const auto e = entries(*v.as_table(), S::Link);
    if (!e) return false;
    for (const auto& [k, node] : *e) {
      if (k->name == "text") l.text = text(*node);
      else if (k->name == "target") l.target = text(*node);
      else if (!(l.place = place(*node))) return false;
    }
    if (l.target.empty()) return fail(l.spot, "the link's target is empty: write the address a click opens");
    out_.link = std::move(l);
    return addLabel(out_.link->spot);
  }

  // Collects what a save must look like: bytes at an offset and an exact or a minimum size. The
  // combinations are judged after the loop, since at may be written before the magic.
  bool identity(toml::table& t) {
    const auto e = entries(t, S::Identity);
    if (!e) return false;
    const toml::node* magic = nullptr;
    const toml::node *size = nullptr, *minSize = nullptr, *magicAt = nullptr;
    for (const auto& [k, v] : *e) {
      const std::string_view n = k->name;
      if (n == "magic" || n == "magic_hex") {
        if (magic)
          return fail(spotOf(v->source()), "the magic is given twice: write magic = \"...\" or magic_hex = \"...\", not both");
        magic = v;
        const std::string s = v->as_string()->get();
        // Both spellings end up as bytes: magic = "IHTS" takes the characters of the string as
        // they are, magic_hex = "49485453" decodes to the same four bytes.
        std::optional<std::vector<std::uint8_t>> bytes =
            n == "magic" ? std::optional(std::vector<std::uint8_t>(s.begin(), s.end())) : fromHex(s);
        if (!bytes || bytes->empty() || bytes->size() > 256) {
          // The exact form's FileMagic says what is wrong with the digits.
          FileIdentity probe;
          probe.magic = fromUtf8(s);
          const std::string why = n == "magic" ? std::string() : fileIdentityProblem(probe);
          // Keeps what follows the first ": " of that message and puts magic_hex in front, so the
          // wording depends on fileIdentityProblem's form. If it says the value is text, the
          // advice adds the magic = "..." spelling.
          if (!why.empty()) {
            const bool text = why.find("is text") != std::string::npos;
            return fail(spotOf(v->source()), "magic_hex " + why.substr(why.find(": ") + 2) +
                                                 (text ? ", or magic = \"" + s + "\"" : std::string()));
          }
          return fail(spotOf(v->source()), n == "magic" ? "magic is empty or over 256 bytes: write the bytes the save starts with, magic = \"IHTS\""
                                                        : "magic_hex is no run of 1 to 256 bytes in hexadecimal: write magic_hex = \"49485453\"");
        }
        // Stored as hexadecimal whichever key was used, so "IHTS" becomes 49485453 and later code
        // has one form to deal with.
        out_.magic = fromUtf8(toHex(*bytes));
      } else if (n == "at") {
        magicAt = v;
        std::int64_t at = 0;
        if (!offset(*v, n, at)) return false;
        out_.magicAt = hexDigits(at);
      } else {
        std::int64_t bytes = 0;
        // The upper end is one more than the largest offset, because a save whose last byte lies
        // at 0xFFFFFFFF is 0x100000000 bytes long.
        if (!count(*v, n, 1, kLargestOffset + 1, bytes)) return false;
        (n == "size" ? size : minSize) = v;
        (n == "size" ? out_.size : out_.minimumSize) = fromUtf8(std::to_string(bytes));
      }
    }
    if (magicAt && !magic)
      return fail(spotOf(magicAt->source()), "at is where the magic lies, and there is none: write magic = \"...\" or drop at");
    if (size && minSize)
      return fail(spotOf(minSize->source()), "size and min_size together: an exact size says it all, drop min_size");
    if (!magic && !size && !minSize)
      return fail(spotOf(t.source()), "[identity] says nothing: write magic = \"...\", size = ... or min_size = ...");
    return true;
  }

  // Goes over the entries several times, because keys may come in any order while their checks
  // depend on each other: framed first, then records, then title, place and fields, and the check
  // boxes at the end.
  bool group(toml::table& t) {
    StructureGroup g;
    g.spot = spotOf(t.source());
    const auto e = entries(t, S::Group);
    if (!e) return false;
    for (const auto& [k, v] : *e)
      if (k->name == "framed") g.framed = v->as_boolean()->get();
    // Without framed = false the group uses up a frame. The setting has to be known before the
    // count, and before a place is judged below.
    if (g.framed && ++frames_ > EditorDescription::kFrames)
      return tooMany(g.spot, "groups", EditorDescription::kFrames, "each group is a frame: put this one's items in another group");
    // Records first: the fields' offsets count from them.
    for (const auto& [k, v] : *e)
      if (k->name == "records" && !records(*v, g)) return false;
    for (const auto& [k, v] : *e) {
      const std::string_view n = k->name;
      if (n == "title") {
        g.title = text(*v);
        // An empty title is the same as none and takes no label.
        if (!g.title.empty() && !addLabel(spotOf(v->source()))) return false;
      } else if (n == "place") {
        if (!(g.place = place(*v))) return false;
        if (!g.framed) return fail(g.place->spot, "a group without a frame has no place of its own: place its items");
      } else if (n == "fields") {
        for (toml::node& f : *v->as_array())
          if (!field(*f.as_table(), g)) return false;
      } else if (n == "flags" || n == "toggles") {
        // Refused here, before the check boxes are read, so toggle() can treat its offsets as
        // absolute throughout.
        if (g.records)
          return fail(spotOf(v->source()), std::string(n) + " in a group with records: check boxes do not follow the "
                                               "selected record, so put them in a group of their own");
      }
    }
    // Flags, then toggles, whatever order the two arrays were written in.
    for (const char* which : {"flags", "toggles"})
      for (const auto& [k, v] : *e)
        if (k->name == which)
          for (toml::node& c : *v->as_array())
            if (!toggle(*c.as_table(), g, k->name == "flags")) return false;
    out_.groups.push_back(std::move(g));
    return true;
  }

  // Reads the record selector and its layout. Besides filling the group, it leaves start, stride
  // and count in the Reader for the checksums and the overlap test.
  bool records(toml::node& v, StructureGroup& g) {
    StructureRecords r;
    r.spot = spotOf(v.source());
    if (haveRecords_)
      return fail(r.spot, "a second group with records: an editor has one record selector, so keep the records in one group");
    haveRecords_ = true;
    const auto e = entries(*v.as_table(), S::Records);
    if (!e) return false;
    const toml::node* names = nullptr;
    for (const auto& [k, node] : *e) {
      const std::string_view n = k->name;
      if (n == "label") r.label = text(*node);
      else if (n == "count") { if (!count(*node, n, 1, RecordSelector::kMaxItems, r.count)) return false; }
      else if (n == "at") { if (!offset(*node, n, r.at)) return false; }
      else if (n == "stride") { if (!count(*node, n, 1, kLargestOffset, r.stride)) return false; }
      else if (n == "names") {
        names = node;
        for (const toml::node& s : *node->as_array()) r.names.push_back(text(s));
      } else if (n == "names_from") {
        if (!namesFrom(*node, r)) return false;
      } else if (!(r.place = place(*node))) return false;
    }
    // at and length count within one record: at = 0x18 with length = 16 ends at 0x28, which is too
    // far for a stride of 32 (0x20). The test waits until after the loop because stride may be
    // written after names_from.
    if (r.namesFrom && r.namesFrom->at + r.namesFrom->length > r.stride)
      return fail(r.namesFrom->spot, "names_from ends at " + hex(r.namesFrom->at + r.namesFrom->length) + ", beyond the record's " +
                                         std::to_string(r.stride) + " bytes: at counts from the record's start");
    if (names && static_cast<std::int64_t>(r.names.size()) != r.count)
      return fail(spotOf(names->source()), "names has " + std::to_string(r.names.size()) + " item(s) for " +
                                               std::to_string(r.count) + " records: write one name for each record");
    // Without a written list the names are numbered from 1: label "Hero" and count 3 give "Hero
    // 1", "Hero 2", "Hero 3", and an empty label gives plain "1", "2", "3".
    if (!names)
      for (std::int64_t i = 1; i <= r.count; ++i)
        r.names.push_back((r.label.empty() ? u"" : r.label + u" ") + fromUtf8(std::to_string(i)));
    // Tests the last byte of the last record. With at = 0x100, count = 4 and stride = 32 that is
    // 0x100 + 128 - 1 = 0x17F.
    if (r.at + r.count * r.stride - 1 > kLargestOffset)
      return fail(r.spot, "the records end beyond 4 GiB: check count, at and stride");
    // Copied before r is moved into the group; checksum(), start() and meet() use these without
    // having to look for the group.
    stride_ = r.stride;
    recordsAt_ = r.at;
    recordCount_ = r.count;
    g.records = std::move(r);
    return g.records->label.empty() || addLabel(g.records->spot);
  }

  // Describes where each record holds its own name as text. Whether that lies within the record is
  // checked in records(), once the stride is known.
  bool namesFrom(toml::node& v, StructureRecords& r) {
    StructureRecords::NamesFrom nf;
    nf.spot = spotOf(v.source());
    const auto e = entries(*v.as_table(), S::NamesFrom);
    if (!e) return false;
    for (const auto& [k, node] : *e) {
      const std::string_view n = k->name;
      std::int64_t value = 0;
      if (n == "at") {
        if (!offset(*node, "names_from at", nf.at)) return false;
      } else if (n == "length") {
        if (!count(*node, "names_from length", 1, static_cast<std::int64_t>(kMaxTextLength), value)) return false;
        nf.length = static_cast<int>(value);
      } else {
        // Clamped before the cast to int, so a number such as 4294968232 becomes 99999 and is
        // refused instead of wrapping to 936. The message shows the number as written.
        nf.codePage = static_cast<int>(std::clamp<std::int64_t>(integer(*node), 0, 99999));
        if (std::find(std::begin(kCodePages), std::end(kCodePages), nf.codePage) == std::end(kCodePages))
          return fail(spotOf(node->source()), "code page " + std::to_string(integer(*node)) +
                                                  " is not one names are read in: write 936, 950, 932, 65001 or 1200");
      }
    }
    r.namesFrom = nf;
    return true;
  }

  // Named values, checked against the field's kind; kept in value order.
  bool choices(toml::node& v, StructureField& f) {
    // The choices in the one-line form that the editor's own parser reads, such as
    // "0=Warrior|1=Mage". Going through that parser keeps the file's rules the same as the
    // editor's.
    std::u16string joined;
    for (auto&& [key, node] : *v.as_table()) {
      const std::string entry = std::string(key.str());
      if (!node.is_string())
        return fail(spotOf(node.source()), "choice " + entry + " takes a name: write " + entry + " = \"Mage\"");
      const std::u16string name = text(node);
      // Has to be caught before joining: a "|" inside a name would split it into two entries, and
      // the fault would then point at something nobody wrote.
      if (name.find(u'|') != std::u16string::npos)
        return fail(spotOf(node.source()), "choice " + entry + ": a name cannot hold \"|\", which separates the names");
      joined += (joined.empty() ? u"" : u"|") + fromUtf8(entry) + u"=" + name;
    }
    if (joined.empty()) return fail(spotOf(v.source()), "choices names no value: write choices = { 0 = \"Warrior\" } or leave it out");
    // Carries the kind, length and limits along, so fieldChoices can judge the values against
    // them. That is why field() reads min and max before it calls this.
    FieldSlot probe;
    probe.present = true;
    probe.kind = f.kindName;
    probe.textLength = fromUtf8(std::to_string(f.length));
    probe.minimum = f.minimum;
    probe.maximum = f.maximum;
    probe.choices = joined;
    std::vector<ChoiceFault> faults;
    fieldChoices(probe, &faults);
    if (!faults.empty()) {
      const std::u16string& bad = faults.front().entry;
      SourceSpot spot = spotOf(v.source());
      for (auto&& [key, node] : *v.as_table())
        if (bad.rfind(fromUtf8(std::string(key.str())) + u"=", 0) == 0) spot = spotOf(key.source());
      // Finds the written key behind the first fault, to report its own line. The "=" in the
      // comparison keeps key 1 from matching the entry "10=...".
      return fail(spot, "choice " + toUtf8(bad.substr(0, bad.find(u'='))) + " of a " + toUtf8(f.kindName) + " field " +
                            std::string(choiceProblemText(faults.front().problem)));
    }
    for (const Choice& c : readChoicesText(joined).choices) f.choices.push_back({c.value, c.name});
    // The TOML table comes sorted by key text, where "10" stands before "2"; this puts the choices
    // in numeric order.
    std::sort(f.choices.begin(), f.choices.end(),
              [](const StructureField::Choice& a, const StructureField::Choice& b) { return a.value < b.value; });
    return true;
  }

  // The kind's width and range; texts and reals have no integer range.
  struct KindFacts {
    // In bytes. For a text it is the space the text takes in the save, which the record and
    // overlap checks count with.
    int width = 1;
    bool real = false, text = false;
    WideInteger lo, hi;
  };
  // Asks FieldCodec for the width, so the checks here measure a field just as the editor's codec
  // does. Gives nullopt when the codec refuses the kind.
  static std::optional<KindFacts> kindFacts(const std::u16string& name, int length) {
    FieldSlot probe;
    probe.present = true;
    probe.kind = name;
    // Numeric kinds come with no length of their own; the lower bound of 1 keeps a zero from
    // reaching the codec.
    probe.textLength = fromUtf8(std::to_string(std::max(length, 1)));
    const auto codec = FieldCodec::of(probe);
    if (!codec) return std::nullopt;
    KindFacts f;
    f.width = static_cast<int>(codec->width());
    f.text = codec->kind() == FieldKind::Text;
    // Goes by the first letter, so the name must already be in lower case, as field() makes it,
    // and no integer kind may start with f.
    f.real = name[0] == u'f';
    if (f.text || f.real) return f;
    // Unwrapped without a test because text and real kinds have returned above, which leaves the
    // integer kinds.
    const IntegerRange range = *integerRange(codec->kind());
    f.lo = range.lo;
    f.hi = range.hi;
    return f;
  }

  static std::string wideText(const WideInteger& w) {
    return (w.negative ? "-" : "") + std::to_string(w.magnitude);
  }

  // A min or max as the decimal text the payload holds, checked against the kind.
  bool limit(const toml::node& n, std::string_view name, const std::u16string& kindName, const KindFacts& k,
             std::u16string& out) {
    const SourceSpot spot = spotOf(n.source());
    if (k.text) return fail(spot, std::string(name) + " has no meaning for a text: drop it, or limit the bytes with length");
    if (k.real) {
      double d = 0;
      // A real field takes its limit as an integer, a float or a string that reads as a number;
      // valueFits lets no other type get this far.
      if (n.is_integer()) d = static_cast<double>(integer(n));
      else if (n.is_floating_point()) d = n.as_floating_point()->get();
      else if (const auto t = textToNumber(std::u16string_view(text(n)))) d = *t;
      else return fail(spot, std::string(name) + " is no number: write " + std::string(name) + " = 1.5");
      const double largest = k.width == 4 ? 3.4028234663852886e38 : 1.7976931348623157e308;
      // TOML allows inf and nan, so finiteness is tested apart from the size. For a 4-byte real
      // the bound is the largest finite float, otherwise the largest double.
      if (!std::isfinite(d) || std::fabs(d) > largest)
        return fail(spot, std::string(name) + " lies outside what a " + toUtf8(kindName) + " holds");
      char buf[32];
      // to_chars without a precision writes the shortest text that reads back as the same double,
      // independent of the locale: 0.1 stays "0.1".
      const auto r = std::to_chars(buf, buf + sizeof buf, d);
      out = fromUtf8(std::string(buf, r.ptr));
      return true;
    }
    std::optional<WideInteger> w;
    if (n.is_integer()) {
      const std::int64_t i = integer(n);
      // Negates in unsigned arithmetic, because the smallest 64-bit integer has no positive
      // counterpart: -9223372036854775808 gives the magnitude 9223372036854775808 without signed
      // overflow.
      w = WideInteger{i < 0, i < 0 ? ~static_cast<std::uint64_t>(i) + 1 : static_cast<std::uint64_t>(i)};
    } else if (n.is_string()) {
      const std::u16string t = text(n);
      // Allows one leading minus and then digits only, so "+5", " 5" and "0x10" are refused. The
      // test for an empty text comes first because t[0] is read next. A float such as 100.0 never
      // gets here and ends in the message below.
      const bool digits = !t.empty() && std::all_of(t.begin() + (t[0] == u'-'), t.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
      if (digits) w = parseWideInteger(t);
    }
    if (!w)
      return fail(spot, std::string(name) + " of a " + toUtf8(kindName) + " is a whole number: write " +
                            std::string(name) + " = 100 (a text \"18446744073709551615\" beyond 64-bit TOML integers)");
    // Wide integers keep sign and magnitude apart, so the whole unsigned 64-bit range is compared
    // exactly, without passing through a double.
    if (*w < k.lo || k.hi < *w)
      return fail(spot, std::string(name) + " " + wideText(*w) + " lies outside what a " + toUtf8(kindName) + " holds (" +
                            wideText(k.lo) + " to " + wideText(k.hi) + ")");
    out = fromUtf8(wideText(*w));
    return true;
  }

  // Reads one field in two steps: the loop only remembers the nodes whose meaning depends on
  // others, then kind, length, limits and choices are checked in that order, each using the one
  // before.
  bool field(toml::table& t, StructureGroup& g) {
    StructureField f;
    f.spot = spotOf(t.source());
    if (++fields_ > EditorDescription::kFields)
      return tooMany(f.spot, "fields", EditorDescription::kFields, "drop some, or make another editor for the rest");
    const auto e = entries(t, S::Field);
    if (!e) return false;
    const toml::node *kind = nullptr, *length = nullptr, *codePage = nullptr, *at = nullptr;
    toml::node* choiceTable = nullptr;
    std::vector<std::pair<std::string_view, const toml::node*>> limits;
    for (const auto& [k, v] : *e) {
      const std::string_view n = k->name;
      if (n == "label") f.label = text(*v);
      else if (n == "at") { at = v; if (!offset(*v, n, f.at)) return false; }
      else if (n == "kind") kind = v;
      else if (n == "length") length = v;
      else if (n == "codepage") codePage = v;
      else if (n == "min" || n == "max") limits.emplace_back(n, v);
      else if (n == "choices") choiceTable = v;
      else if (n == "readonly") f.readOnly = v->as_boolean()->get();
      else if (!(f.place = place(*v))) return false;
    }
    f.kindName = text(*kind);
    // Kinds may be written in any case. Only A to Z change; the lower-case name is also what
    // kindFacts and the choices check receive.
    for (char16_t& c : f.kindName)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    const auto parsedKind = parseFieldKind(f.kindName);
    if (!parsedKind) {
      std::string near;
      const std::string names(fieldKindNames());
      // Starting at 3 means a name is suggested when it is at most two away. On a tie the earlier
      // kind stays.
      std::size_t best = 3;
      for (std::size_t i = 0; i < names.size();) {
        // Splits at commas and at spaces, so ", " yields an empty piece between the two, which the
        // next test skips. Without a further separator j is the end of the list.
        const std::size_t j = std::min(names.find_first_of(", ", i), names.size());
        const std::string candidate = names.substr(i, j - i);
        if (!candidate.empty() && nameDistance(toUtf8(f.kindName), candidate) < best) {
          best = nameDistance(toUtf8(f.kindName), candidate);
          near = candidate;
        }
        i = j + 1;
      }
      return fail(spotOf(kind->source()), "unknown kind \"" + toUtf8(f.kindName) + "\"" +
                                              (near.empty() ? "" : "; did you mean \"" + near + "\"?") + " (kinds: " + names + ")");
    }
    f.kind = *parsedKind;
    if (f.kind == FieldKind::Text) {
      if (!length) return fail(f.spot, "a text field needs its length in bytes: write length = 16");
      std::int64_t len = 0;
      if (!count(*length, "length", 1, static_cast<std::int64_t>(kMaxTextLength), len)) return false;
      f.length = static_cast<int>(len);
      if (codePage) {
        f.codePage = static_cast<int>(std::clamp<std::int64_t>(integer(*codePage), 0, 99999));
        if (std::find(std::begin(kCodePages), std::end(kCodePages), f.codePage) == std::end(kCodePages))
          return fail(spotOf(codePage->source()), "code page " + std::to_string(integer(*codePage)) +
                                                      " is not one a text field reads: write 936, 950, 932, 65001 or 1200");
      }
    } else if (length || codePage) {
      return fail(spotOf((length ? length : codePage)->source()),
                  std::string(length ? "length" : "codepage") + " only applies to kind \"text\": drop it");
    }
    // Unwrapped below without a test: by now the kind is known and a text's length lies in range.
    const auto facts = kindFacts(f.kindName, f.length);
    for (const auto& [name, node] : limits)
      if (!limit(*node, name, f.kindName, *facts, name == "min" ? f.minimum : f.maximum)) return false;
    // Both are decimal text here, so they are read back as numbers: as text, "9" would rank above
    // "10". Equal limits are allowed and leave one value.
    if (!f.minimum.empty() && !f.maximum.empty() && *textToNumber(std::u16string_view(f.maximum)) < *textToNumber(std::u16string_view(f.minimum)))
      return fail(f.spot, "min is above max, so no value would save: swap them");
    if (choiceTable && !choices(*choiceTable, f)) return false;
    // Here f.at still counts from the record's start. A 4-byte field at 0x1E ends at 0x22 and does
    // not fit a 32-byte record; at 0x1C it ends at 0x20 and does.
    if (g.records && f.at + facts->width > g.records->stride)
      return fail(spotOf(at->source()), "field " + shown(f.label) + " ends at " + hex(f.at + facts->width) +
                                            ", beyond the record's " + std::to_string(g.records->stride) +
                                            " bytes: in a group with records, at counts from the record's start");
    if (!f.label.empty() && !addLabel(f.spot)) return false;
    // The span takes the offset as written, before the next line makes f.at absolute. meet() and
    // start() expect the relative form together with inRecord, so swapping the two lines would add
    // the record start twice.
    spans_.push_back(Span{Span::Kind::Field, f.label, f.spot, f.at, facts->width, g.records.has_value()});
    if (g.records) f.at += g.records->at;
    g.fields.push_back(std::move(f));
    return true;
  }

  // Reads both kinds of check box. A flag stands for one bit and gets its value worked out from
  // it, a toggle stores the value given. They share one limit.
  bool toggle(toml::table& t, StructureGroup& g, bool flag) {
    StructureToggle c;
    c.spot = spotOf(t.source());
    if (++toggles_ > EditorDescription::kToggles)
      return tooMany(c.spot, "flags and toggles", EditorDescription::kToggles, "drop some, or make another editor for the rest");
    const auto e = entries(t, flag ? S::Flag : S::Toggle);
    if (!e) return false;
    const toml::node *bit = nullptr, *value = nullptr;
    for (const auto& [k, v] : *e) {
      const std::string_view n = k->name;
      if (n == "label") c.label = text(*v);
      else if (n == "at") { if (!offset(*v, n, c.at)) return false; }
      else if (n == "width") {
        // Clamped before the narrowing cast, so 4294967297 cannot wrap to 1 and pass as a width.
        c.width = static_cast<int>(std::clamp<std::int64_t>(integer(*v), -1, 99));
        if (c.width != 1 && c.width != 2 && c.width != 4)
          return fail(spotOf(v->source()), "width " + std::to_string(integer(*v)) + " is not 1, 2 or 4 bytes");
      } else if (n == "bit") bit = v;
      else if (n == "value") value = v;
      else if (!(c.place = place(*v))) return false;
    }
    const WidthRange range = rangeOf(static_cast<FieldWidth>(c.width));
    if (flag) {
      const std::int64_t b = integer(*bit), bits = 8 * c.width;
      // For bit = 12 in a one-byte flag at 0x20 the advice is width = 2, or the same bit written
      // as bit = 4 at 0x21. From 32 on no width would do, so the message stops at the range.
      if (b < 0 || b >= bits)
        return fail(spotOf(bit->source()), "bit " + std::to_string(b) + " is beyond a " + std::to_string(c.width) +
                                               "-byte flag (bits 0 to " + std::to_string(bits - 1) + ")" +
                                               (b >= 0 && b < 32 ? ": write width = " + std::string(b < 16 ? "2" : "4") +
                                                                       ", or bit = " + std::to_string(b % 8) + " with at = " +
                                                                       hex(c.at + b / 8)
                                                                 : ""));
      c.bit = static_cast<int>(b);
      // The bit alone, for runtimes that ignore the bit: in the width's range.
      c.value = std::int64_t{1} << b;
      // The highest bit can exceed a signed range: bit 7 of one byte is 128, and where the range
      // ends at 127 it becomes 128 - 256 = -128, the same bits in a byte.
      if (c.value > range.hi) c.value -= std::int64_t{1} << bits;
      // Only the byte that holds the bit is claimed, lowest byte first: bit 10 of a flag at 0x20
      // is bit 2 of the byte at 0x21. Two flags can thus share a word without counting as an
      // overlap.
      spans_.push_back(Span{Span::Kind::Toggle, c.label, c.spot, c.at + b / 8, 1, false, static_cast<int>(b % 8)});
    } else {
      c.value = integer(*value);
      if (c.value < range.lo || c.value > range.hi)
        return fail(spotOf(value->source()), "value " + std::to_string(c.value) + " does not fit " +
                                                 std::to_string(c.width) + " byte(s) (" + std::to_string(range.lo) +
                                                 " to " + std::to_string(range.hi) + "): write a wider width or a smaller value");
      spans_.push_back(Span{Span::Kind::Toggle, c.label, c.spot, c.at, c.width});
    }
    g.toggles.push_back(std::move(c));
    return true;
  }

  // Checks the range while the offsets are still as written, then turns those of a per-record
  // checksum into the absolute ones of record 0.
  bool checksum(toml::table& t) {
    StructureChecksum c;
    c.spot = spotOf(t.source());
    if (out_.checksums.size() == static_cast<std::size_t>(EditorDescription::kChecksums))
      return tooMany(c.spot, "checksums", EditorDescription::kChecksums, "an editor recomputes up to eight");
    const auto e = entries(t, S::Checksum);
    if (!e) return false;
    const toml::node *to = nullptr, *at = nullptr, *perRecord = nullptr;
    for (const auto& [k, v] : *e) {
      const std::string_view n = k->name;
      if (n == "kind") {
        const auto kind = parseChecksumKind(text(*v));
        if (!kind)
          return fail(spotOf(v->source()), "kind " + unknownChecksumKind(text(*v)));
        c.kind = *kind;
      } else if (n == "from") { if (!offset(*v, n, c.from)) return false; }
      else if (n == "to") { to = v; if (!offset(*v, n, c.to)) return false; }
      else if (n == "at") { at = v; if (!offset(*v, n, c.at)) return false; }
      else { perRecord = v; c.perRecord = v->as_boolean()->get(); }
    }
    // Since to is exclusive, from = 0x10 and to = 0x20 cover 16 bytes, and equal values would
    // cover none.
    if (c.to <= c.from)
      return fail(spotOf(to->source()), "to " + hex(c.to) + " is not after from " + hex(c.from) +
                                            ": to is the end of the bytes covered, exclusive");
    const auto width = static_cast<std::int64_t>(checksumWidth(c.kind));
    // Tests two half-open ranges. A 4-byte result at 0x1E ends at 0x22 and cuts into 0x10 to 0x20;
    // at 0x20, or at 0x0C, it only touches the range and is fine.
    if (c.at < c.to && c.at + width > c.from)
      return fail(spotOf(at->source()), "the result at " + hex(c.at) + " lies inside the bytes it covers (" + hex(c.from) +
                                            " to " + hex(c.to) + "), so storing it would change the sum: end the range at " +
                                            hex(c.at) + " (to = " + hex(c.at) + ") or store it elsewhere");
    if (c.perRecord) {
      // haveRecords_ is reliable here because top() has read all the groups before the first
      // checksum.
      if (!haveRecords_)
        return fail(spotOf(perRecord->source()), "per_record without a group with records: write the records first, or drop per_record");
      if (c.to > stride_ || c.at + width > stride_)
        return fail(spotOf(at->source()), "a per-record checksum lies within the record's " + std::to_string(stride_) +
                                              " bytes: from, to and at count from the record's start");
      c.from += recordsAt_;
      c.to += recordsAt_;
      c.at += recordsAt_;
    }
    // Takes the record start off again, because a span within a record is kept relative, as it is
    // for fields.
    spans_.push_back(Span{Span::Kind::Checksum, u"", c.spot, c.perRecord ? c.at - recordsAt_ : c.at, width, c.perRecord});
    out_.checksums.push_back(c);
    return true;
  }

  // The save bytes of a span for record 0, absolute.
  std::int64_t start(const Span& s) const { return s.inRecord ? s.at + recordsAt_ : s.at; }

  // Whether two spans meet for some record; a record span meets a fixed one
  // wherever any record's copy of it does.
  bool meet(const Span& a, const Span& b) const {
    // Two spans within records can be compared by their relative offsets: each was checked to end
    // within the stride, so one record's copy cannot reach into the next. Ranges that only touch,
    // 4 to 8 and 8 to 12, do not meet.
    if (a.inRecord == b.inRecord) return a.at < b.at + b.width && b.at < a.at + a.width;
    const Span& moving = a.inRecord ? a : b;
    const Span& fixed = a.inRecord ? b : a;
    // One span repeats with each record. With records at 0x100, a stride of 32 and a 4-byte field
    // at 4, record 2 holds it at 0x144 to 0x147, so a fixed byte at 0x145 meets it although record
    // 0's copy is far off.
    return firstOverlap(start(moving), moving.width, stride_, fixed.at, fixed.width, recordCount_).has_value();
  }

  // Bytes two controls share. A check box over a field's bytes is meant (a
  // "max gold" toggle writes the field's value): the toggle wins on save.
  bool overlaps() {
    // Compares each span with the ones before it, so the error sits at the later one and names the
    // line of the earlier. Checksums were added last and are therefore the ones reported when they
    // clash with a control.
    for (std::size_t i = 0; i < spans_.size(); ++i)
      for (std::size_t j = 0; j < i; ++j) {
        const Span& a = spans_[i];
        const Span& b = spans_[j];
        // Skips just the pair of one check box and one field. Two fields, two check boxes, or a
        // checksum with anything else still go through the test.
        if ((a.kind == Span::Kind::Toggle) != (b.kind == Span::Kind::Toggle) &&
            (a.kind == Span::Kind::Field || b.kind == Span::Kind::Field))
          continue;
        // Flag spans are one byte wide, so different bits cannot collide wherever they lie. A
        // plain toggle has bit -1 and is compared by whole bytes, even against a flag.
        if (a.bit >= 0 && b.bit >= 0 && a.bit != b.bit) continue;
        if (!meet(a, b)) continue;
        // The range shown is the one in record 0, with the last byte included.
        return fail(a.spot, "the bytes of " + what(a) + " (" + hex(start(a)) + " to " + hex(start(a) + a.width - 1) +
                                ") overlap those of " + what(b) + " (line " + std::to_string(b.spot.line) +
                                "): give each its own bytes, or drop one");
      }
    return true;
  }

  std::string fileName_;
  Structure out_;
  // Meaningful only after a handler has returned false or nullopt.
  ParseError error_;
  // Set as soon as a records table is met; it refuses a second one and tells per-record checksums
  // that there is a layout to count from.
  bool haveRecords_ = false;
  // Copies of the record layout, all 0 while there are no records. The stride is used only for
  // spans within records, which cannot exist without them.
  std::int64_t stride_ = 0, recordsAt_ = 0, recordCount_ = 0;
  // Counts across the whole file, not per group, since the editor's limits apply to all its
  // controls together.
  int labels_ = 0, fields_ = 0, toggles_ = 0, frames_ = 0;
  // Filled by field(), toggle() and checksum() and read by overlaps(). A new control that touches
  // the save has to add its span here to take part in the check.
  std::vector<Span> spans_;
};

}  // namespace

// Makes a fresh Reader for each call, so nothing carries over from one file to the next. fileName
// is used for messages; the file itself is not opened here.
std::variant<Structure, ParseError> readStructure(std::string_view text, const std::string& fileName) {
  return Reader(fileName).run(text);
}

}  // namespace savepane::pack
