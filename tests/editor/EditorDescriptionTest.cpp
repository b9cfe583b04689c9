/*
 * Builds descriptions from bags of named values and checks what comes out: the window settings,
 * numbered slots for each control family, and the record selector. A listener can follow the build
 * and is handed each piece once its keys are read, so the tests check both the returned
 * description and the order of those calls. A slot counts as present when its height reads as a
 * nonempty text, and the selector hangs on its width in the same way. The remaining tests cover
 * how values of other kinds turn into texts or numbers, and what a value of an unsuitable kind
 * falls back to.
 */
#include "editor/EditorDescription.h"

#include <gtest/gtest.h>

#include <tuple>

#include <string>
#include <utility>
#include <vector>

#include "runtime/core/PropertyBagContents.h"
#include "support/ShippedLayout.h"

namespace savepane {
namespace {

using test::u;

// Every value goes in as a text, so a test that needs a number, picture or font writes that key
// itself afterwards.
PropertyBagContents textBag(const std::vector<std::pair<std::string, std::string>>& entries) {
  PropertyBagContents bag;
  for (const auto& [k, v] : entries) bag.write(std::string_view(k), RawValue::text(u(v)));
  return bag;
}

// Pins the slot counts and a few values of the sample layout. Each loop runs to the family's full
// capacity, so a slot that wrongly appears fails just as one that is lost.
TEST(EditorDescription, ShippedLayout) {
  const EditorDescription d = buildEditorDescription(test::shippedLayoutBag());

  EXPECT_EQ(d.window.caption, u"\u6280\u80FD\u4FEE\u6539");
  EXPECT_EQ(d.window.formWidth, 10140.0f);
  EXPECT_EQ(d.window.formHeight, 9510.0f);
  EXPECT_TRUE(d.window.icon.data.empty());
  EXPECT_EQ(d.window.filter, u"Save files|*.sav|All files|*.*");

  // Slots are numbered from 1 up to and including the constant, so index kLabels must be valid and
  // index 0 is a spare element.
  for (int n = 1; n <= EditorDescription::kLabels; ++n) EXPECT_EQ(d.labels[n].present, n <= 20) << n;
  EXPECT_EQ(d.labels[11].left, u"5160");
  EXPECT_EQ(d.labels[1].caption, u"Skill 1");
  for (int n = 1; n <= EditorDescription::kButtons; ++n) EXPECT_EQ(d.buttons[n].present, n <= 2) << n;
  EXPECT_EQ(d.buttons[1].chooseType.equalsNumber(0), true);
  EXPECT_EQ(d.buttons[2].chooseType.equalsNumber(1), true);
  EXPECT_EQ(d.buttons[2].caption, u"SAVE");
  for (int n = 1; n <= EditorDescription::kToggles; ++n) EXPECT_FALSE(d.toggles[n].present) << n;
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    // An assertion rather than an expectation: if field 25 were absent, the test ends here and
    // does not reach the dereference of its address below.
    ASSERT_EQ(d.fields[n].present, n <= 25) << n;
    if (n > 25) continue;
    EXPECT_EQ(d.fields[n].widthType, u"0");
    EXPECT_EQ(d.fields[n].recordFactor.equalsNumber(1), true);
  }
  EXPECT_EQ(*d.fields[25].address.textValue(), u"6C2C4");
  for (int n = 1; n <= EditorDescription::kPictures; ++n) EXPECT_FALSE(d.pictures[n].present);
  for (int n = 1; n <= EditorDescription::kFrames; ++n) EXPECT_FALSE(d.frames[n].present);
  // Number 0 belongs to no real control, so element 0 of each array stays absent even when the
  // rest of the family is filled.
  for (const auto& s : {d.labels[0].present, d.buttons[0].present, d.fields[0].present}) EXPECT_FALSE(s);

