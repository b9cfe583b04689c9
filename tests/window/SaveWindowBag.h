#pragma once
// The window the save tests drive, on both backends: two fields and the
// buttons that open and save.
#include <string>

#include "runtime/core/Convert.h"
#include "runtime/core/PropertyBagContents.h"

namespace savepane::test {

// An OPEN and a SAVE button, "Gold" labelling a 4-byte field at 0x10 and
// "Level" a one-byte field at 0x20.
inline PropertyBagContents bag(const char* goldAddress = "10") {
  PropertyBagContents b;
  const auto text = [&](const std::string& k, const std::string& v) { b.write(std::string_view(k), RawValue::text(fromUtf8(v))); };
  for (int n = 1; n <= 2; ++n) {
    const std::string s = std::to_string(n);
    text("CommandCaption" + s, n == 1 ? "OPEN" : "SAVE");
    text("CommandTop" + s, "1500");
    text("CommandLeft" + s, n == 1 ? "240" : "1800");
    text("CommandWidth" + s, "1215");
    text("CommandHeight" + s, "375");
    text("CommandChooseType" + s, std::to_string(n - 1));
  }
  const char* labels[] = {"Gold", "Level"};
  const char* addresses[] = {goldAddress, "20"};
  const char* types[] = {"2", "0"};
  for (int n = 1; n <= 2; ++n) {
    const std::string s = std::to_string(n), top = std::to_string(240 + (n - 1) * 480);
    text("LabelCaption" + s, labels[n - 1]);
    text("LabelTop" + s, top);
    text("LabelLeft" + s, "240");
    text("LabelWidth" + s, "900");
    text("LabelHeight" + s, "255");
    text("TextTop" + s, top);
    text("TextLeft" + s, "1200");
    text("TextWidth" + s, "1500");
    text("TextHeight" + s, "300");
    text("TextAddr" + s, addresses[n - 1]);
    text("TextT" + s, types[n - 1]);
  }
  text("Caption", "Editor");
  b.write("FormWidth", RawValue::single(4500.0f));
  b.write("FormHeight", RawValue::single(3300.0f));
  return b;
}

}  // namespace savepane::test
