#pragma once
// The small window the keyboard and edit tests drive, on both backends,
// and the save file it opens.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/core/Convert.h"
#include "runtime/core/PropertyBagContents.h"

namespace savepane::test {

// Field 1: a record-relative byte at 0 (stride 4, three records). Field 2:
// a fixed byte at 10. A toggle, the record selector, OPEN and SAVE.
inline PropertyBagContents smallLayout() {
  PropertyBagContents bag;
  const auto text = [&](const std::string& key, const std::string& value) {
    bag.write(std::string_view(key), RawValue::text(fromUtf8(value)));
  };
  text("Caption", "Cap");
  bag.write("FormWidth", RawValue::single(6000.0f));
  bag.write("FormHeight", RawValue::single(4000.0f));
  text("GL", "Save files|*.sav");
  for (const auto& [n, top, addr, k] : {std::tuple{"1", "240", "0", "1"}, {"2", "660", "A", "0"}}) {
    const std::string s = n;
    text("TextTop" + s, top);
    text("TextLeft" + s, "1920");
    text("TextWidth" + s, "975");
    text("TextHeight" + s, "270");
    text("TextAddr" + s, addr);
    text("TextK" + s, k);
    text("TextT" + s, "0");
  }
  text("CheckCaption1", "&Max");
  text("CheckTop1", "1080");
  text("CheckLeft1", "1920");
  text("CheckWidth1", "1200");
  text("CheckHeight1", "255");
  text("CheckAddr1", "B");
  text("CheckV1", "7");
  text("ComboTop", "1500");
  text("ComboLeft", "1920");
  text("ComboWidth", "1455");
  text("ComboT", "4");
  text("ComboU", "3");
  for (int i = 0; i < 3; ++i) text("ComboItem" + std::to_string(i), "Record " + std::to_string(i));
  const char* captions[] = {"&Open", "&Save"};
  for (int n = 1; n <= 2; ++n) {
    const std::string s = std::to_string(n);
    text("CommandCaption" + s, captions[n - 1]);
    text("CommandTop" + s, "2100");
    text("CommandLeft" + s, n == 1 ? "1920" : "3300");
    text("CommandWidth" + s, "1215");
    text("CommandHeight" + s, "375");
    text("CommandChooseType" + s, std::to_string(n - 1));
  }
  return bag;
}

// Record 0 of field 1 is 11, record 1 is 21, record 2 is 31; field 2 is 50.
inline const std::vector<std::uint8_t> kOriginal{11, 0, 0, 0, 21, 0, 0, 0, 31, 0, 50, 60};

}  // namespace savepane::test
