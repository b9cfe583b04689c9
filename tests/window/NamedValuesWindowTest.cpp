// A field of named values, a read-only field and records named from the
// save, in the real window driven by keys: what each shows, and that a save
// writes exactly the value picked and nothing else. Run by the Qt suite and
// by the Windows suite under wine.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/core/Convert.h"
#include "support/MainWindowFixture.h"
#include "support/WindowHands.h"
#include "window/MainWindow.h"

namespace savepane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Three records of 4 bytes: a class byte at 0 and a 3-byte name at 1. A
// play-time word at 0xC, shown read-only. The selector names the records
// from their name bytes; field 3 is the name, so a save can rename one.
// Field 4, a list of names too, lies past the end of the file.
PropertyBagContents namedLayout() {
  PropertyBagContents bag;
  const auto text = [&](const std::string& key, const std::string& value) {
    bag.write(std::string_view(key), RawValue::text(fromUtf8(value)));
  };
  text("Caption", "Cap");
  bag.write("FormWidth", RawValue::single(6000.0f));
  bag.write("FormHeight", RawValue::single(4000.0f));
  for (const auto& [n, top, addr, k, t] : {std::tuple{"1", "240", "0", "1", "0"}, {"2", "660", "C", "0", "1"},
                                           {"3", "1080", "1", "1", "0"}, {"4", "1500", "40", "0", "0"}}) {
    const std::string s = n;
    text("TextTop" + s, top);
    text("TextLeft" + s, "1920");
    text("TextWidth" + s, "1455");
    text("TextHeight" + s, "270");
    text("TextAddr" + s, addr);
    text("TextK" + s, k);
    text("TextT" + s, t);
  }
  text("TextChoices1", "0=Warrior|1=Mage|2=Thief|0x03=Ranger");
  text("TextReadOnly2", "1");
  text("TextChoices4", "0=Off|1=On");
  text("TextKind3", "text");
  text("TextLen3", "3");
  text("ComboTop", "1920");
  text("ComboLeft", "1920");
  text("ComboWidth", "1455");
  text("ComboT", "4");
  text("ComboU", "3");
  for (int i = 0; i < 3; ++i) text("ComboItem" + std::to_string(i), "Record " + std::to_string(i));
  text("ComboNameAddr", "1");
  text("ComboNameLen", "3");
  text("CommandCaption1", "&Save");
  text("CommandTop1", "2400");
  text("CommandLeft1", "1920");
  text("CommandWidth1", "1215");
  text("CommandHeight1", "375");
  text("CommandChooseType1", "1");
  return bag;
}

// Record 0: Mage "Ann"; record 1: class 7, which has no name, "Bob";
// record 2: Thief with an empty name. Play time 0x1234.
const Bytes kOriginal{1, 'A', 'n', 'n', 7, 'B', 'o', 'b', 2, 0, 0, 0, 0x34, 0x12};

using test::Key;
using test::pressKey;
using test::typeKeys;

std::u16string currentText(const ComboList& c) { return c.currentIndex() < 0 ? u"" : c.itemText(c.currentIndex()); }

class NamedValuesWindowTest : public test::MainWindowFixture {
 protected:
  std::filesystem::path save = dir / "game.sav";

  std::unique_ptr<MainWindow> startWithFile() {
    test::writeFile(save, kOriginal);
    auto w = start(namedLayout());
    EXPECT_TRUE(test::activate(*w));
    EXPECT_EQ(w->openGiven(test::nativeOf(save)), GivenFileOutcome::Opened);
    return w;
  }
  static void saveByKey() { test::pressKeyInFocus(Key::S, test::Held::Ctrl); }
};

TEST_F(NamedValuesWindowTest, ANamePickedByKeyWritesItsNumberAndNothingElse) {
  auto w = startWithFile();
  ASSERT_NE(w->choiceList(1), nullptr);
  EXPECT_EQ(w->field(1), nullptr) << "a field of named values has no edit box";
  ComboList& list = *w->choiceList(1);
  EXPECT_EQ(currentText(list), u"Mage");
  EXPECT_TRUE(list.hasFocus()) << "the list takes the first field's place in the Tab order";
  test::saveShot(*w, "named-values");

  pressKey(list, Key::Down);
  EXPECT_EQ(currentText(list), u"Thief");
  EXPECT_EQ(w->caption(), u"Cap \u2014 game.sav *");
  // Typing a name's first letters picks it.
  typeKeys(list, u"Ra");
  EXPECT_EQ(currentText(list), u"Ranger");
  saveByKey();
  Bytes expected = kOriginal;
  expected[0] = 3;
  EXPECT_EQ(test::readFile(save), expected);
  EXPECT_EQ(w->caption(), u"Cap \u2014 game.sav");

  // Picking the name the file holds again is no edit.
  pressKey(list, Key::Up);
  pressKey(list, Key::Down);
  EXPECT_EQ(w->caption(), u"Cap \u2014 game.sav");
}

