// `startup_bench make empty|full|limit IMAGE` writes a finished-editor image
// with an empty or a full payload (60 labels, 10 buttons, 30 toggles, 40
// fields, 5 pictures, 5 frames, a selector of 100 items), or the full one
// with every button and frame at the largest size a payload may give (4096
// pixels a side), or the full one with a selector of 65,536 items;
// `startup_bench run IMAGE [--grab FILE]` runs the editor's start-up on it,
// shows the window and exits once it has been painted, printing the peak
// memory (and saving the first frame to FILE).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include "FirstPaint.h"
#include "PeakMemory.h"
#include "app/AppSetup.h"
#include "payload/PayloadWriter.h"
#include "runtime/ui/qt/QtAccess.h"
#include "runtime/core/PropertyBagContents.h"
#include "runtime/core/Convert.h"
#include "window/MainWindow.h"

using namespace savepane;

namespace {

void text(PropertyBagContents& bag, const std::string& key, const std::string& value) {
  bag.write(std::string_view(key), RawValue::text(fromUtf8(value)));
}

PropertyBagContents fullBag() {
  PropertyBagContents bag;
  text(bag, "Caption", "\xE6\x8A\x80\xE8\x83\xBD\xE4\xBF\xAE\xE6\x94\xB9");
  bag.write("FormWidth", RawValue::single(15000));
  bag.write("FormHeight", RawValue::single(12000));
  // The number goes at the end of the key: place("Label", 21, ...) writes LabelTop21, LabelLeft21,
  // LabelWidth21 and LabelHeight21.
  const auto place = [&](const std::string& family, int n, int top, int left, int w, int h) {
    const std::string s = std::to_string(n);
    text(bag, family + "Top" + s, std::to_string(top));
    text(bag, family + "Left" + s, std::to_string(left));
    text(bag, family + "Width" + s, std::to_string(w));
    text(bag, family + "Height" + s, std::to_string(h));
  };
  for (int n = 1; n <= 60; ++n) {
    text(bag, "LabelCaption" + std::to_string(n), "\xE6\x8A\x80\xE8\x83\xBD " + std::to_string(n));
    // Twenty labels to a column, rows 300 apart, columns 4800 apart: label 21 has (21 - 1) % 20 =
    // 0 and (21 - 1) / 20 = 1, so top 120 and left 4920. Label 60 sits at top 5820, left 9720.
    place("Label", n, 120 + (n - 1) % 20 * 300, 120 + (n - 1) / 20 * 4800, 1200, 255);
  }
  for (int n = 1; n <= 10; ++n) {
    text(bag, "CommandCaption" + std::to_string(n), n == 1 ? "&Open" : "&Save");
    text(bag, "CommandChooseType" + std::to_string(n), n == 1 ? "0" : "1");
    place("Command", n, 10800, 120 + (n - 1) * 1400, 1215, 375);
  }
  for (int n = 1; n <= 30; ++n) {
    text(bag, "CheckCaption" + std::to_string(n), "Toggle " + std::to_string(n));
    text(bag, "CheckV" + std::to_string(n), "99");
    text(bag, "CheckAddr" + std::to_string(n), "10");
    text(bag, "CheckT" + std::to_string(n), "0");
    // Ten toggles to a column, starting below the last label, which ends at 5820 + 255 = 6075.
    place("Check", n, 6300 + (n - 1) % 10 * 300, 120 + (n - 1) / 10 * 4800, 1500, 255);
  }
  for (int n = 1; n <= 40; ++n) {
    text(bag, "TextAddr" + std::to_string(n), "20");
    text(bag, "TextK" + std::to_string(n), "1");
    text(bag, "TextT" + std::to_string(n), "0");
    // Same rows as the labels, 180 to the right of the label's end (120 + 1200 = 1320, field at
    // 1500). The 40 fields fill two columns, so labels 41 to 60 have none beside them.
    place("Text", n, 120 + (n - 1) % 20 * 300, 1500 + (n - 1) / 20 * 4800, 900, 270);
  }
  QImage img(32, 32, QImage::Format_ARGB32);
  img.fill(Qt::darkCyan);
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  // The picture is encoded once, and each of the five entries gets its own copy of the bytes.
  for (int n = 1; n <= 5; ++n) {
    place("Pic", n, 9600, 9600 + (n - 1) * 600, 480, 480);
    bag.write(std::string_view("PicPicture" + std::to_string(n)),
              RawValue::picture(Picture{std::vector<std::uint8_t>(png.begin(), png.end())}));
    // Frames as authors use them: a border around a group of controls.
    const int frameTops[] = {60, 60, 60, 6240, 10680}, frameLefts[] = {60, 4860, 9660, 60, 60};
    const int frameWidths[] = {4680, 4680, 4680, 14400, 14400}, frameHeights[] = {6060, 6060, 6060, 3120, 600};
    // Frames 1 to 3 each enclose one label column, frame 4 the toggles (6240 to 9360) and frame 5
    // the buttons (10680 to 11280). The tables hold five entries, so the loop must not run past 5.
    place("Frame", n, frameTops[n - 1], frameLefts[n - 1], frameWidths[n - 1], frameHeights[n - 1]);
  }
  place("Combo", 0, 9600, 2400, 2415, 300);
  text(bag, "ComboTop", "9600");
  text(bag, "ComboLeft", "2400");
  text(bag, "ComboWidth", "2415");
  text(bag, "ComboU", "100");
  text(bag, "ComboT", "25");
  // Keys count from 0 and texts from 1: ComboItem0 is Member 1, ComboItem99 is Member 100.
  for (int i = 0; i < 100; ++i) text(bag, "ComboItem" + std::to_string(i), "Member " + std::to_string(i + 1));
  return bag;
}

// The full payload with its custom controls as large as sizes go.
PropertyBagContents limitBag() {
  PropertyBagContents bag = fullBag();
  // Sizes are stored at 15 units a pixel, so 4096 pixels become 61440. Only widths and heights are
  // written again; tops and lefts stay as fullBag set them.
  const std::string largest = std::to_string(4096 * 15);
  for (int n = 1; n <= 10; ++n) {
    text(bag, "CommandWidth" + std::to_string(n), largest);
    text(bag, "CommandHeight" + std::to_string(n), largest);
  }
  for (int n = 1; n <= 5; ++n) {
    text(bag, "FrameWidth" + std::to_string(n), largest);
    text(bag, "FrameHeight" + std::to_string(n), largest);
  }
  return bag;
}

// The full payload with a record selector of 65,536 items.
PropertyBagContents selectorBag() {
  PropertyBagContents bag = fullBag();
  constexpr int kItems = 65536;
  text(bag, "ComboU", std::to_string(kItems));
  for (int i = 100; i < kItems; ++i) text(bag, "ComboItem" + std::to_string(i), "Member " + std::to_string(i + 1));
  return bag;
}

int make(const char* kind, const char* out) {
  const PropertyBagContents bag = std::strcmp(kind, "full") == 0       ? fullBag()
                                  : std::strcmp(kind, "limit") == 0    ? limitBag()
                                  : std::strcmp(kind, "selector") == 0 ? selectorBag()
                                                                       : PropertyBagContents();
  const auto image = appendPayload(std::vector<std::uint8_t>(4096, 0x90), bag.encode());
  std::ofstream f(out, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  return f ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "make") == 0) return make(argv[2], argv[3]);
  const bool grab = argc == 5 && std::strcmp(argv[3], "--grab") == 0;
  if ((argc != 3 && !grab) || std::strcmp(argv[1], "run") != 0) {
    std::fprintf(stderr, "usage: startup_bench make empty|full|limit|selector IMAGE | run IMAGE [--grab FILE]\n");
    return 2;
  }
  const std::string image = argv[2];
  int qargc = 1;
  QApplication app(qargc, argv);
  setUpApplication(app);
  MainWindow window;
  window.load(image);
  window.centreOnScreen();
  QuitAfterFirstPaint quit(*qt::widget(window), grab ? QString::fromLocal8Bit(argv[4]) : QString());
  window.show();
  if (app.exec() != 0) return 1;
  return savepane::bench::reportPeak();
}
