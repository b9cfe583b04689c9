// Structure descriptions (.toml): every mistake with its line and column, the
// window they lay out (nothing on top of anything, everything inside, each
// field on its label's row, the same bytes every time) and the demo written
// as one, which must read and write the save exactly as demo.spd does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>

#include "PackTestSupport.h"
#include "editor/EditorDescription.h"
#include "editor/PlaceRules.h"
#include "runtime/core/Convert.h"
#include "tools/pack/Source.h"
#include "tools/pack/StructureLayout.h"
#include "tools/pack/StructureParser.h"
#include "tools/pack/StructurePrinter.h"

namespace savepane::test {
namespace {

constexpr const char* kHead = "caption = \"Test\"\n";

// Calls item with 0 to n - 1 and joins the results in that order. Items that work out offsets or
// line numbers from their index rely on the count starting at 0.
std::string repeated(int n, const std::function<std::string(int)>& item) {
  std::string s;
  for (int i = 0; i < n; ++i) s += item(i);
  return s;
}

std::string fieldsGroup(int count) {
  return "[[group]]\nfields = [\n" +
         repeated(count, [](int i) { return "  { label = \"F" + std::to_string(i) + "\", at = " + std::to_string(i * 4) + ", kind = \"u32\" },\n"; }) +
         "]\n";
}

// One refused text and where the refusal must point.
struct Broken {
  std::string text;
  // Both count from 1. An unknown key is reported at the key, a bad value at the value, and a
  // missing entry at the opening brace of its table. A text without a closing quote is reported
  // just past its last character, so caption = "open gives column 16.
  int line, column;
  const char* message;  // part of the message
};

TEST(StructureErrors, NameLineColumnAndWhatToWrite) {
  const std::string group = "[[group]]\nfields = [{ label = \"A\", at = 0, kind = \"u8\" }]\n";
  // Each text holds a single mistake, so the expected message doesn't depend on which check runs
  // first. The overlap of a record's field shows how addresses are named: In lies at 0x10 + 5 =
  // 0x15 in the first record and at 0x10 + 16 + 5 = 0x25 in the second. Only the second hits
  // Fixed, yet the message gives the field's address in the first record. A checksum's to is
  // exclusive, so a range may end exactly where the result is stored.
  const Broken cases[] = {
      // TOML syntax, in words that say how to mend it.
      {"caption = \"open\n", 1, 16, "this text has no closing quote on its line"},
      {kHead + std::string("[[group]]\nfields = [\n  { label = \"A\", at = 0,\n    kind = \"u8\" },\n]\n"), 4, 25,
       "this { ... } ends with its line but has no closing }: a { ... } table stays on one line"},
      {kHead + std::string("[[group]]\nfields = [{ label = \"A\", at = 0, kind = \"u8\", }]\n"), 3, 47,
       "a { ... } table takes no comma after its last entry: remove the comma before }"},
      {kHead + std::string("[[group]]\nfields = [{ label = \"A\", at = 0 } { label = \"B\", at = 1 }]\n"), 3, 35,
       "the items of a [ ... ] list are separated by commas"},
      {"caption = Test\n", 1, 11, "this value is no text, number, true or false: put text in quotes"},
      {kHead + std::string("caption = \"Again\"\n"), 2, 11, "caption is given twice: keep one of them"},
      {kHead + std::string("[identity]\nsize = 4\n[identity]\n"), 4, 1, "[identity] is given twice: keep one"},
      {kHead + std::string("[[group]]\nfields = [{ label = \"A\", at = 0X10, kind = \"u8\" }]\n"), 3, 32,
       "a hexadecimal number takes a small x: write 0x10"},
      // What no rule knows keeps the reader's words. (toml++ itself asserted
      // on this header instead of reporting it.)
      {"[=\n", 1, 2, "this is not valid TOML (the TOML reader says: Error while parsing key: expected bare key starting character"},
      // ... and had no answer for a character it does not list as a blank.
      {"\xE3\x80\x81 = 1\n", 1, 1, "expected keys, tables, whitespace or comments"},
      {kHead + group + "[identity]\nat = 4\nsize = 16\n", 5, 6, "at is where the magic lies, and there is none"},
      {"tab_order = \"by rows\"\n" + std::string(kHead) + group, 1, 13, "tab_order \"by rows\" is no order: write \"written\" or \"fields first\""},
      {"captoin = \"x\"\n" + group, 1, 1, "unknown key \"captoin\" at the top of the file; did you mean \"caption\"?"},
      {kHead + std::string("[[group]]\nfields = [{ lable = \"A\", at = 0, kind = \"u8\" }]\n"), 3, 13,
       "unknown key \"lable\" in a field; did you mean \"label\"?"},
      {kHead + std::string("[[group]]\ncolour = 3\n"), 3, 1, "unknown key \"colour\" in a group; known: title, records"},
      {kHead + std::string("[[group]]\nfields = [{ label = \"A\", at = 0, kind = \"u17\" }]\n"), 3, 41,
       "unknown kind \"u17\"; did you mean \"u16\"?"},
      {kHead + std::string("[[group]]\nfields = [{ label = \"A\", at = \"0x10\", kind = \"u8\" }]\n"), 3, 31,
       "at takes an integer: write at = 16 (or 0x10)"},
      {kHead + std::string("[[group]]\nfields = [{ label = \"A\", at = 0 }]\n"), 3, 11, "a field needs kind"},
      {kHead + std::string("[[group]]\nfields = [{ label = \"N\", at = 0, kind = \"text\" }]\n"), 3, 11,
       "a text field needs its length in bytes: write length = 16"},
      {kHead + std::string("[[group]]\nfields = [{ label = \"N\", at = 0, kind = \"u8\", length = 4 }]\n"), 3, 56,
       "length only applies to kind \"text\""},
      {kHead + std::string("[[group]]\nfields = [{ label = \"A\", at = 0, kind = \"u8\", min = -1 }]\n"), 3, 53,
       "min -1 lies outside what a u8 holds (0 to 255)"},
      {kHead + std::string("[[group]]\nfields = [{ label = \"A\", at = 0, kind = \"s16\", max = 32768 }]\n"), 3, 54,
       "max 32768 lies outside what a s16 holds (-32768 to 32767)"},
      {kHead + std::string("[[group]]\nfields = [{ label = \"A\", at = 0, kind = \"text\", length = 4, min = 1 }]\n"),
       3, 67, "min has no meaning for a text"},
      {kHead + std::string("[[group]]\nflags = [{ label = \"F\", at = 6, bit = 8 }]\n"), 3, 39,
       "bit 8 is beyond a 1-byte flag (bits 0 to 7): write width = 2, or bit = 0 with at = 0x7"},
      {kHead + std::string("[[group]]\ntoggles = [{ label = \"T\", at = 6, value = 300 }]\n"), 3, 43,
       "value 300 does not fit 1 byte(s) (0 to 255)"},
      {kHead + std::string("[[group]]\nflags = [{ label = \"T\", at = 6, bit = 1, width = 3 }]\n"), 3, 50,
       "width 3 is not 1, 2 or 4 bytes"},
      // Fields whose bytes overlap; a record's field against a fixed one in record 2.
      {kHead + std::string("[[group]]\nfields = [\n { label = \"A\", at = 0, kind = \"u32\" },\n"
                           " { label = \"B\", at = 2, kind = \"u16\" },\n]\n"),
       5, 2, "the bytes of field \"B\" (0x2 to 0x3) overlap those of field \"A\" (line 4)"},
      {kHead + std::string("[[group]]\nfields = [{ label = \"Fixed\", at = 0x25, kind = \"u8\" }]\n"
                           "[[group]]\nrecords = { label = \"R\", count = 3, at = 0x10, stride = 16 }\n"
                           "fields = [{ label = \"In\", at = 5, kind = \"u8\" }]\n"),
       6, 11, "the bytes of field \"In\" (0x15 to 0x15) overlap those of field \"Fixed\" (line 3)"},
      {kHead + std::string("[[group]]\nrecords = { label = \"R\", count = 3, at = 0x10, stride = 16 }\n"
                           "fields = [{ label = \"Big\", at = 14, kind = \"u32\" }]\n"),
       4, 33, "field \"Big\" ends at 0x12, beyond the record's 16 bytes"},
      {kHead + group + "[[checksum]]\nkind = \"crc32\"\nto = 0x200\nat = 0x1FE\n", 7, 6,
       "the result at 0x1FE lies inside the bytes it covers (0x0 to 0x200), so storing it would change the sum: end "
       "the range at 0x1FE (to = 0x1FE)"},
      {kHead + group + "[[checksum]]\nkind = \"md5\"\nto = 4\nat = 8\n", 5, 8,
       "kind \"md5\" is no checksum kind; savepane-pack keys lists every kind"},
      {kHead + group + "[[checksum]]\nkind = \"crc16\"\nto = 4\nat = 8\n", 5, 8,
       "kind \"crc16\" is no checksum kind; write one of crc16ccitt crc16ccittbe crc16xmodem"},
      {kHead + std::string("[identity]\nmagic_hex = \"IHTS\"\n") + group, 3, 13,
       "magic_hex \"IHTS\" is text; its bytes in hex are 49485453: write 49485453, or magic = \"IHTS\""},
      {kHead + group + "[[checksum]]\nkind = \"sum8\"\nfrom = 4\nto = 8\nat = 0\n", 4, 1,
       "the bytes of the checksum's result (0x0 to 0x0) overlap those of field \"A\" (line 3)"},
      {kHead + group + "[[checksum]]\nkind = \"sum8\"\nto = 4\nat = 8\nper_record = true\n", 8, 14,
       "per_record without a group with records"},
      // Capacities, each at the item that does not fit.
      {kHead + fieldsGroup(41), 44, 3, "more fields than an editor holds (40)"},
      {kHead + std::string("[[group]]\nflags = [\n") +
           repeated(31, [](int i) { return " { label = \"f\", at = " + std::to_string(i) + ", bit = 0 },\n"; }) + "]\n",
       34, 2, "more flags and toggles than an editor holds (30)"},
      // The field's label and 59 more fill the 60; the 60th [[label]] does not fit.
      {kHead + group + repeated(61, [](int) { return std::string("[[label]]\ntext = \"l\"\nplace = { left = 0, top = 0 }\n"); }),
       181, 1, "more labels than an editor holds (60)"},
      {kHead + repeated(6, [](int) { return std::string("[[group]]\n"); }), 7, 1,
       "more groups than an editor holds (5)"},
      {kHead + group +
           repeated(9, [](int i) { return "[[checksum]]\nkind = \"sum8\"\nfrom = " + std::to_string(16 + i * 2) + "\nto = " +
                                          std::to_string(17 + i * 2) + "\nat = " + std::to_string(100 + i) + "\n"; }),
       44, 1, "more checksums than an editor holds (8)"},
      {kHead + std::string("[[group]]\nrecords = { label = \"R\", count = 2, at = 0, stride = 8 }\n"
                           "[[group]]\nrecords = { label = \"S\", count = 2, at = 16, stride = 8 }\n"),
       5, 11, "a second group with records: an editor has one record selector"},
      {kHead + std::string("[[group]]\nrecords = { label = \"R\", count = 2, at = 0, stride = 8 }\n"
                           "flags = [{ label = \"F\", at = 20, bit = 0 }]\n"),
       4, 9, "flags in a group with records: check boxes do not follow the selected record"},
      {kHead + std::string("[[group]]\nrecords = { label = \"R\", count = 3, at = 0, stride = 8, names = [\"a\"] }\n"),
       3, 65, "names has 1 item(s) for 3 records"},
      // Named values and names from the save.
      {kHead + std::string("[[group]]\nfields = [{ label = \"C\", at = 0, kind = \"u8\", choices = { 1 = \"A\", 256 = \"B\" } }]\n"),
       3, 68, "choice 256 of a u8 field has a value the field cannot hold"},
      {kHead + std::string("[[group]]\nfields = [{ label = \"C\", at = 0, kind = \"u8\", choices = { 1 = \"A\", 2 = \"A\" } }]\n"),
       3, 68, "choice 2 of a u8 field gives a name given to another value before"},
      {kHead + std::string("[[group]]\nfields = [{ label = \"C\", at = 0, kind = \"u8\", choices = { 1 = 5 } }]\n"), 3, 63,
       "choice 1 takes a name: write 1 = \"Mage\""},
      {kHead + std::string("[[group]]\nrecords = { label = \"R\", count = 2, at = 0, stride = 8, names_from = { at = 4, length = 8 } }\n"),
       3, 70, "names_from ends at 0xC, beyond the record's 8 bytes"},
      // Hand places that leave the window or land on another control.
      {kHead + std::string("[[group]]\nfields = [{ label = \"A\", at = 0, kind = \"u8\", place = { left = 2000 } }]\n"),
       3, 55, "field \"A\" (2000, 32, 48 x 20) lies outside the window's"},
      {kHead + std::string("[[group]]\nfields = [\n { label = \"A\", at = 0, kind = \"u8\" },\n"
                           " { label = \"B\", at = 1, kind = \"u8\", place = { top = 32 } },\n]\n"),
       5, 46, "the label \"B\" lies on top of the label \"A\" (line 4)"},
      // A window wider than the largest: six wide columns do not fit.
      {kHead + repeated(5, [](int g) {
         return "[[group]]\nfields = [{ label = \"" + std::string(30, 'W') + "\", at = " + std::to_string(g * 8) +
                ", kind = \"u64\" }]\n";
       }),
       6, 1, "more than a window of 1280 px holds"},
  };
  for (const Broken& c : cases) {
    // All cases fail through the same call, so the text itself has to be in the trace to tell
    // which one it was.
    SCOPED_TRACE(c.text);
    expectBuildRefused("broken.toml", c.text, c.line, c.column, c.message);
  }
}

// Parses a text in memory, without the build command. On failure the result is empty and error
// holds the parser's message with its place. On success error is left as it was, so callers may
// share one string between several calls.
std::optional<pack::Description> structureDescription(const std::string& text, std::string& error) {
  // Answers every picture request with nothing, so parsing here reads no picture files.
  const pack::PictureLoader none = [](const std::string&) -> std::optional<pack::PictureSource> { return std::nullopt; };
  auto parsed = pack::parseStructure(text, "test.toml", none);
  if (auto* e = std::get_if<pack::ParseError>(&parsed)) {
    error = e->toString();
    return std::nullopt;
  }
  return std::get<pack::Description>(std::move(parsed));
}

// Read from disk at each call. The layout, tab order and line count tests use the same file the
// demo tests build from.
std::string demoStructure() { return readText(SAVEPANE_DEMO_STRUCTURE); }

// A box in pixels from a slot's twips texts.
struct Box {
  // Names the box in failure messages, and also sorts it: expectSoundWindow finds labels by the
  // prefix "label ", so that prefix must stay in step with the search there.
  std::string what;
  // Fractions are kept, because twips that are not a multiple of 15 would otherwise round and hide
  // a small overlap.
  double left, top, width, height;
};

// A pixel is 15 twips (1440 to the inch at 96 dpi), so u"1500" gives 100. The text must be one
// that twipsOf can read as a place, since the result is used without a test for empty.
double pixels(const std::u16string& twips) { return *twipsOf(twips, TwipsUse::Place) / 15.0; }

// Fits any slot whose left, top, width and height are twips texts. The selector's box is put
// together by hand in expectSoundWindow instead.
template <class Slot>
Box boxOf(std::string what, const Slot& s) {
  return {std::move(what), pixels(s.left), pixels(s.top), pixels(s.width), pixels(s.height)};
}

// The comparisons are strict, so boxes that only share an edge do not overlap: one from 0 to 48
// and the next starting at 48 pass, while a start at 47 fails if their rows meet.
bool overlap(const Box& a, const Box& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
}

// What every laid-out window must be: controls inside the window's client
// area and none on top of another (frames only hold them), every field on
// its label's row with the label to its left.
void expectSoundWindow(const EditorDescription& d) {
  // Two lists, because a frame encloses its controls and would overlap every one of them. Boxes
  // are compared only within their own list: control with control, frame with frame.
  std::vector<Box> controls, frames;
  // Slots are numbered from 1, and unused ones are skipped by their present flag, so a gap in the
  // numbering does no harm.
  for (int n = 1; n <= EditorDescription::kLabels; ++n)
    if (d.labels[n].present) controls.push_back(boxOf("label " + toUtf8(d.labels[n].caption), d.labels[n]));
  for (int n = 1; n <= EditorDescription::kButtons; ++n)
    if (d.buttons[n].present) controls.push_back(boxOf("button " + std::to_string(n), d.buttons[n]));
  for (int n = 1; n <= EditorDescription::kToggles; ++n)
    if (d.toggles[n].present) controls.push_back(boxOf("toggle " + toUtf8(d.toggles[n].caption), d.toggles[n]));
  for (int n = 1; n <= EditorDescription::kFields; ++n)
    if (d.fields[n].present) controls.push_back(boxOf("field " + std::to_string(n), d.fields[n]));
  for (int n = 1; n <= EditorDescription::kFrames; ++n)
    if (d.frames[n].present) frames.push_back(boxOf("frame " + std::to_string(n), d.frames[n]));
  // Only the selector's left, top and width are read from its slot. Its height is taken as 24 px,
  // so the overlap and bottom edge checks work with that figure.
  if (d.selector.present)
    controls.push_back({"selector", pixels(d.selector.left), pixels(d.selector.top), pixels(d.selector.width), 24});
  // The form's size includes the window's border and title. Taking the allowances off leaves the
  // client area, which is what the controls' places are measured in.
  const double width = d.window.formWidth / 15.0 - pack::kFrameAllowanceWidth;
  const double height = d.window.formHeight / 15.0 - pack::kFrameAllowanceHeight;
  // The limits apply to the whole window, border included, so these compare the form size before
  // the allowances are taken off.
  EXPECT_LE(d.window.formWidth / 15.0, pack::kLargestWindowWidth);
  EXPECT_LE(d.window.formHeight / 15.0, pack::kLargestWindowHeight);
  for (const auto* list : {&controls, &frames})
    for (std::size_t i = 0; i < list->size(); ++i) {
      const Box& b = (*list)[i];
      EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.left + b.width <= width && b.top + b.height <= height)
          << b.what << " outside " << width << " x " << height;
      // Looking only at earlier boxes compares each pair once and never a box with itself.
      for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(b, (*list)[j])) << b.what << " on " << (*list)[j].what;
    }
  // Each field has a label of its own on its row, left of it.
  std::set<std::string> used;
  // Fields claim their labels in slot order, and a claimed label is out of reach for later fields.
  // Two fields beside a single label therefore fail at the second one.
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    if (!d.fields[n].present) continue;
    const Box f = boxOf("field", d.fields[n]);
    // The nearest label wins: of those that end at or before the field's left edge, the one with
    // the rightmost right edge. Its vertical centre must lie strictly between the field's top and
    // bottom. For a field 20 px high at top 32, that centre has to be between 32 and 52.
    const Box* label = nullptr;
    for (const Box& c : controls)
      if (c.what.rfind("label ", 0) == 0 && c.top + c.height / 2 > f.top && c.top + c.height / 2 < f.top + f.height &&
          c.left + c.width <= f.left && !used.count(c.what + std::to_string(c.top) + std::to_string(c.left)) &&
          (!label || c.left + c.width > label->left + label->width))
        label = &c;
    // Must be fatal, because the next statement reads through the pointer.
    ASSERT_NE(label, nullptr) << "field " << n << " has no label on its row";
    // The key includes the place as well as the caption, since two fields may carry the same label
    // text, for instance in different groups.
    used.insert(label->what + std::to_string(label->top) + std::to_string(label->left));
  }
}

