// A field of named values, a read-only field and records named from the
// save, in the real window driven by keys: what each shows, and that a save
// writes exactly the value picked and nothing else.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QtTest/QTest>

#include "runtime/core/Convert.h"
#include "runtime/ui/qt/QtAccess.h"
#include "window/MainWindow.h"
#include "window/WindowFixture.h"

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

class NamedValuesWindowTest : public test::WindowTest {
 protected:
  std::filesystem::path save = dir / "game.sav";

  std::unique_ptr<MainWindow> startWithFile() {
    test::writeFile(save, kOriginal);
    auto w = start(namedLayout());
    EXPECT_EQ(w->openGiven(save.string()), GivenFileOutcome::Opened);
    return w;
  }
  static QComboBox& combo(ComboList* c) { return *qobject_cast<QComboBox*>(qt::widget(*c)); }
  static QString title(MainWindow& w) { return qt::widget(w)->windowTitle(); }
  static void saveByKey(MainWindow& w) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    (void)w;
  }
};

TEST_F(NamedValuesWindowTest, ANamePickedByKeyWritesItsNumberAndNothingElse) {
  auto w = startWithFile();
  ASSERT_NE(w->choiceList(1), nullptr);
  EXPECT_EQ(w->field(1), nullptr) << "a field of named values has no edit box";
  QComboBox& list = combo(w->choiceList(1));
  EXPECT_EQ(list.currentText(), "Mage");
  EXPECT_EQ(QApplication::focusWidget(), &list) << "the list takes the first field's place in the Tab order";
  test::saveShot(*w, "named-values");

  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(list.currentText(), "Thief");
  EXPECT_EQ(title(*w), QString::fromUtf8("Cap \u2014 game.sav *"));
  // Typing a name's first letters picks it.
  QTest::keyClicks(&list, "Ra");
  EXPECT_EQ(list.currentText(), "Ranger");
  saveByKey(*w);
  Bytes expected = kOriginal;
  expected[0] = 3;
  EXPECT_EQ(test::readFile(save), expected);
  EXPECT_EQ(title(*w), QString::fromUtf8("Cap \u2014 game.sav"));

  // Picking the name the file holds again is no edit.
  QTest::keyClick(&list, Qt::Key_Up);
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(title(*w), QString::fromUtf8("Cap \u2014 game.sav"));
}

TEST_F(NamedValuesWindowTest, AValueWithoutANameShowsItsNumberAndSurvivesASave) {
  auto w = startWithFile();
  QComboBox& list = combo(w->choiceList(1));
  QComboBox& records = combo(w->selector());
  records.setFocus(Qt::TabFocusReason);
  QTest::keyClick(&records, Qt::Key_Down);
  EXPECT_EQ(list.currentText(), "7 (no name)") << "the list follows the record selector";
  EXPECT_EQ(list.count(), 5);
  EXPECT_EQ(w->fieldText(1), u"7");
  // A save of the other fields leaves the unnamed value as it was.
  QLineEdit& name = *qobject_cast<QLineEdit*>(qt::widget(*w->field(3)));
  name.setFocus(Qt::TabFocusReason);
  QTest::keyClick(&name, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(&name, "Cy");
  saveByKey(*w);
  Bytes expected = kOriginal;
  expected[5] = 'C', expected[6] = 'y', expected[7] = 0;
  EXPECT_EQ(test::readFile(save), expected);

  // Back on a named record, the item of the unnamed value goes.
  QTest::keyClick(&records, Qt::Key_Up);
  EXPECT_EQ(list.currentText(), "Mage");
  EXPECT_EQ(list.count(), 4);
}

TEST_F(NamedValuesWindowTest, AListWhoseReadFailedSelectsNoneAndIsMarked) {
  auto w = startWithFile();
  EXPECT_EQ(combo(w->choiceList(4)).currentIndex(), -1);
  EXPECT_EQ(combo(w->choiceList(4)).count(), 2);
  EXPECT_TRUE(w->choiceList(4)->mark().has_value());
  EXPECT_FALSE(combo(w->choiceList(4)).toolTip().isEmpty());
  EXPECT_FALSE(w->choiceList(1)->mark().has_value());
  // Nothing read is nothing to save: the others still save.
  QTest::keyClick(&combo(w->choiceList(1)), Qt::Key_Up);
  saveByKey(*w);
  Bytes expected = kOriginal;
  expected[0] = 0;
  EXPECT_EQ(test::readFile(save), expected);
}

TEST_F(NamedValuesWindowTest, AReadOnlyFieldIsShownAndNeverWritten) {
  auto w = startWithFile();
  QLineEdit& time = *qobject_cast<QLineEdit*>(qt::widget(*w->field(2)));
  EXPECT_TRUE(time.isReadOnly());
  EXPECT_EQ(time.text(), "4660");
  time.setFocus(Qt::TabFocusReason);
  QTest::keyClick(&time, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(&time, "99");
  EXPECT_EQ(time.text(), "4660");
  EXPECT_EQ(time.selectedText(), "4660") << "selectable, so it can be copied";
  QTest::keyClick(&combo(w->choiceList(1)), Qt::Key_Down);
  saveByKey(*w);
  Bytes expected = kOriginal;
  expected[0] = 2;
  EXPECT_EQ(test::readFile(save), expected);
}

TEST_F(NamedValuesWindowTest, TheRecordListShowsNamesFromTheSaveAndARenameAfterTheSave) {
  auto w = startWithFile();
  QComboBox& records = combo(w->selector());
  ASSERT_EQ(records.count(), 3);
  EXPECT_EQ(records.itemText(0), "Ann");
  EXPECT_EQ(records.itemText(1), "Bob");
  EXPECT_EQ(records.itemText(2), "Record 2") << "an empty name shows the fixed item";
  EXPECT_EQ(records.currentIndex(), 0);

  QLineEdit& name = *qobject_cast<QLineEdit*>(qt::widget(*w->field(3)));
  name.setFocus(Qt::TabFocusReason);
  QTest::keyClick(&name, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(&name, "Eve");
  EXPECT_EQ(records.itemText(0), "Ann") << "named from the save, not from what is typed";
  saveByKey(*w);
  EXPECT_EQ(records.itemText(0), "Eve");
  EXPECT_EQ(records.currentIndex(), 0);
  EXPECT_EQ(records.currentText(), "Eve");
  EXPECT_EQ(test::readFile(save)[1], 'E');
}

}  // namespace
}  // namespace savepane
