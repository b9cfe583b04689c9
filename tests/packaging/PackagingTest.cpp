// Finished editors on a user's machine, through the real tool: stripping,
// versions, desktop entries and the manual pages.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "app/ProgramHelp.h"
#include "payload/PayloadReader.h"
#include "payload/PayloadWriter.h"
#include "support/TempDir.h"
#include "tools/pack/PackTool.h"

namespace savepane::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Wraps a word in single quotes for the shell that popen starts, so paths with spaces arrive as
// one argument. A single quote can't stand inside such a word, so each one closes the word, adds
// an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A status of -1 means there was no exit code: the pipe couldn't be opened, or the command was
// ended by a signal. No real exit code is negative, so it can't pass for an expected one.
struct Ran {
  int status = -1;
  std::string output;  // standard output and error together
};

// The redirection is added to the end of the text, so in a pipeline it covers the last command
// only, and the status is that command's too.
Ran run(const std::string& command) {
  Ran r;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  // Reads to the end before pclose, since closing early could break the pipe under a command still
  // writing. Appending by length keeps zero bytes in the output.
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  const int raw = ::pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

Ran pack(const std::string& args) { return run(quoted(SAVEPANE_PACK_EXE) + " " + args); }

// The shell looks the name up itself, so nothing is started. The name goes in unquoted and has to
// be a plain word.
bool haveTool(const char* name) { return run(std::string("command -v ") + name).status == 0; }

std::string readText(const fs::path& p) {
  const Bytes b = readFile(p);
  return std::string(b.begin(), b.end());
}

// The payload the way the original format finds it: the last four bytes are
// the 1-based position of the serialized array.
std::optional<Bytes> trailerPayload(const Bytes& file) {
  // Twelve bytes of array header and four of trailer are the least that can be there; the
  // subtractions below rely on it.
  if (file.size() < 16) return std::nullopt;
  std::uint32_t p = 0;
  // Least significant byte first in the file, hence the loop from the highest byte down.
  for (int i = 3; i >= 0; --i) p = (p << 8) | file[file.size() - 4 + static_cast<std::size_t>(i)];
  // The position counts from 1, so the array's first byte is file[p - 1] and its second file[p].
  // The twelve header bytes end at offset p + 11, which may not reach into the trailer.
  if (p < 1 || p + 11 > file.size() - 4 || file[p - 1] != 0x11 || file[p] != 0x20) return std::nullopt;
  std::uint32_t count = 0;
  for (int i = 3; i >= 0; --i) count = (count << 8) | file[p - 1 + 4 + static_cast<std::size_t>(i)];
  // The count at offset 4 of the header must fill the space up to the trailer exactly. With p = 7
  // and count = 100 the data runs from offset 18 to 118, so the file has to be 122 bytes long.
  if (p - 1 + 12 + count != file.size() - 4) return std::nullopt;
  return Bytes(file.begin() + p - 1 + 12, file.end() - 4);
}

class Packaging : public ::testing::Test {
 protected:
  // A new fixture is made for each test, so tests can reuse file names without meeting each
  // other's files.
  TempDir dir;

  // The demo editor, built by the tool on the real program.
  fs::path demoEditor(const std::string& name = "editor") {
    // EXPECT and not ASSERT, which can't be used in a function that returns a value. After a
    // failed build the caller still gets the path and goes on.
    const fs::path editor = dir / name;
    const Ran r = pack("build " + quoted(SAVEPANE_DEMO_DESCRIPTION) + " -o " + quoted(editor.string()));
    EXPECT_EQ(r.status, 0) << r.output;
    return editor;
  }

  // strip rewrites its file in place, so it works on a copy and the editor stays as it was for
  // comparison. The strip text goes in unquoted so that its options split into separate words.
  fs::path strippedCopy(const fs::path& editor, const std::string& strip, const std::string& name) {
    const fs::path copy = dir / name;
    fs::copy_file(editor, copy, fs::copy_options::overwrite_existing);
    const Ran r = run(strip + " " + quoted(copy.string()));
    EXPECT_EQ(r.status, 0) << strip << ": " << r.output;
    return copy;
  }
};

TEST_F(Packaging, AnEditorsPayloadSurvivesGnuStripAndStillEndsTheFile) {
  const fs::path built = demoEditor();
  const Bytes payload = PayloadReader::read(built);
  ASSERT_FALSE(payload.empty());
  // Readers of the original format still find it at the very end.
  EXPECT_EQ(trailerPayload(readFile(built)), payload);

  // An editor made for Windows, ported: the same payload, unchanged.
  writeFile(dir / "windows.exe", appendPayload(Bytes{'M', 'Z', 1, 2, 3, 0}, payload));
  const Ran ported = pack("port " + quoted((dir / "windows.exe").string()) + " -o " + quoted((dir / "ported").string()));
  ASSERT_EQ(ported.status, 0) << ported.output;

  const char* strips[] = {
      "strip",
      "strip --strip-all",
      "strip --strip-unneeded",
      "strip --strip-debug",
      "strip --remove-section=.comment --remove-section=.note --strip-unneeded",  // as dh_strip does
  };
  // Runs on across both editors, 0 to 9, so no stripped copy overwrites another.
  int n = 0;
  for (const fs::path& editor : {built, dir / "ported"}) {
    for (const char* strip : strips) {
      const fs::path stripped = strippedCopy(editor, strip, "stripped" + std::to_string(n++));
      // A smaller file shows that strip did remove something; otherwise the payload's survival
      // would prove nothing.
      EXPECT_LT(fs::file_size(stripped), fs::file_size(editor)) << strip;
      EXPECT_EQ(PayloadReader::read(stripped), payload) << strip << " on " << editor;
      const Ran shown = pack("show " + quoted(stripped.string()));
      EXPECT_EQ(shown.status, 0) << shown.output;
      EXPECT_NE(shown.output.find("caption  \"\u661F\u843D\u4F20\u8BF4 \u5B58\u6863\u4FEE\u6539\""), std::string::npos) << shown.output;
    }
  }
}

TEST_F(Packaging, APayloadLostToStrippingIsExplained) {
  const fs::path built = demoEditor();
  // An editor in the original form, the payload only behind the program.
  writeFile(dir / "appended", appendPayload(readFile(SAVEPANE_PROGRAM_EXE), PayloadReader::read(built)));
  fs::permissions(dir / "appended", fs::perms::owner_all);
  // Two ways to lose it: strip drops bytes that lie behind the program, and -R takes out the
  // section by name.
  std::vector<fs::path> lost = {strippedCopy(dir / "appended", "strip", "appended-stripped"),
                                strippedCopy(built, "strip -R .savepane.payload", "section-removed")};
  if (haveTool("llvm-strip")) lost.push_back(strippedCopy(built, "llvm-strip", "llvm-stripped"));
  for (const fs::path& editor : lost) {
    EXPECT_TRUE(PayloadReader::read(editor).empty()) << editor;
    for (const char* command : {"show", "dump", "check"}) {
      const Ran r = pack(std::string(command) + " " + quoted(editor.string()));
      EXPECT_EQ(r.status, 1) << command;
      EXPECT_NE(r.output.find("no payload: this savepane program was stripped"), std::string::npos) << r.output;
    }
  }
  // This program never had a payload, so the message must differ from the one about stripping.
  const Ran plain = pack("show " + quoted(SAVEPANE_PROGRAM_EXE));
  EXPECT_EQ(plain.status, 1);
  EXPECT_NE(plain.output.find("the plain savepane program"), std::string::npos) << plain.output;
}

TEST_F(Packaging, VersionsOfTheToolAndOfTheProgramAnEditorWasBuiltOn) {
  const std::string expected = std::string("savepane-pack ") + SAVEPANE_PROJECT_VERSION + "\n";
  for (const char* args : {"--version", "version"}) EXPECT_EQ(pack(args).output, expected) << args;
  // A surplus argument gives 2, apart from the 1 given for a file without a payload.
  EXPECT_EQ(pack("version extra").status, 2);

  const std::string line = std::string("Program\n  savepane ") + SAVEPANE_PROJECT_VERSION + "\n";
  const fs::path editor = demoEditor();
  // rfind from position 0 can match only at the start, so a result of 0 means the output begins
  // with the line.
  EXPECT_EQ(pack("show " + quoted(editor.string())).output.rfind(line, 0), 0u);
  const fs::path stripped = strippedCopy(editor, "strip", "stripped");
  EXPECT_EQ(pack("show " + quoted(stripped.string())).output.rfind(line, 0), 0u);
  // A Windows editor was not built on this program.
  writeFile(dir / "windows.exe", appendPayload(Bytes{'M', 'Z', 0}, PayloadReader::read(editor)));
  EXPECT_EQ(pack("show " + quoted((dir / "windows.exe").string())).output.rfind("Program\n  not a savepane program image\n", 0),
            0u);
}

// Splits at the first equals sign, so a value may contain more of them: Exec=a=b gives a=b. Lines
// without one, such as group headers, are skipped, and a repeated key keeps its last value.
std::map<std::string, std::string> entryKeys(const std::string& entry) {
  std::map<std::string, std::string> keys;
  std::istringstream in(entry);
  for (std::string line; std::getline(in, line);)
    if (const auto eq = line.find('='); eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
  return keys;
}

TEST_F(Packaging, ADesktopEntryWithTheEditorsIconInTheHicolorSizes) {
  QImage large(32, 32, QImage::Format_ARGB32);
  large.fill(Qt::blue);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) large.setPixel(x, y, qRgba(0, 0, 0, 0));  // a transparent top quarter
  QByteArray ico;
  {
    QBuffer buffer(&ico);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    ASSERT_TRUE(writer.write(large)) << writer.errorString().toStdString();
  }
  writeFile(dir / "icon.ico", Bytes(ico.begin(), ico.end()));
  std::string description = readText(SAVEPANE_DEMO_DESCRIPTION);
  // The demo's own line, whatever its spacing, names the icon instead.
  const auto at = description.find("\nFormIco ");
  ASSERT_NE(at, std::string::npos);
  const auto end = description.find('\n', at + 1);
  ASSERT_NE(end, std::string::npos);
  // Replaces from after the first newline up to the next, so both line ends stay. The picture is
  // named without a folder and lies beside demo.spd.
  description.replace(at + 1, end - at - 1, "FormIco picture \"icon.ico\"");
  writeFile(dir / "demo.spd", Bytes(description.begin(), description.end()));
  fs::create_directories(dir / "my editors");
  // Spaces in both folder and file name test the quoting in Exec and the hyphen in the entry's
  // file name.
  const fs::path editor = dir / "my editors" / "skill editor";
  ASSERT_EQ(pack("build " + quoted((dir / "demo.spd").string()) + " -o " + quoted(editor.string())).status, 0);

  // Without the validator the checks by key below still run.
  const bool validator = haveTool("desktop-file-validate");
  const auto validate = [&](const fs::path& entry) {
    if (!validator) return;
    const Ran v = run("desktop-file-validate " + quoted(entry.string()));
    EXPECT_EQ(v.status, 0) << v.output;
    EXPECT_EQ(v.output, "") << v.output;
  };

  // Into a folder given: the entry names its icon by path.
  const fs::path folder = dir / "out";
  Ran r = pack("desktop " + quoted(editor.string()) + " -o " + quoted(folder.string()));
  ASSERT_EQ(r.status, 0) << r.output;
  const fs::path entry = folder / "savepane-skill-editor.desktop";
  EXPECT_EQ(r.output, entry.string() + "\n");
  validate(entry);
  auto keys = entryKeys(readText(entry));
  EXPECT_EQ(keys["Name"], "\u661F\u843D\u4F20\u8BF4 \u5B58\u6863\u4FEE\u6539");
  // The path is quoted because of its spaces; %f stays outside the quotes, as desktop entries
  // don't allow field codes inside them.
  EXPECT_EQ(keys["Exec"], "\"" + editor.string() + "\" %f");
  EXPECT_EQ(keys["Type"], "Application");
  EXPECT_EQ(keys["Icon"], (folder / "icons/hicolor/256x256/apps/savepane-skill-editor.png").string());
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string dims = std::to_string(size) + "x" + std::to_string(size);
    const QImage png(QString::fromStdString((folder / "icons/hicolor" / dims / "apps/savepane-skill-editor.png").string()));
    ASSERT_EQ(png.size(), QSize(size, size)) << dims;
    // The centre lies well below the transparent quarter at every size, for example row 8 of 16
    // against an edge at row 4, so blending at the edge doesn't reach it.
    EXPECT_EQ(png.pixel(size / 2, size / 2), qRgb(0, 0, 255)) << dims;
    EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0) << dims << ": transparency kept";
  }

  // By default into the user's data folder, named by theme icon.
  fs::create_directories(dir / "data");
  // The variable is set for this one command, which keeps the entry out of the real user's data
  // folder. It has to come before the tool's path, so pack() doesn't fit here.
  r = run("XDG_DATA_HOME=" + quoted((dir / "data").string()) + " " + quoted(SAVEPANE_PACK_EXE) + " desktop " +
          quoted(editor.string()));
  ASSERT_EQ(r.status, 0) << r.output;
  const fs::path userEntry = dir / "data/applications/savepane-skill-editor.desktop";
  validate(userEntry);
  EXPECT_EQ(entryKeys(readText(userEntry))["Icon"], "savepane-skill-editor");
  EXPECT_TRUE(fs::exists(dir / "data/icons/hicolor/48x48/apps/savepane-skill-editor.png"));

  // The demo editor has no icon: an entry without one.
  const fs::path plain = demoEditor("plain");
  ASSERT_EQ(pack("desktop " + quoted(plain.string()) + " -o " + quoted(folder.string())).status, 0);
  validate(folder / "savepane-plain.desktop");
  // Counts the key, since a lookup with [] would make a missing Icon look like an empty one.
  EXPECT_EQ(entryKeys(readText(folder / "savepane-plain.desktop")).count("Icon"), 0u);

  // A description is not an editor to start.
  EXPECT_EQ(pack("desktop " + quoted(SAVEPANE_DEMO_DESCRIPTION) + " -o " + quoted(folder.string())).status, 1);
}