TEST_F(NamedValuesWindowTest, AValueWithoutANameShowsItsNumberAndSurvivesASave) {
  auto w = startWithFile();
  ComboList& list = *w->choiceList(1);
  ComboList& records = *w->selector();
  records.setFocus();
  pressKey(records, Key::Down);
  EXPECT_EQ(currentText(list), u"7 (no name)") << "the list follows the record selector";
  EXPECT_EQ(list.count(), 5);
  EXPECT_EQ(w->fieldText(1), u"7");
  // A save of the other fields leaves the unnamed value as it was.
  EditBox& name = *w->field(3);
  name.setFocus();
  pressKey(name, Key::A, test::Held::Ctrl);
  typeKeys(name, u"Cy");
  saveByKey();
  Bytes expected = kOriginal;
  expected[5] = 'C', expected[6] = 'y', expected[7] = 0;
  EXPECT_EQ(test::readFile(save), expected);

  // Back on a named record, the item of the unnamed value goes.
  pressKey(records, Key::Up);
  EXPECT_EQ(currentText(list), u"Mage");
  EXPECT_EQ(list.count(), 4);
}

TEST_F(NamedValuesWindowTest, AListWhoseReadFailedSelectsNoneAndIsMarked) {
  auto w = startWithFile();
  EXPECT_EQ(w->choiceList(4)->currentIndex(), -1);
  EXPECT_EQ(w->choiceList(4)->count(), 2);
  EXPECT_TRUE(w->choiceList(4)->mark().has_value());
  EXPECT_FALSE(w->choiceList(4)->toolTip().empty());
  EXPECT_FALSE(w->choiceList(1)->mark().has_value());
  // Nothing read is nothing to save: the others still save.
  pressKey(*w->choiceList(1), Key::Up);
  saveByKey();
  Bytes expected = kOriginal;
  expected[0] = 0;
  EXPECT_EQ(test::readFile(save), expected);
}

TEST_F(NamedValuesWindowTest, AReadOnlyFieldIsShownAndNeverWritten) {
  auto w = startWithFile();
  EditBox& time = *w->field(2);
  EXPECT_TRUE(time.isReadOnly());
  EXPECT_EQ(time.text(), u"4660");
  time.setFocus();
  pressKey(time, Key::A, test::Held::Ctrl);
  typeKeys(time, u"99");
  EXPECT_EQ(time.text(), u"4660");
  EXPECT_EQ(test::selectedText(time), u"4660") << "selectable, so it can be copied";
  pressKey(*w->choiceList(1), Key::Down);
  saveByKey();
  Bytes expected = kOriginal;
  expected[0] = 2;
  EXPECT_EQ(test::readFile(save), expected);
}

TEST_F(NamedValuesWindowTest, TheRecordListShowsNamesFromTheSaveAndARenameAfterTheSave) {
  auto w = startWithFile();
  ComboList& records = *w->selector();
  ASSERT_EQ(records.count(), 3);
  EXPECT_EQ(records.itemText(0), u"Ann");
  EXPECT_EQ(records.itemText(1), u"Bob");
  EXPECT_EQ(records.itemText(2), u"Record 2") << "an empty name shows the fixed item";
  EXPECT_EQ(records.currentIndex(), 0);

  EditBox& name = *w->field(3);
  name.setFocus();
  pressKey(name, Key::A, test::Held::Ctrl);
  typeKeys(name, u"Eve");
  EXPECT_EQ(records.itemText(0), u"Ann") << "named from the save, not from what is typed";
  saveByKey();
  EXPECT_EQ(records.itemText(0), u"Eve");
  EXPECT_EQ(records.currentIndex(), 0);
  EXPECT_EQ(currentText(records), u"Eve");
  EXPECT_EQ(test::readFile(save)[1], 'E');
}

}  // namespace
}  // namespace savepane
