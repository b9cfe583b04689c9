// Named values, read-only fields and records named from the save, through
// the real actions over a real save file.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editor/EditorActions.h"
#include "editor/EditorDescription.h"
#include "editor/FieldChoices.h"
#include "editor/RecordNames.h"
#include "runtime/core/Convert.h"
#include "runtime/core/FileTable.h"
#include "runtime/core/PropertyBagContents.h"
#include "support/TempDir.h"
#include "tests/editor/PlainWindow.h"
#include "support/EditorHarness.h"

namespace savepane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::Keys;

using test::bagOf;

// The names a window received, kept as the record selector would show them.
struct NamingWindow : test::PlainWindow {
  using PlainWindow::PlainWindow;
  void setRecordNames(const std::vector<std::u16string>& n) override {
    names = n;
    ++namings;
  }
  std::vector<std::u16string> names;
  int namings = 0;
};

using Editor = test::BasicEditor<NamingWindow>;
using test::patterned;

class NamedValuesTest : public ::testing::Test {
 protected:
  // Runs once the test body has ended, also when an ASSERT cut it short, so a test that stops
  // halfway is still checked for an open file.
  void TearDown() override { EXPECT_FALSE(files().isOpen(1)) << "an action left the save file open"; }
  test::TempDir dir;
  // Stays below dir: members are initialized in the order they are declared, and this path is
  // built from dir.
  std::filesystem::path save = dir / "game.sav";
};

FieldSlot choiceField(std::u16string widthType, std::u16string kind, std::u16string choices) {
  FieldSlot f;
  f.present = true;
  f.widthType = std::move(widthType);
  f.kind = std::move(kind);
  f.choices = std::move(choices);
  return f;
}

TEST(FieldChoices, ValuesBecomeTheTextsTheirFieldShowsAndFaultsAreNamed) {
  struct Case {
    std::u16string widthType, kind, choices;
    std::vector<std::u16string> valueTexts;
    std::vector<ChoiceProblem> faults;
  };
  // Each rejected piece adds one fault, in the order of the text, and the pieces after it are
  // still read: 256=Big|-1=Less|5=Ok gives two faults and keeps 5. A value given twice keeps its
  // first entry (0x1f is 31 again, so one 1F remains), while a name given twice is reported but
  // both values stay.
  const std::vector<Case> cases = {
      {u"0", u"", u"0=Warrior|1=Mage|0x07=Ranger", {u"0", u"1", u"7"}, {}},
      // Blanks around, an empty piece and a trailing bar are nothing.
      {u"0", u"", u" 2 = Thief || 3=Bard |", {u"2", u"3"}, {}},
      {u"0", u"", u"256=Big|-1=Less|5=Ok", {u"5"}, {ChoiceProblem::OutsideKind, ChoiceProblem::OutsideKind}},
      {u"1", u"", u"-1=None|0x7FFF=Max", {u"-1", u"32767"}, {}},
      {u"", u"hex8", u"31=Low|0x1f=Same", {u"1F"}, {ChoiceProblem::ValueTwice}},
      {u"", u"u16be", u"65535=All|65536=Over", {u"65535"}, {ChoiceProblem::OutsideKind}},
      {u"0", u"", u"1=Mage|2=Mage", {u"1", u"2"}, {ChoiceProblem::NameTwice}},
      {u"0", u"", u"Mage|x=Mage|1=|1.5=Half", {}, {ChoiceProblem::Malformed, ChoiceProblem::NotANumber,
                                                  ChoiceProblem::Malformed, ChoiceProblem::NotANumber}},
      {u"", u"text", u"1=One", {}, {ChoiceProblem::NoNumbers}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toUtf8(c.choices));
    FieldSlot f = choiceField(c.widthType, c.kind, c.choices);
    f.textLength = u"4";
    std::vector<ChoiceFault> faults;
    const auto items = fieldChoices(f, &faults);
    std::vector<std::u16string> texts;
    for (const ChoiceItem& i : items) texts.push_back(i.valueText);
    EXPECT_EQ(texts, c.valueTexts);
    std::vector<ChoiceProblem> problems;
    for (const ChoiceFault& fault : faults) problems.push_back(fault.problem);
    EXPECT_EQ(problems, c.faults);
  }
}

