// A save file whose name holds characters that no ANSI code page has, one of
// them outside the BMP: chosen in the open dialog or given on the command
// line, it opens, its name shows in the title and the saved sign, the save
// reaches it, the backup lies beside it, and no journal is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/EditorActions.h"
#include "runtime/core/Convert.h"
#include "runtime/core/FileTable.h"
#include "runtime/core/PropertyBagContents.h"
#include "support/EditorHarness.h"
#include "support/TempDir.h"

namespace savepane {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

PropertyBagContents oneFieldBag() {
  PropertyBagContents bag;
  for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{
           {"Caption", "Cap"}, {"TextHeight1", "1"}, {"TextAddr1", "0"}, {"TextT1", "0"}})
    bag.write(std::string_view(k), RawValue::text(fromUtf8(v)));
  return bag;
}

TEST(FileNameTest, ANameBeyondTheCodePageAndTheBmpOpensAndSaves) {
  test::TempDir dir;
  // The file system's own name, made from UTF-8 on both platforms, and the
  // path as the dialog and the command line hand it to the editor.
  const fs::path save = dir.path() / fs::path(u8"存档-😀.sav");
  const fs::path backup = dir.path() / fs::path(u8"存档-😀.sav.bak");
  const fs::path journal = dir.path() / fs::path(u8"存档-😀.sav.journal");
  const NativePath path = NativePath::fromUtf16(save.u16string());

  for (const bool fromDialog : {true, false}) {
    SCOPED_TRACE(fromDialog ? "chosen in the dialog" : "given on the command line");
    test::writeFile(save, {11, 22});
    fs::remove(backup);
    test::Editor e(oneFieldBag());
    if (fromDialog) {
      e.window.answers.push_back(path);
      e.actions.open();
    } else {
      EXPECT_EQ(e.actions.openGiven(path), GivenFileOutcome::Opened);
    }
    EXPECT_TRUE(e.window.refusals.empty()) << (e.window.refusals.empty() ? "" : toUtf8(e.window.refusals[0].second));
    EXPECT_EQ(e.actions.saveFilePath(), path);
    EXPECT_EQ(e.window.text[1], u"11");

    e.type(1, u"33");
    EXPECT_EQ(e.actions.windowTitle(), u"Cap \u2014 存档-\U0001F600.sav *");
    EXPECT_TRUE(e.actions.save());
    EXPECT_TRUE(e.window.messages.empty()) << toUtf8(e.window.messages.front());
    EXPECT_EQ(test::readFile(save), (Bytes{33, 22}));
    EXPECT_EQ(test::readFile(backup), (Bytes{11, 22}));
    EXPECT_FALSE(fs::exists(journal));
    ASSERT_EQ(e.window.signs.size(), 1u);
    EXPECT_NE(e.window.signs[0].find(u"存档-\U0001F600.sav"), std::u16string::npos) << toUtf8(e.window.signs[0]);
    EXPECT_NE(e.window.signs[0].find(u"存档-\U0001F600.sav.bak"), std::u16string::npos) << toUtf8(e.window.signs[0]);
    EXPECT_EQ(e.actions.windowTitle(), u"Cap \u2014 存档-\U0001F600.sav");
    EXPECT_FALSE(files().isOpen(1));
  }
}

#ifndef _WIN32
// POSIX names are bytes: one that is no UTF-8 is opened, saved and backed
// up under its own bytes, and only shown with a replacement character.
TEST(FileNameTest, ANameThatIsNoUtf8KeepsItsBytes) {
  test::TempDir dir;
  const std::string name = "slot-\xFF\xFE.sav";
  const fs::path save = dir.path() / name;
  test::writeFile(save, {11, 22});
  test::Editor e(oneFieldBag());
  e.window.answers.push_back(test::nativeOf(save));
  e.actions.open();
  ASSERT_TRUE(e.window.refusals.empty()) << toUtf8(e.window.refusals[0].second);
  EXPECT_EQ(e.actions.windowTitle(), u"Cap \u2014 slot-\uFFFD\uFFFD.sav");
  e.type(1, u"33");
  EXPECT_TRUE(e.actions.save());
  EXPECT_EQ(test::readFile(save), (Bytes{33, 22}));
  EXPECT_EQ(test::readFile(dir.path() / (name + ".bak")), (Bytes{11, 22}));
  EXPECT_FALSE(fs::exists(dir.path() / (name + ".journal")));
}
#endif

}  // namespace
}  // namespace savepane