TEST(ManPages, RenderCleanlyAndCarryEveryCommandsHelp) {
  const std::string packPage = std::string(SAVEPANE_MAN_DIR) + "/savepane-pack.1";
  const std::string programPage = std::string(SAVEPANE_MAN_DIR) + "/savepane.1";
  for (const std::string& page : {packPage, programPage}) {
    // With -z groff prints no page and -ww turns on all warnings, so any output is a complaint.
    // The exit code alone wouldn't show warnings.
    const Ran warnings = run("groff -man -Tascii -ww -z " + quoted(page));
    EXPECT_EQ(warnings.status, 0);
    EXPECT_EQ(warnings.output, "") << page;
  }
  // Each command's usage line, as the installed tool prints it, is in the page.
  const Ran rendered = run("MANWIDTH=200 man -l " + quoted(packPage) + " | col -b");
  ASSERT_EQ(rendered.status, 0) << rendered.output;
  EXPECT_NE(rendered.output.find(std::string("savepane ") + SAVEPANE_PROJECT_VERSION), std::string::npos);
  for (const char* command : {"dump", "build", "port", "show", "check", "version", "preview", "desktop"}) {
    const Ran help = pack(std::string("help ") + command);
    ASSERT_EQ(help.status, 0) << command;
    // "Usage: " has 7 characters. With the newline at 22, the 15 characters from 7 on are taken.
    const std::string usage = help.output.substr(7, help.output.find('\n') - 7);  // after "Usage: "
    EXPECT_NE(rendered.output.find(usage), std::string::npos) << usage;
  }
  const Ran program = run("MANWIDTH=200 man -l " + quoted(programPage) + " | col -b");
  for (const HelpSection& s : programHelp().sections) EXPECT_NE(program.output.find(s.title), std::string::npos) << s.title;
  EXPECT_NE(program.output.find("NAME.bak"), std::string::npos);
  // The program prints the same text, without a window (one that opened
  // would keep it running: timeout ends it).
  const Ran help = run("QT_QPA_PLATFORM=offscreen timeout 20 " + quoted(SAVEPANE_PROGRAM_EXE) + " --help");
  // timeout exits with 124 when it has to end the program, so 0 also shows that it ended by
  // itself.
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output, programHelpText());
}

}  // namespace
}  // namespace savepane::test

// The platform must be set before the application object, which loads it when constructed;
// commands started by the tests inherit it. Qt takes its own arguments out first, then GoogleTest
// reads what is left.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