  ASSERT_TRUE(d.selector.present);
  EXPECT_EQ(d.selector.itemCount, u"19");
  EXPECT_EQ(d.selector.stride, u"25");
  // Items are indexed from 0, so nineteen of them end at index 18; the size is asserted first
  // because that element is read below.
  ASSERT_EQ(d.selector.items.size(), 19u);
  std::u16string last = u"Member 19";
  // "Member 19" has 9 characters and the 7 NULs bring it to 16. They are appended by count because
  // a literal with embedded NULs would be cut at the first one when it becomes a string.
  last.append(7, u'\0');
  EXPECT_EQ(d.selector.items[18], last);  // trailing NULs belong to the text
}

// Records what the listener is handed, in order.
struct Recorder : DescriptionListener {
  // One entry per call, such as "window" or "label2", so a whole run can be compared with a single
  // expected list.
  std::vector<std::string> events;
  void windowRead(const WindowSettings&) override { events.push_back("window"); }
  void labelRead(int n, const LabelSlot& s) override { add("label", n, s.present); }
  void buttonRead(int n, const ButtonSlot& s) override { add("button", n, s.present); }
  void toggleRead(int n, const ToggleSlot& s) override { add("toggle", n, s.present); }
  void fieldRead(int n, const FieldSlot& s) override { add("field", n, s.present); }
  void pictureRead(int n, const PictureSlot& s) override { add("picture", n, s.present); }
  void frameRead(int n, const FrameSlot& s) override { add("frame", n, s.present); }
  // The selector is reported whether or not it exists, unlike a numbered slot, so both outcomes
  // get an entry of their own.
  void selectorRead(const RecordSelector& s) override { events.push_back(s.present ? "selector" : "no selector"); }
  // Absent slots should not be handed over at all. If one is, label 2 is recorded as
  // "label2(absent!)" and the comparison with the expected list fails with a readable reason.
  void add(const char* family, int n, bool present) {
    events.push_back(std::string(family) + std::to_string(n) + (present ? "" : "(absent!)"));
  }
};

// The order is by family first (window, labels, buttons, toggles, fields, pictures, frames,
// selector) and by number within a family, so label 2 comes before label 60 although it is stored
// after it.
TEST(EditorDescription, ListenerGetsEachPresentSlotInReadingOrderWithItsKeysRead) {
  // Entries stored in a scrambled order: reading order must not follow storage order.
  PropertyBagContents bag = textBag({{"FrameHeight2", "10"}, {"PicHeight1", "10"}, {"TextHeight3", "10"},
                                     {"TextT3", "1"}, {"CheckHeight30", "10"}, {"CheckV30", "7"},
                                     {"CommandHeight10", "10"}, {"LabelHeight60", "10"}, {"LabelLink60", "x"},
                                     {"LabelHeight2", "10"}, {"ComboWidth", "100"}, {"ComboU", "2"}});
  bag.write("PicPicture1", RawValue::picture(Picture{{1, 2, 3}}));

  // Each slot must be complete when handed over: the window builds its control then.
  struct Checking : Recorder {
    // Each override calls the recorder first, so the event list stays complete while the slot's
    // content is checked during the call itself.
    void labelRead(int n, const LabelSlot& s) override {
      Recorder::labelRead(n, s);
      // Label 2 is handed over too, but it has no link, so the check is limited to label 60.
      if (n == 60) {
        EXPECT_EQ(s.link, u"x");
      }
    }
    void toggleRead(int n, const ToggleSlot& s) override {
      Recorder::toggleRead(n, s);
      EXPECT_EQ(s.tickedValue.equalsNumber(7), true);
    }
    void fieldRead(int n, const FieldSlot& s) override {
      Recorder::fieldRead(n, s);
      EXPECT_EQ(s.widthType, u"1");
    }
    void pictureRead(int n, const PictureSlot& s) override {
      Recorder::pictureRead(n, s);
      EXPECT_EQ(s.picture.data.size(), 3u);
    }
    void selectorRead(const RecordSelector& s) override {
      Recorder::selectorRead(s);
      // ComboU alone decides the size: "2" gives two items although the bag holds no ComboItem
      // key.
      EXPECT_EQ(s.items.size(), 2u);
    }
  } listener;
  const EditorDescription d = buildEditorDescription(bag, listener);

  const std::vector<std::string> expected = {"window",  "label2",   "label60", "button10", "toggle30",
                                             "field3",  "picture1", "frame2",  "selector"};
  EXPECT_EQ(listener.events, expected);
  // The description returned at the end holds the same slots the listener was given along the way.
  EXPECT_TRUE(d.frames[2].present);
}

// With nothing stored, the window comes first and the selector still closes the sequence, so a
// listener can take the selector call as the end of reading.
TEST(EditorDescription, ListenerHearsTheEndOfAnEmptyStore) {
  Recorder listener;
  const EditorDescription d = buildEditorDescription(PropertyBagContents(), listener);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"window", "no selector"}));
  EXPECT_EQ(d.window.caption, u"");
  EXPECT_EQ(d.window.formWidth, 0.0f);
  EXPECT_TRUE(d.selector.items.empty());
}

