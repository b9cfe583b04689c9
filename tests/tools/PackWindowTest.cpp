// The tool's results as the window sees them: preview draws the window an
// editor will show without a display, and a ported editor opens into its
// payload's window.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QtTest/QTest>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/AppSetup.h"
#include "controls/flat_button/FlatButton.h"
#include "payload/PayloadWriter.h"
#include "support/ShippedLayout.h"
#include "runtime/ui/qt/QtAccess.h"
#include "support/TempDir.h"
#include "window/MainWindow.h"

namespace savepane::test {
namespace {

// The tool's exit status, or -1 if the shell didn't exit normally. The command goes through a
// shell, so callers put single quotes around paths inside args.
int tool(const std::string& args) {
  const int raw = std::system(("'" + std::string(SAVEPANE_PACK_EXE) + "' " + args + " >/dev/null 2>&1").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// DISPLAY unset: the tool must not need one. Its standard error goes to
// errors when given.
int preview(const std::string& source, const std::filesystem::path& png, const std::string& extra = "",
            const std::filesystem::path& errors = "/dev/null") {
  // extra is pasted in unquoted because it can hold several arguments; callers quote the paths in
  // it.
  const std::string cmd = "env -u DISPLAY '" + std::string(SAVEPANE_PACK_EXE) + "' preview '" + source + "' -o '" +
                          png.string() + "' " + extra + " >/dev/null 2>'" + errors.string() + "'";
  const int raw = std::system(cmd.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// QRect's bottom() and right() are the last row and column inside it, hence the <= in both loops.
// Lightness runs from 0 to 255, and below 100 counts as dark. The rectangle must lie within the
// image.
bool hasDarkPixel(const QImage& image, const QRect& r) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (QColor(image.pixel(x, y)).lightness() < 100) return true;
  return false;
}

TEST(Preview, RendersTheWindowOfADescription) {
  TempDir dir;
  ASSERT_EQ(preview(SAVEPANE_DEMO_DESCRIPTION, dir / "demo.png"), 0);
  const QImage demo(QString::fromStdString((dir / "demo.png").string()));
  ASSERT_FALSE(demo.isNull());
  // 9840 x 6900 twips is 656 x 460 pixels at 15 twips a pixel, frame included.
  EXPECT_NEAR(demo.width(), 656, 12);
  EXPECT_NEAR(demo.height(), 460, 30);
  // "Gold" at 480, 870 twips, and the OPEN button at 2400, 5820.
  EXPECT_TRUE(hasDarkPixel(demo, QRect(32, 58, 40, 17)));
  EXPECT_TRUE(hasDarkPixel(demo, QRect(160, 388, 81, 25)));
  // Nothing where the description puts nothing: below the toggles, and
  // inside the empty gold field.
  EXPECT_FALSE(hasDarkPixel(demo, QRect(40, 305, 200, 25)));
  EXPECT_FALSE(hasDarkPixel(demo, QRect(150, 60, 120, 12)));

  std::ofstream(dir / "small.spd") << "FormWidth single 3000\nFormHeight single 1500\n"
                                      "LabelCaption1 text \"Hi\"\nLabelHeight1 text \"255\"\n";
  ASSERT_EQ(preview((dir / "small.spd").string(), dir / "small.png"), 0);
  const QImage small(QString::fromStdString((dir / "small.png").string()));
  EXPECT_NEAR(small.width(), 200, 12);
  EXPECT_NEAR(small.height(), 100, 30);
  EXPECT_TRUE(hasDarkPixel(small, QRect(0, 0, 40, 17)));
}

TEST(Preview, ShowsASaveFileOpenAndRefusesAnotherGames) {
  TempDir dir;
  const auto save = dir / "demo.sav";
  // A separate program makes the save that fits the demo description.
  ASSERT_EQ(std::system(("'" + std::string(SAVEPANE_DEMO_SAVE_MAKER) + "' '" + save.string() + "'").c_str()), 0);
  ASSERT_EQ(preview(SAVEPANE_DEMO_DESCRIPTION, dir / "open.png", "--save '" + save.string() + "'", dir / "err.txt"), 0);
  // Qt says nothing of its own (fonts, platform plugins) on the way.
  EXPECT_EQ(fileText(dir / "err.txt"), "");
  const QImage open(QString::fromStdString((dir / "open.png").string()));
  ASSERT_FALSE(open.isNull());
  EXPECT_TRUE(hasDarkPixel(open, QRect(150, 60, 120, 12)));  // the gold, 48213

  // 1024 zero bytes stand for another game's file: readable, but refused by this editor's check.
  std::vector<std::uint8_t> other(1024, 0);
  test::writeFile(dir / "other.sav", other);
  EXPECT_EQ(preview(SAVEPANE_DEMO_DESCRIPTION, dir / "other.png", "--save '" + (dir / "other.sav").string() + "'",
                    dir / "err.txt"),
            1);
  EXPECT_NE(fileText(dir / "err.txt").find("This is not a save file for this editor"), std::string::npos)
      << fileText(dir / "err.txt");
  // The refusal must come before any picture is written, as exit status 1 alone wouldn't show.
  EXPECT_FALSE(std::filesystem::exists(dir / "other.png"));
}

TEST(Preview, RefusesABrokenDescriptionAndWritesNothing) {
  TempDir dir;
  // The text value's closing quote is missing, so the description can't be parsed.
  std::ofstream(dir / "bad.spd") << "Caption text \"open\n";
  EXPECT_EQ(preview((dir / "bad.spd").string(), dir / "bad.png"), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.png"));
}

// dump --toml: the structure file it writes builds a window that looks the
// same as the editor's, pixel for pixel, with a save file open too.
TEST(DumpToml, BuildsBackToTheSameWindow) {
  for (const char* description : {SAVEPANE_DEMO_DESCRIPTION, SAVEPANE_SHIPPED_DESCRIPTION}) {
    SCOPED_TRACE(description);
    TempDir dir;
    const std::string program = std::string(" --program '") + SAVEPANE_PROGRAM_EXE + "'";
    ASSERT_EQ(tool("build '" + std::string(description) + "' -o '" + (dir / "editor").string() + "'" + program), 0);
    ASSERT_EQ(tool("dump '" + (dir / "editor").string() + "' --toml -o '" + (dir / "editor.toml").string() + "'"), 0);
    ASSERT_EQ(tool("build '" + (dir / "editor.toml").string() + "' -o '" + (dir / "again").string() + "'" + program), 0);
    ASSERT_EQ(preview((dir / "editor").string(), dir / "editor.png"), 0);
    ASSERT_EQ(preview((dir / "again").string(), dir / "again.png"), 0);
    const QImage before(QString::fromStdString((dir / "editor.png").string()));
    const QImage after(QString::fromStdString((dir / "again.png").string()));
    ASSERT_FALSE(before.isNull());
    EXPECT_TRUE(before == after);
  }
}

// Tab as a person presses it, from the control that has the focus first.
std::vector<QWidget*> tabWalk(MainWindow& w, std::size_t stops) {
  w.show();
  qt::widget(w)->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(qt::widget(w)));
  std::vector<QWidget*> seen{QApplication::focusWidget()};
  while (seen.size() < stops + 1) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    seen.push_back(QApplication::focusWidget());
  }
  return seen;
}

// The demo's structure: Hero's fields and flags, Party's selector and
// fields, then the buttons; and round again. dump --toml keeps the order.
TEST(StructureTabOrder, TabRunsInTheOrderTheFileIsWritten) {
  TempDir dir;
  const std::string program = std::string(" --program '") + SAVEPANE_PROGRAM_EXE + "'";
  ASSERT_EQ(tool("build '" + std::string(SAVEPANE_DEMO_STRUCTURE) + "' -o '" + (dir / "editor").string() + "'" + program), 0);
  ASSERT_EQ(tool("dump '" + (dir / "editor").string() + "' --toml -o '" + (dir / "editor.toml").string() + "'"), 0);
  ASSERT_EQ(tool("build '" + (dir / "editor.toml").string() + "' -o '" + (dir / "again").string() + "'" + program), 0);
  for (const char* editor : {"editor", "again"}) {
    SCOPED_TRACE(editor);
    MainWindow w;
    ASSERT_EQ(w.load(dir / editor), MainWindow::PayloadStatus::Attached);
    std::vector<QWidget*> expected;
    for (int n = 1; n <= 6; ++n) expected.push_back(qt::widget(*w.field(n)));
    for (int n = 1; n <= 3; ++n) expected.push_back(qt::widget(*w.toggle(n)));
    expected.push_back(qt::widget(*w.selector()));
    for (int n = 7; n <= 16; ++n) expected.push_back(qt::widget(*w.field(n)));
    expected.push_back(qt::widget(*w.choiceList(17)));  // the class: a list of names
    expected.push_back(qt::widget(*w.button(1)));
    expected.push_back(qt::widget(*w.button(2)));
    expected.push_back(qt::widget(*w.field(1)));
    EXPECT_EQ(tabWalk(w, expected.size() - 1), expected);
    w.hide();
  }
}

// The exact form without a TabOrder keeps the order stored editors had.
TEST(StructureTabOrder, AnEditorWithoutTheKeyTabsFieldsSelectorTogglesButtons) {
  TempDir dir;
  ASSERT_EQ(tool("build '" + std::string(SAVEPANE_DEMO_DESCRIPTION) + "' -o '" + (dir / "editor").string() +
                 "' --program '" + SAVEPANE_PROGRAM_EXE + "'"),
            0);
  MainWindow w;
  ASSERT_EQ(w.load(dir / "editor"), MainWindow::PayloadStatus::Attached);
  ASSERT_TRUE(w.description().window.tabOrder.empty());
  std::vector<QWidget*> expected;
  for (int n = 1; n <= EditorDescription::kFields; ++n)
    if (w.field(n)) expected.push_back(qt::widget(*w.field(n)));
    else if (w.choiceList(n)) expected.push_back(qt::widget(*w.choiceList(n)));
  expected.push_back(qt::widget(*w.selector()));
  for (int n = 1; n <= EditorDescription::kToggles; ++n)
    if (w.toggle(n)) expected.push_back(qt::widget(*w.toggle(n)));
  for (int n = 1; n <= EditorDescription::kButtons; ++n)
    if (w.button(n)) expected.push_back(qt::widget(*w.button(n)));
  ASSERT_GT(expected.size(), 10u);
  EXPECT_EQ(tabWalk(w, expected.size() - 1), expected);
  w.hide();
}

TEST(Port, PortedEditorOpensIntoItsPayloadsWindow) {
  TempDir dir;
  // An MZ start and zeros are enough for the source, since port takes the payload from it and the
  // program from --program.
  std::vector<std::uint8_t> windowsImage(57344, 0);
  windowsImage[0] = 'M';
  windowsImage[1] = 'Z';
  writeFile(dir / "editor.exe", appendPayload(windowsImage, shippedLayoutBag().encode()));
  // Fatal, because the window below loads the file this command writes.
  ASSERT_EQ(tool("port '" + (dir / "editor.exe").string() + "' -o '" + (dir / "editor").string() + "' --program '" +
                 SAVEPANE_PROGRAM_EXE + "'"),
            0);
  MainWindow window;
  window.load(dir / "editor");
  EXPECT_EQ(qt::widget(window)->windowTitle(), QString::fromUtf8("\xE6\x8A\x80\xE8\x83\xBD\xE4\xBF\xAE\xE6\x94\xB9"));
  // Fields are numbered from 1. Finding 1 to 25 and then nothing at 26 pins the count from both
  // sides.
  for (int n = 1; n <= 25; ++n) EXPECT_NE(window.field(n), nullptr) << n;
  EXPECT_EQ(window.field(26), nullptr);
  ASSERT_NE(window.selector(), nullptr);
  EXPECT_EQ(window.selector()->count(), 19);
}

}  // namespace
}  // namespace savepane::test

// An own main() is needed because a QApplication must exist before any widget, and MainWindow is
// built inside a test.
int main(int argc, char** argv) {
  // Keeps the desktop's platform theme from influencing fonts and colours.
  qunsetenv("QT_QPA_PLATFORMTHEME");
  // Must be set before the QApplication, which picks its platform plugin on construction. Tools
  // started through std::system() inherit both settings.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  savepane::setUpApplication(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
