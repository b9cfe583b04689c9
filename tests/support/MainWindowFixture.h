#pragma once
// The main window as the tests both backends run start it: a finished
// editor image with a payload behind it in a scratch folder, loaded and
// shown. Built on the interface alone.
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "payload/PayloadWriter.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"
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

  TempDir dir;
};

}  // namespace savepane::test