TEST(EditorDescription, PresenceFollowsTheHeightTextOnly) {
  PropertyBagContents bag = textBag({
      {"LabelHeight1", "0"},                                   // zero is present
      {"LabelLink21", "http://example.invalid"},               // no height: absent
      {"TextAddr26", ""}, {"TextT26", ""}, {"TextK26", ""},    // no height: absent
      {"TextHeight27", ""}, {"TextAddr27", "10"},              // empty height: absent
      {"TextHeight2", "270"},                                  // present with nothing else
      {"LabelHeight61", "255"}, {"TextHeight41", "270"},       // beyond the families' ends
      {"CommandHeight11", "375"}, {"CommandHeight0", "375"},   // number 0 is the template
  });
  // The single 255.0 becomes the text "255" and the double 495.0 becomes "495", without a decimal
  // part.
  bag.write("CheckHeight1", RawValue::single(255.0f));        // a number reads as its text
  bag.write("PicHeight1", RawValue::picture(Picture{}));      // no number: present, like a text that is none
  bag.write("FrameHeight1", RawValue::real(495.0));           // a double as its number text
  Recorder listener;
  const EditorDescription d = buildEditorDescription(bag, listener);

  EXPECT_TRUE(d.labels[1].present);
  EXPECT_FALSE(d.labels[21].present);
  EXPECT_EQ(d.labels[21].link, u"");  // the remaining keys of an absent slot are not read
  EXPECT_FALSE(d.fields[26].present);
  EXPECT_FALSE(d.fields[27].present);
  ASSERT_TRUE(d.fields[2].present);
  // A key that is not stored leaves the raw address empty, while the width type, which is kept as
  // a text, becomes an empty text.
  EXPECT_TRUE(d.fields[2].address.isEmpty());
  EXPECT_EQ(d.fields[2].widthType, u"");
  EXPECT_TRUE(d.toggles[1].present);
  EXPECT_EQ(d.toggles[1].height, u"255");
  EXPECT_TRUE(d.pictures[1].present);
  EXPECT_EQ(d.pictures[1].height, u"Picture");
  EXPECT_EQ(d.frames[1].height, u"495");
  EXPECT_FALSE(d.buttons[0].present);
  // Labels 21 and 61, fields 26, 27 and 41, and buttons 0 and 11 leave no trace in the events,
  // although keys for them are stored.
  EXPECT_EQ(listener.events, (std::vector<std::string>{"window", "label1", "toggle1", "field2", "picture1", "frame1",
                                                       "no selector"}));
}

// Every numeric kind reads as the number a text gives, wherever a number is read.
TEST(EditorDescription, NumbersOfAnyKindReadAsTheirTexts) {
  const EditorDescription texts = buildEditorDescription(test::shippedLayoutBag());
  const EditorDescription numbers = buildEditorDescription(test::shippedLayoutWithNumbers());
  EXPECT_EQ(numbers.window.formWidth, 10140.0f);
  EXPECT_EQ(numbers.window.formHeight, texts.window.formHeight);
  for (int n = 1; n <= EditorDescription::kLabels; ++n) {
    const LabelSlot &a = texts.labels[n], &b = numbers.labels[n];
    // Tying the members compares all five in one expectation without copying the texts.
    EXPECT_EQ(std::tie(a.present, a.top, a.left, a.width, a.height), std::tie(b.present, b.top, b.left, b.width, b.height));
  }
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    const FieldSlot &a = texts.fields[n], &b = numbers.fields[n];
    EXPECT_EQ(std::tie(a.present, a.top, a.left, a.width, a.height, a.widthType),
              std::tie(b.present, b.top, b.left, b.width, b.height, b.widthType));
    // The factor is kept as a raw value whose kind may differ between the two bags, so the test
    // compares what it means as a number.
    EXPECT_EQ(b.recordFactor.equalsNumber(1), a.recordFactor.equalsNumber(1));
  }
  EXPECT_EQ(numbers.buttons[2].chooseType.equalsNumber(1), true);
  EXPECT_EQ(std::tie(numbers.selector.top, numbers.selector.width, numbers.selector.itemCount, numbers.selector.stride),
            std::tie(texts.selector.top, texts.selector.width, texts.selector.itemCount, texts.selector.stride));
  EXPECT_EQ(numbers.selector.items, texts.selector.items);

  // Each numeric kind as a height and a stride: the same number as its text.
  const RawValue kinds[] = {RawValue::int16(270), RawValue::int32(270), RawValue::single(270), RawValue::real(270),
                            RawValue::currency(Currency{2700000}), RawValue::decimal(*DecimalValue::fromText("270.0")),
                            RawValue::byte(255), RawValue::boolean(true), RawValue::date(DateValue{270})};
  for (const RawValue& v : kinds) {
    PropertyBagContents bag;
    bag.write("TextHeight1", v);
    // Without a width the selector would be absent and its stride would not be read.
    bag.write("ComboWidth", RawValue::text(u"100"));
    bag.write("ComboT", v);
    const EditorDescription d = buildEditorDescription(bag);
    ASSERT_TRUE(d.fields[1].present);
    // Both sides are compared as numbers, so the exact spelling of the text does not matter here.
    EXPECT_EQ(textToNumber(std::u16string_view(d.fields[1].height)), v.toNumber());
    EXPECT_EQ(textToNumber(std::u16string_view(d.selector.stride)), v.toNumber());
  }
}