TEST(StructureLayout, WindowsAreSoundAndTheSameEveryTime) {
  // Covers captions outside ASCII, a link, and a text field in code page 936. The first toggle
  // writes the same four bytes as the field at 0. That is accepted, unlike two fields over the
  // same bytes, and has to stay so for this text to build.
  const std::string cjk = kHead + std::string(
      "link = { text = \"项目主页\", target = \"https://example.org\" }\n"
      "[[group]]\ntitle = \"角色\"\nfields = [\n { label = \"金钱\", at = 0, kind = \"u32\" },\n"
      " { label = \"名字\", at = 4, kind = \"text\", length = 16, codepage = 936 },\n]\n"
      "toggles = [\n { label = \"最大金钱\", at = 0, width = 4, value = 999999 },\n"
      " { label = \"困难\", at = 30, value = 1 },\n { label = \"三\", at = 31, value = 1 },\n]\n");
  // Forty is the most fields an editor holds; one more is refused in StructureErrors.
  const std::string tall = kHead + fieldsGroup(40);
  // Mixes hand places with automatic ones. Field A sets only its top and the layout supplies the
  // rest, while the Save button gives left and top. The second group adds a selector, whose box
  // must also keep clear of everything.
  const std::string handPlaced = kHead + std::string(
      "save = { caption = \"&Save\", place = { left = 20, top = 140 } }\n"
      "[[group]]\nfields = [{ label = \"A\", at = 0, kind = \"u8\", place = { top = 88 } }]\n"
      "[[group]]\nrecords = { label = \"Unit\", count = 6, at = 0x80, stride = 32 }\n"
      "fields = [{ label = \"HP\", at = 0, kind = \"u16\" }, { label = \"Speed\", at = 4, kind = \"f64be\" }]\n");
  for (const std::string& text : {demoStructure(), cjk, tall, handPlaced}) {
    SCOPED_TRACE(text);
    std::string error;
    const auto first = structureDescription(text, error);
    ASSERT_TRUE(first) << error;
    // Goes by way of the property bag, so the checks see the slots an editor description is built
    // from and not the parser's own values.
    const EditorDescription d = buildEditorDescription(pack::toBag(*first));
    expectSoundWindow(d);
    // Parses and lays out the same text a second time from scratch. Comparing the encoded payloads
    // catches any difference in value or order, including ones the geometry checks would let
    // through.
    const auto again = structureDescription(text, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(pack::encodePayload(*again), pack::encodePayload(*first));
  }
}

TEST(StructureLayout, ATallGroupContinuesInAFrameBeside) {
  std::string error;
  // Forty rows are more than one frame takes, so the layout has to continue them in another.
  const auto d = structureDescription(kHead + fieldsGroup(40), error);
  ASSERT_TRUE(d) << error;
  const EditorDescription e = buildEditorDescription(pack::toBag(*d));
  // Both frames must exist before their places are read: pixels expects a readable text in each.
  ASSERT_TRUE(e.frames[1].present && e.frames[2].present);
  EXPECT_FALSE(e.frames[3].present);
  EXPECT_EQ(e.frames[1].top, e.frames[2].top);
  // Strictly greater, so there must be a gap between the frames and not just a shared edge.
  EXPECT_GT(pixels(e.frames[2].left), pixels(e.frames[1].left) + pixels(e.frames[1].width));
  // Tab order is field order, and the fields go down the first frame, then the second.
  EXPECT_LT(pixels(e.fields[1].top), pixels(e.fields[2].top));
  // The last field lies in the second frame, although the file has only one group.
  EXPECT_GT(pixels(e.fields[40].left), pixels(e.frames[2].left));
}

TEST(StructureLayout, AHandPlaceMovesOneItemAndItsLabel) {
  const std::string automatic = kHead + std::string("[[group]]\nfields = [{ label = \"A\", at = 0, kind = \"u8\" }]\n");
  // The same field as in the automatic text, with left, top and width given. The height is left
  // out and stays with the layout.
  const std::string placed =
      kHead + std::string("[[group]]\nfields = [{ label = \"A\", at = 0, kind = \"u8\", place = { left = 100, top = 40, width = 60 } }]\n");
  std::string error;
  // Both parses share error. If both fail, the message shown is that of the second.
  const auto a = structureDescription(automatic, error), p = structureDescription(placed, error);
  ASSERT_TRUE(a && p) << error;
  const EditorDescription da = buildEditorDescription(pack::toBag(*a)), dp = buildEditorDescription(pack::toBag(*p));
  // Places are given in pixels and stored in twips, 15 to the pixel: 100 becomes 1500, 40 becomes
  // 600 and a width of 60 becomes 900.
  EXPECT_EQ(dp.fields[1].left, u"1500");
  EXPECT_EQ(dp.fields[1].top, u"600");
  EXPECT_EQ(dp.fields[1].width, u"900");
  // The label keeps its place beside the field.
  EXPECT_EQ(pixels(dp.labels[1].left) - pixels(dp.fields[1].left), pixels(da.labels[1].left) - pixels(da.fields[1].left));
  // Comparing offsets and not places is what shows that the label moved along: had it stayed
  // behind, the difference would change by as much as the field moved.
  EXPECT_EQ(pixels(dp.labels[1].top) - pixels(dp.fields[1].top), pixels(da.labels[1].top) - pixels(da.fields[1].top));
}

// The demo's structure file stands for the same save as demo.spd: every
// field, toggle, checksum, the identity and the records read and write the
// same bytes the same way.
TEST(StructureDemo, ReadsAndWritesWhatTheExactDemoDoes) {
  std::string error;
  const auto structure = pack::loadDescriptionFile(SAVEPANE_DEMO_STRUCTURE, error);
  ASSERT_TRUE(structure) << error;
  const auto exact = pack::loadDescriptionFile(SAVEPANE_DEMO_DESCRIPTION, error);
  ASSERT_TRUE(exact) << error;
  const EditorDescription s = buildEditorDescription(pack::toBag(*structure));
  const EditorDescription x = buildEditorDescription(pack::toBag(*exact));
  // Compares values by their text, so the two files may hold the same value in different types. A
  // value without a text form reads as "?", which still shows up as a difference from a real one.
  const auto text = [](const RawValue& v) { return toUtf8(v.toText().value_or(u"?")); };
  // An empty code page counts as 65001, UTF-8, so a file that leaves it out equals one that spells
  // it out.
  const auto codePage = [](const std::u16string& c) { return c.empty() ? std::u16string(u"65001") : c; };
  // Slots are compared number by number, so the structure must list its fields in the order the
  // exact file numbers them. Places and sizes are not compared: the two windows may look different
  // as long as the save is treated the same.
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    SCOPED_TRACE("field " + std::to_string(n));
    const FieldSlot &a = s.fields[n], &b = x.fields[n];
    // Fatal, because once one slot is out of step the ones after it would most likely report
    // differences that say nothing new.
    ASSERT_EQ(a.present, b.present);
    if (!a.present) continue;
    EXPECT_EQ(text(a.address), text(b.address));
    EXPECT_EQ(text(a.recordFactor), text(b.recordFactor));
    EXPECT_EQ(a.widthType, b.widthType);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.textLength, b.textLength);
    // The code page matters only for text. On a numeric field the two files may differ in it
    // without failing.
    if (a.kind == u"text") { EXPECT_EQ(codePage(a.codePage), codePage(b.codePage)); }
    EXPECT_EQ(a.minimum, b.minimum);
    EXPECT_EQ(a.maximum, b.maximum);
    EXPECT_EQ(a.choices, b.choices);
    EXPECT_EQ(a.readOnly, b.readOnly);
  }
  for (int n = 1; n <= EditorDescription::kToggles; ++n) {
    SCOPED_TRACE("toggle " + std::to_string(n));
    const ToggleSlot &a = s.toggles[n], &b = x.toggles[n];
    ASSERT_EQ(a.present, b.present);
    if (!a.present) continue;
    EXPECT_EQ(a.caption, b.caption);
    EXPECT_EQ(text(a.address), text(b.address));
    EXPECT_EQ(text(a.widthType), text(b.widthType));
    EXPECT_EQ(text(a.tickedValue), text(b.tickedValue));
    EXPECT_EQ(a.bit, b.bit);
  }
  for (int n = 1; n <= EditorDescription::kChecksums; ++n) {
    const ChecksumSlot &a = s.checksums[n], &b = x.checksums[n];
    // Unused slots are compared as well, so their remaining values must agree too. The tie
    // compares all five members in a single check.
    EXPECT_EQ(std::tie(a.present, a.kind, a.from, a.to, a.address), std::tie(b.present, b.kind, b.from, b.to, b.address));
  }
  EXPECT_EQ(s.identity.magic, x.identity.magic);
  EXPECT_EQ(s.identity.magicAddress, x.identity.magicAddress);
  EXPECT_EQ(s.identity.size, x.identity.size);
  EXPECT_EQ(s.selector.itemCount, x.selector.itemCount);
  EXPECT_EQ(s.selector.stride, x.selector.stride);
  EXPECT_EQ(s.selector.items, x.selector.items);
  // Where the records' names are read from in the save: address, length and code page must all
  // agree, or the selector would show other names.
  EXPECT_EQ(std::tie(s.selector.nameAddress, s.selector.nameLength, s.selector.nameCodePage),
            std::tie(x.selector.nameAddress, x.selector.nameLength, x.selector.nameCodePage));
  EXPECT_EQ(s.window.caption, x.window.caption);
  EXPECT_EQ(s.window.filter, x.window.filter);

  // And it is far shorter: under a third of the exact form's lines.
  const auto lines = [](const std::string& t) { return std::count(t.begin(), t.end(), '\n'); };
  // Written as a product to stay clear of integer division: at 100 lines against 300 the check
  // fails, at 99 it passes.
  EXPECT_LT(3 * lines(demoStructure()), lines(readText(SAVEPANE_DEMO_DESCRIPTION)));
}

