#pragma once
// The main window as the tests both backends run start it: a finished
// editor image with a payload behind it in a scratch folder, loaded and
// shown; typing into its fields. Built on the interface alone.
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "payload/PayloadWriter.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"
#include "support/WindowHands.h"
#include "window/MainWindow.h"

namespace savepane::test {

class MainWindowFixture : public ::testing::Test {
 protected:
  std::unique_ptr<MainWindow> start(const PropertyBagContents& bag) {
    const auto image = dir / "editor";
    writeFile(image, appendPayload(std::vector<std::uint8_t>(256, 0x90), bag.encode()));
    auto w = std::make_unique<MainWindow>();
    EXPECT_EQ(w->load(image), MainWindow::PayloadStatus::Attached);
    w->show();
    EXPECT_TRUE(waitFor([&] { return w->isVisible(); }));
    return w;
  }

  // Types into field n as a person does: click into it, select all, type.
  static void typeIntoField(MainWindow& w, int n, const std::u16string& text) {
    clickAtCentre(*w.field(n));
    pressKey(*w.field(n), Key::A, Held::Ctrl);
    typeKeys(*w.field(n), text);
  }

  TempDir dir;
};

}  // namespace savepane::test