// The index of the last item is ComboU minus 1, rounded with halves going to the even number, and
// the count is one more than that. "2.5" gives 1.5, then 2, then three items. A text that is no
// number gives none, and a huge count stops at kMaxItems.
TEST(EditorDescription, ItemCountFromComboU) {
  struct Case {
    const char* U;
    std::size_t items;
  };
  const Case cases[] = {{"1", 1}, {"0", 0}, {"-3", 0}, {"", 0}, {"many", 0}, {" 3 ", 3},
                        {"1.5", 1},   // last item 0.5 rounds to 0
                        {"2.5", 3},   // last item 1.5 rounds to 2
                        {"1e12", static_cast<std::size_t>(RecordSelector::kMaxItems)}};
  for (const Case& c : cases) {
    // ComboItem1 is left out on purpose, so a list of three has a gap in the middle.
    PropertyBagContents bag = textBag({{"ComboWidth", "2415"}, {"ComboU", c.U}, {"ComboItem0", "first"},
                                       {"ComboItem2", "third"}});
    const EditorDescription d = buildEditorDescription(bag);
    // Asserted, because the checks below index into the list.
    ASSERT_EQ(d.selector.items.size(), c.items) << c.U;
    if (c.items >= 3) {
      EXPECT_EQ(d.selector.items[2], u"third");
    }
    if (c.items >= 2) {
      EXPECT_EQ(d.selector.items[1], u"");  // a missing item is an empty text
    }
  }
  // Without a width there is no selector and its items are not read.
  const EditorDescription none = buildEditorDescription(textBag({{"ComboU", "3"}, {"ComboItem0", "a"}}));
  EXPECT_FALSE(none.selector.present);
  EXPECT_TRUE(none.selector.items.empty());
}

// One unsuitable value must not spoil its neighbours: the caption becomes empty and the width 0,
// while the height " 480 " is still read as 480 despite its spaces.
TEST(EditorDescription, KeysOfTheWrongTypeFallBackOneByOne) {
  PropertyBagContents bag;
  const RawValue pic = RawValue::picture(Picture{{9}});
  bag.write("Caption", pic);
  bag.write("FormIco", RawValue::text(u"not a picture"));
  bag.write("FormWidth", RawValue::text(u"wide"));
  bag.write("FormHeight", RawValue::text(u" 480 "));
  bag.write("LabelHeight1", RawValue::text(u"255"));
  bag.write("LabelCaption1", pic);
  bag.write("LabelTop1", RawValue::int32(120));
  bag.write("LabelLink1", RawValue::font(PersistedFont{}));
  bag.write("PicHeight1", RawValue::text(u"100"));
  bag.write("PicPicture1", RawValue::text(u"picture.bmp"));
  bag.write("ComboWidth", pic);
  const EditorDescription d = buildEditorDescription(bag);

  EXPECT_EQ(d.window.caption, u"");
  EXPECT_TRUE(d.window.icon.data.empty());
  EXPECT_EQ(d.window.formWidth, 0.0f);
  EXPECT_EQ(d.window.formHeight, 480.0f);
  ASSERT_TRUE(d.labels[1].present);
  EXPECT_EQ(d.labels[1].caption, u"");
  // A number where a text is expected is not a wrong type: the int32 120 reads as "120".
  EXPECT_EQ(d.labels[1].top, u"120");
  EXPECT_EQ(d.labels[1].link, u"");
  ASSERT_TRUE(d.pictures[1].present);
  EXPECT_TRUE(d.pictures[1].picture.data.empty());
  // A width that is no number still shows the selector; only the width is
  // not applied.
  EXPECT_TRUE(d.selector.present);
  EXPECT_EQ(d.selector.width, u"Picture");

  // A number that no single can hold fails like a text that is no number.
  bag.write("FormWidth", RawValue::text(u"-1e39"));
  // A single reaches about 3.4e38 in either direction, so -1e39 is out of range and the width
  // falls back to 0.
  EXPECT_EQ(buildEditorDescription(bag).window.formWidth, 0.0f);
}

}  // namespace
}  // namespace savepane