TEST(StructureDemo, BuildsAnEditorCheckFindsNothingIn) {
  TempDir dir;
  // The build needs a program to put the description behind. Passing this image with --program
  // makes the test independent of a real editor program.
  writeFile(dir / "program", programImage());
  const PackRun built = pack({"build", SAVEPANE_DEMO_STRUCTURE, "-o", (dir / "editor").string(), "--program",
                              (dir / "program").string()});
  // Fatal, since there is no editor to check when the build fails.
  ASSERT_EQ(built.status, 0) << built.err;
  const PackRun checked = pack({"check", (dir / "editor").string()});
  EXPECT_EQ(checked.status, 0) << checked.out;
  // The exit status alone could hide a change in the report, so the sentence is looked for too.
  EXPECT_NE(checked.out.find("no problems found"), std::string::npos) << checked.out;
#ifdef SAVEPANE_DEMO_SAVE_MAKER
  // On a real save: the identity matches and the stored checksum is the one declared.
  const auto save = dir / "demo.sav";
  // The maker writes a fresh save into the temporary directory. The single quotes keep a space in
  // either path from splitting it into two arguments for the shell.
  ASSERT_EQ(std::system(("'" + std::string(SAVEPANE_DEMO_SAVE_MAKER) + "' '" + save.string() + "'").c_str()), 0);
  const PackRun onSave = pack({"check", (dir / "editor").string(), "--save", save.string()});
  EXPECT_EQ(onSave.status, 0) << onSave.out;
  EXPECT_NE(onSave.out.find("file identity: the save file matches"), std::string::npos) << onSave.out;
  EXPECT_NE(onSave.out.find("stored crc32 matches"), std::string::npos) << onSave.out;
#endif
}

}  // namespace
}  // namespace savepane::test

