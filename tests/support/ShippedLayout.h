#pragma once
// A bag shaped like the editors people actually ship: a CJK caption, the
// window size as singles, an empty icon, 20 labels, an OPEN and a SAVE
// button, 25 one-byte record-relative fields and a 19-item record selector
// with stride 25. Built with the project's own writer.
#include <cstdio>
#include <string>

#include "runtime/core/PropertyBagContents.h"
#include "runtime/core/Convert.h"

namespace savepane::test {

inline std::u16string u(const std::string& ascii) { return fromUtf8(ascii); }

inline PropertyBagContents shippedLayoutBag() {
  PropertyBagContents bag;
  const auto text = [&](const std::string& key, const std::string& value) {
    bag.write(std::string_view(key), RawValue::text(fromUtf8(value)));
  };
  text("Caption", "\xE6\x8A\x80\xE8\x83\xBD\xE4\xBF\xAE\xE6\x94\xB9");  // 技能修改
  bag.write("FormIco", RawValue::picture(Picture{}));
  bag.write("FormWidth", RawValue::single(10140.0f));
  bag.write("FormHeight", RawValue::single(9510.0f));
  text("GL", "Save files|*.sav|All files|*.*");
  for (int n = 1; n <= 20; ++n) {
    const std::string s = std::to_string(n);
    text("LabelCaption" + s, "Skill " + s);
    text("LabelTop" + s, std::to_string(240 + (n - 1) % 10 * 420));
    text("LabelLeft" + s, std::to_string(n <= 10 ? 360 : 5160));
    text("LabelWidth" + s, "1455");
    text("LabelHeight" + s, "255");
    text("LabelLink" + s, "");
  }
  const char* captions[] = {"OPEN", "SAVE"};
  for (int n = 1; n <= 2; ++n) {
    const std::string s = std::to_string(n);
    text("CommandCaption" + s, captions[n - 1]);
    text("CommandTop" + s, "7800");
    text("CommandLeft" + s, std::to_string(n == 1 ? 2400 : 6000));
    text("CommandWidth" + s, "1215");
    text("CommandHeight" + s, "375");
    text("CommandChooseType" + s, std::to_string(n - 1));
  }
  char hex[16];
  for (int n = 1; n <= 25; ++n) {
    const std::string s = std::to_string(n);
    text("TextTop" + s, std::to_string(240 + (n - 1) % 13 * 420));
    text("TextLeft" + s, std::to_string(n <= 13 ? 1920 : 6720));
    text("TextWidth" + s, "975");
    text("TextHeight" + s, "270");
    std::snprintf(hex, sizeof hex, "%X", 0x6C2AC + (n - 1));
    text("TextAddr" + s, hex);
    text("TextK" + s, "1");
    text("TextT" + s, "0");
  }
  text("ComboTop", "6720");
  text("ComboLeft", "2400");
  text("ComboWidth", "2415");
  text("ComboU", "19");
  text("ComboT", "25");
  for (int i = 0; i < 19; ++i) {
    std::u16string item = u("Member " + std::to_string(i + 1));
    item.append(7, u'\0');  // items carry trailing NULs
    bag.write(std::string_view("ComboItem" + std::to_string(i)), RawValue::text(item));
  }
  return bag;
}

// The same layout as an authoring program that writes plain numbers stores
// it: sizes as doubles, places as longs and integers, width types, K and
// ChooseType as bytes, the item count as a long and the stride as a double,
// with a date and a byte array that nothing reads.
inline PropertyBagContents shippedLayoutWithNumbers() {
  const PropertyBagContents texts = shippedLayoutBag();
  PropertyBagContents bag;
  const auto keyIs = [](const std::u16string& name, std::u16string_view family) {
    return name.rfind(family, 0) == 0 && name.size() > family.size() &&
           name.find_first_not_of(u"0123456789", family.size()) == std::u16string::npos;
  };
  for (const BagEntry& e : texts.entries()) {
    BagEntry n = e;
    const std::u16string& k = e.name;
    const auto number = e.value.toNumber();
    if (k == u"formwidth" || k == u"formheight") {
      n.value = RawValue::real(*number);
    } else if (e.value.textValue() && number) {
      bool place = false;
      for (const char16_t* f : {u"labeltop", u"labelleft", u"commandtop", u"commandleft"})
        place = place || keyIs(k, f);
      bool smallPlace = keyIs(k, u"texttop") || keyIs(k, u"textleft") || k == u"combotop" || k == u"comboleft";
      bool size = false;
      for (const char16_t* f : {u"labelwidth", u"labelheight", u"commandwidth", u"commandheight", u"textwidth",
                                u"textheight"})
        size = size || keyIs(k, f);
      if (place) n.value = RawValue::int32(static_cast<std::int32_t>(*number));
      else if (smallPlace) n.value = RawValue::int16(static_cast<std::int16_t>(*number));
      else if (size || k == u"combowidth") n.value = RawValue::real(*number);
      else if (keyIs(k, u"textt") || keyIs(k, u"textk") || keyIs(k, u"commandchoosetype"))
        n.value = RawValue::byte(static_cast<std::uint8_t>(*number));
      else if (k == u"combou") n.value = RawValue::int32(static_cast<std::int32_t>(*number));
      else if (k == u"combot") n.value = RawValue::real(*number);
    }
    bag.append(std::move(n));
  }
  bag.write("Built", RawValue::date(DateValue{45992.5}));
  bag.write("Signature", RawValue::bytes({0xDE, 0xAD, 0xBE, 0xEF, 0x01}));
  return bag;
}

}  // namespace savepane::test