TEST(FieldChoices, AValueWithoutANameIsListedAsItsNumberAndStandsForIt) {
  const auto items = fieldChoices(choiceField(u"0", u"", u"0=Warrior|1=Mage"));
  // selected is a position in the list, not the value; the two agree here only because the values
  // are 0 and 1.
  const ChoiceView named = choiceView(items, u"1");
  EXPECT_EQ(named.items, (std::vector<std::u16string>{u"Warrior", u"Mage"}));
  EXPECT_EQ(named.selected, 1);
  EXPECT_EQ(choiceText(items, named, 0), u"0");

  // A value outside the list is added as one more item behind the named ones. Position 2 is then
  // past the end of items, so choiceText has to give back the 7 itself, without the words shown
  // beside it.
  const ChoiceView unnamed = choiceView(items, u"7");
  ASSERT_EQ(unnamed.items.size(), 3u);
  EXPECT_EQ(unnamed.items[2], u"7 (no name)");
  EXPECT_EQ(unnamed.selected, 2);
  EXPECT_EQ(choiceText(items, unnamed, 2), u"7");
  EXPECT_EQ(choiceText(items, unnamed, 1), u"1");

  // Nothing read: nothing selected, and no item for it.
  const ChoiceView none = choiceView(items, u"");
  EXPECT_EQ(none.items.size(), 2u);
  EXPECT_EQ(none.selected, -1);
  EXPECT_EQ(choiceText(items, none, -1), u"");
}

TEST_F(NamedValuesTest, AReadOnlyFieldIsShownButNeverWrittenNorEdited) {
  const Bytes original = patterned(64);
  test::writeFile(save, original);
  // Addresses are hex: field 1 takes the four bytes from 0x10, field 2 the byte at 0x20, both
  // inside the 64-byte file.
  Editor e(bagOf({{"TextHeight1", "270"}, {"TextAddr1", "10"}, {"TextT1", "2"}, {"TextReadOnly1", "1"},
                  {"TextHeight2", "270"}, {"TextAddr2", "20"}, {"TextT2", "0"}}));
  e.open(save);
  EXPECT_FALSE(e.window.text[1].empty());
  // 12345 fits four bytes, so only the read-only key can keep it out of the file and out of
  // hasEdits.
  e.window.text[1] = u"12345";
  e.actions.fieldTyped(1);
  EXPECT_FALSE(e.actions.fieldEdited(1));
  EXPECT_FALSE(e.actions.hasEdits());
  EXPECT_EQ(e.window.marks[1].kind, FieldMarkKind::None);
  e.window.text[2] = u"99";
  ASSERT_TRUE(e.actions.save());
  Bytes expected = original;
  expected[0x20] = 99;
  EXPECT_EQ(test::readFile(save), expected);
}

// Records 0x20 bytes apart, each with a 6-byte name at 0x04 in the record.
constexpr std::size_t kStride = 0x20, kNameAt = 0x44;

Keys namedRecords(std::string codePage = "") {
  // The stride is decimal and the address hex: 32 is kStride (0x20), 44 is kNameAt (0x44). Item 2
  // is empty, so that record has no fixed text to fall back on.
  Keys k = {{"ComboWidth", "2000"}, {"ComboU", "4"}, {"ComboT", "32"}, {"ComboItem0", "First"},
            {"ComboItem1", "Second"}, {"ComboItem2", ""}, {"ComboItem3", "Fourth"},
            {"ComboNameAddr", "44"}, {"ComboNameLen", "6"},
            // The name as a record field, so that a save can rename a record.
            {"TextHeight1", "270"}, {"TextAddr1", "44"}, {"TextKind1", "text"}, {"TextLen1", "6"}, {"TextK1", "1"}};
  // Both keys get the same code page, since the naming and field 1 read the same six bytes.
  if (!codePage.empty()) {
    k.push_back({"ComboNameCodepage", codePage});
    k.push_back({"TextCodepage1", codePage});
  }
  return k;
}