namespace savepane::test {
namespace {

// What the structure form cannot say is refused, and nothing is written.
TEST(StructureDump, RefusesAnEditorWithAPicture) {
  // Writes the bag by hand with a height for picture 1 and one for button 1. The one entry for the
  // picture is enough for the dump to count it as present.
  PropertyBagContents bag;
  bag.write("Caption", RawValue::text(u"x"));
  // Twips again: 4800 by 3600 is a form of 320 by 240 px.
  bag.write("FormWidth", RawValue::single(4800));
  bag.write("FormHeight", RawValue::single(3600));
  bag.write("PicHeight1", RawValue::text(u"300"));
  bag.write("CommandHeight1", RawValue::text(u"375"));
  TempDir dir;
  // Appends the payload to the program directly. The build command isn't involved, so a failure
  // here belongs to the dump.
  writeFile(dir / "editor", appendPayload(programImage(), bag.encode()));
  const PackRun r = pack({"dump", (dir / "editor").string(), "--toml", "-o", (dir / "out.toml").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("picture 1 has no structure form"), std::string::npos) << r.err;
  // The refusal has to come before the output is opened, or an empty or half-written file would be
  // left behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "out.toml"));
}

// What Tab reaches, in order, each named by what it does in the save (slot
// numbers change when an editor is written as a structure and built back).
std::vector<std::string> tabSequence(const EditorDescription& d) {
  // Starts with the stops the description names. Everything it doesn't name follows in the default
  // order: fields, selector, toggles, buttons. With an empty tab order the result is the default
  // order alone.
  std::vector<TabStop> order = tabStops(d.window.tabOrder).stops;
  // Adds a stop only if it isn't in the list yet, so a control the tab order names keeps its
  // earlier place and appears once.
  const auto take = [&](TabStop s) {
    if (std::find(order.begin(), order.end(), s) == order.end()) order.push_back(s);
  };
  for (int n = 1; n <= EditorDescription::kFields; ++n) take({KeyFamily::Field, n});
  take({KeyFamily::Selector, 0});
  for (int n = 1; n <= EditorDescription::kToggles; ++n) take({KeyFamily::Toggle, n});
  for (int n = 1; n <= EditorDescription::kButtons; ++n) take({KeyFamily::Button, n});
  std::vector<std::string> out;
  // Stops of slots that aren't present are dropped here, after the ordering, so the loops above
  // can offer every number without checking it.
  for (const TabStop& s : order) switch (s.family) {
      case KeyFamily::Field:
        if (d.fields[s.number].present) out.push_back("field " + toUtf8(d.fields[s.number].address.toText().value_or(u"")));
        break;
      case KeyFamily::Toggle:
        if (d.toggles[s.number].present) out.push_back("toggle " + toUtf8(d.toggles[s.number].caption));
        break;
      case KeyFamily::Button:
        if (d.buttons[s.number].present) out.push_back("button " + toUtf8(d.buttons[s.number].caption));
        break;
      default:
        // The selector has no number to look up, there being just one, so it goes by its plain
        // name.
        if (d.selector.present) out.push_back("selector");
        break;
    }
  return out;
}

// Written as groups, the editor tabs as it did: the order of the file, and
// the exact form's default order.
TEST(StructureDump, KeepsTheTabOrder) {
  // A flag and a toggle stand between two fields, so the file's order is A, F, T, B. The default
  // order would put B ahead of F, which makes a lost tab order visible.
  const std::string flagsBetween = kHead + std::string(
      "[[group]]\nfields = [{ label = \"A\", at = 0, kind = \"u8\" }]\n"
      "flags = [{ label = \"F\", at = 9, bit = 0 }]\ntoggles = [{ label = \"T\", at = 10, value = 1 }]\n"
      "[[group]]\nfields = [{ label = \"B\", at = 1, kind = \"u8\" }]\n");
  // The selector belongs ahead of HP here, while the default order puts all fields first. It must
  // survive printing as well.
  const std::string recordsFirst = kHead + std::string(
      "[[group]]\nrecords = { label = \"Unit\", count = 2, at = 0x20, stride = 4 }\n"
      "fields = [{ label = \"HP\", at = 0, kind = \"u8\" }]\n"
      "[[group]]\nfields = [{ label = \"A\", at = 0, kind = \"u8\" }]\n"
      "toggles = [{ label = \"T\", at = 10, value = 1 }]\n");
  // The key goes in front of the header because a top-level key has to come before the first
  // table. The rest of the text is unchanged, so only the order differs from recordsFirst.
  const std::string fieldsFirst = "tab_order = \"fields first\"\n" + recordsFirst;
  for (const std::string& text : {flagsBetween, recordsFirst, fieldsFirst, demoStructure()}) {
    SCOPED_TRACE(text);
    std::string error;
    const auto built = structureDescription(text, error);
    ASSERT_TRUE(built) << error;
    const EditorDescription d = buildEditorDescription(pack::toBag(*built));
    // An empty tab order stands for the default, so only the text that asks for fields first may
    // leave it empty. The others must store theirs.
    EXPECT_EQ(d.window.tabOrder.empty(), text == fieldsFirst);
    const auto printed = pack::printStructure(*built, "");
    ASSERT_TRUE(std::holds_alternative<std::string>(printed));
    // Full circle: text to description, back to text, and to a description again. The printed text
    // has to be one the parser accepts.
    const auto again = structureDescription(std::get<std::string>(printed), error);
    ASSERT_TRUE(again) << error << "\n" << std::get<std::string>(printed);
    // Compares what the stops do and not the stored tab order strings, which name slot numbers.
    EXPECT_EQ(tabSequence(buildEditorDescription(pack::toBag(*again))), tabSequence(d)) << std::get<std::string>(printed);
  }
  // A field of the records ahead of the selector has no form in groups: the
  // file says so.
  std::string error;
  // Parsed anew, so the tab order can be changed without touching the texts above.
  auto built = structureDescription(recordsFirst, error);
  ASSERT_TRUE(built);
  // Replaces the stored order in place. The entry's name is matched in lower case, the way the
  // description holds it. Text1 is HP, the records' own field, now ahead of the selector that
  // chooses its record.
  for (BagEntry& e : built->entries)
    if (e.name == u"taborder") e.value = RawValue::text(u"Text1 Combo");
  const auto printed = pack::printStructure(*built, "");
  ASSERT_TRUE(std::holds_alternative<std::string>(printed));
  // Printing still succeeds: the part that can't be expressed is noted in the printed text and
  // doesn't make the dump fail.
  EXPECT_NE(std::get<std::string>(printed).find("Tab order has no form in groups"), std::string::npos);
}

TEST(StructureNew, WritesAStarterThatBuildsAndLeavesAnExistingFileAlone) {
  TempDir dir;
  writeFile(dir / "program", programImage());
  const auto file = (dir / "game.toml").string();
  // The starter must build as it is written, with no editing in between, which the build and check
  // below put to the test.
  ASSERT_EQ(pack({"new", file}).status, 0);
  const PackRun built = pack({"build", file, "-o", (dir / "editor").string(), "--program", (dir / "program").string()});
  ASSERT_EQ(built.status, 0) << built.err;
  const PackRun checked = pack({"check", (dir / "editor").string()});
  EXPECT_EQ(checked.status, 0) << checked.out;
  // Reads the description back from the finished editor, so this covers the payload behind the
  // program and not just the starter's text.
  const EditorDescription d = buildEditorDescription(pack::toBag(*pack::decodePayload(payloadBehind(dir / "editor"))));
  EXPECT_TRUE(d.fields[3].present && d.toggles[2].present);

  // Replaces the starter with content no starter would have, so an overwrite can't go unnoticed.
  writeText(file, "mine");
  EXPECT_EQ(pack({"new", file}).status, 1);
  EXPECT_EQ(readText(file), "mine");
  // Another extension gives status 2, apart from the 1 for a file that exists. No game.spd is
  // there, so the name alone causes the refusal.
  EXPECT_EQ(pack({"new", (dir / "game.spd").string()}).status, 2);
}

}  // namespace
}  // namespace savepane::test