void putName(Bytes& file, int record, const Bytes& name) {
  // All six bytes are cleared first, or the file's pattern would remain behind a shorter name. A
  // name may hold at most six bytes, and records count from 0: record 3 has its name at 0x44 + 3 *
  // 0x20 = 0xA4.
  std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(kNameAt + record * kStride), 6, 0);
  std::copy(name.begin(), name.end(), file.begin() + static_cast<std::ptrdiff_t>(kNameAt + record * kStride));
}

TEST_F(NamedValuesTest, RecordsAreNamedFromTheSaveAtOpenAndAfterEverySave) {
  Bytes file = patterned(0x40 + 4 * kStride);
  putName(file, 0, {'A', 'r', 'n', 'e'});
  putName(file, 1, {});                        // empty: the fixed text
  putName(file, 2, {' ', ' '});                // blank, and no fixed text: "Unit 3"
  putName(file, 3, {0xFF, 0xFE, 'x'});         // no UTF-8: the fixed text
  test::writeFile(save, file);
  Editor e(bagOf(namedRecords()));
  e.open(save);
  EXPECT_EQ(e.window.names, (std::vector<std::u16string>{u"Arne", u"Second", u"Unit 3", u"Fourth"}));

  // The record switch runs inside this call and moves field 1 to 0x44 + 0x20 = 0x64, so the new
  // name is set after it.
  e.window.selectRecord(1);
  e.window.text[1] = u"Bo";
  ASSERT_TRUE(e.actions.save());
  EXPECT_EQ(e.window.names[1], u"Bo");
  EXPECT_EQ(e.window.names[0], u"Arne");
}

TEST_F(NamedValuesTest, NamesInACodePageAndNamesThatCannotBeRead) {
  Bytes file = patterned(0x40 + 3 * kStride);  // record 3's name lies past the end
  putName(file, 0, {0xD5, 0xC5, 0xC8, 0xFD});  // 张三 in code page 936
  test::writeFile(save, file);
  Editor e(bagOf(namedRecords("936")));
  e.open(save);
  // Records 1 and 2 hold patterned bytes and no name was put there, so just the count and records
  // 0 and 3 are checked.
  ASSERT_EQ(e.window.names.size(), 4u);
  EXPECT_EQ(e.window.names[0], u"\u5F20\u4E09");
  EXPECT_EQ(e.window.names[3], u"Fourth");
}

TEST(RecordNames, UnusableNameKeysNameNothing) {
  struct Case {
    std::u16string address, length, codePage, stride;
    bool usable;
  };
  // The first row is usable and each later row changes one part of it, so a refusal can be laid to
  // that part.
  const std::vector<Case> cases = {
      {u"10", u"8", u"", u"32", true},  {u"", u"8", u"", u"32", false},     {u"1G", u"8", u"", u"32", false},
      {u"10", u"", u"", u"32", false},  {u"10", u"0", u"", u"32", false},   {u"10", u"8", u"437", u"32", false},
      {u"10", u"8", u"", u"", false},   {u"10", u"8", u"", u"2.5", false},
  };
  for (const Case& c : cases) {
    RecordSelector s;
    s.present = true;
    s.nameAddress = c.address;
    s.nameLength = c.length;
    s.nameCodePage = c.codePage;
    s.stride = c.stride;
    SCOPED_TRACE(toUtf8(c.address + u"/" + c.length + u"/" + c.codePage + u"/" + c.stride));
    EXPECT_EQ(RecordNames::of(s).has_value(), c.usable);
    // Without an address no naming was asked for, so there is nothing to explain; the other
    // unusable rows must give a reason.
    EXPECT_EQ(RecordNames::why(s).empty(), c.usable || c.address.empty());
  }
}

}  // namespace
}  // namespace savepane
