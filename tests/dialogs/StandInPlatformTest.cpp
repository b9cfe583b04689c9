// The wrapper over stand-in platform functions: what reaches them and what
// comes back, the shell's "open" included. No dialog shows and no window is needed, so these run in the
// Windows build too, where the platform's own path rules apply.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

#include "dialogs/CommonDialog.h"

namespace savepane {
namespace {

// The owner each stand-in was handed; -1 before it is called.
struct Owners {
  std::int32_t file = -1, folder = -1, color = -1, font = -1, about = -1;
};
Owners owners;

std::int32_t openFileStandIn(OPENFILENAMEA* r) {
  owners.file = r->hwndOwner;
  std::strcpy(r->lpstrFile, "chosen.sav");
  return 1;
}
std::int32_t browseStandIn(BROWSEINFOA* r) {
  owners.folder = r->hwndOwner;
  return 7;
}
std::int32_t colorStandIn(CHOOSECOLORA* r) {
  owners.color = r->hwndOwner;
  return 1;
}
std::int32_t fontStandIn(CHOOSEFONTA* r) {
  owners.font = r->hwndOwner;
  return 1;
}
std::int32_t aboutStandIn(std::int32_t hwnd, const char*, const char*, std::int32_t) {
  owners.about = hwnd;
  return 1;
}

// The path the folder picker's item stands for; empty: it has none.
std::string folderPath;
std::int32_t pathStandIn(std::int32_t, char* path) {
  std::strcpy(path, folderPath.c_str());
  return folderPath.empty() ? 0 : 1;
}

DialogPlatform standIns() {
  DialogPlatform p;
  p.getOpenFileName = &openFileStandIn;
  p.browseForFolder = &browseStandIn;
  p.getPathFromIDList = &pathStandIn;
  p.chooseColor = &colorStandIn;
  p.chooseFont = &fontStandIn;
  p.shellAbout = &aboutStandIn;
  return p;
}

constexpr std::int32_t kOwner = 0x1234;

// No window of the test is active here: a given owner serves on its own.
TEST(StandInPlatform, AGivenOwnerOwnsEveryDialog) {
  owners = {};
  folderPath = "x";
  CommonDialog dlg(standIns());
  EXPECT_EQ(dlg.owner(), 0);
  dlg.setOwner(kOwner);
  EXPECT_TRUE(dlg.showOpen().chosen());
  EXPECT_EQ(dlg.fileName(), u"chosen.sav");
  EXPECT_TRUE(dlg.showFolder().chosen());
  EXPECT_TRUE(dlg.showColor().chosen());
  EXPECT_TRUE(dlg.showFont().chosen());
  EXPECT_FALSE(dlg.showAbout());
  EXPECT_EQ(owners.file, kOwner);
  EXPECT_EQ(owners.folder, kOwner);
  EXPECT_EQ(owners.color, kOwner);
  EXPECT_EQ(owners.font, kOwner);
  EXPECT_EQ(owners.about, kOwner);
  EXPECT_EQ(dlg.fileRecord().hwndOwner, kOwner);
}

TEST(StandInPlatform, AFolderEndsInOneSeparatorOfThePlatform) {
  struct Case {
    const char* path;
    std::u16string folder;
  };
  const Case cases[] = {
#ifdef _WIN32
      {"C:\\Users\\Public", u"C:\\Users\\Public\\"},
      {"C:\\", u"C:\\"},  // a root has its separator already
      {"\\\\server\\share", u"\\\\server\\share\\"},
      {"C:/games/", u"C:/games/"},
      {"D:\\\u5B58\u6863", u"D:\\\u5B58\u6863\\"},
#else
      {"/home/player/saves", u"/home/player/saves/"},
      {"/", u"/"},
      {"/home/player/", u"/home/player/"},
      {"/home/\u5B58\u6863", u"/home/\u5B58\u6863/"},
#endif
  };
  CommonDialog dlg(standIns());
  dlg.setOwner(kOwner);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    folderPath = c.path;
    ASSERT_TRUE(dlg.showFolder().chosen());
    EXPECT_EQ(dlg.folderName(), c.folder);
  }
}

TEST(StandInPlatform, AFolderWithoutPathIsNoChoiceRatherThanTheRoot) {
  folderPath.clear();
  CommonDialog dlg(standIns());
  dlg.setOwner(kOwner);
  dlg.setFolderName(u"/home/before/");
  EXPECT_EQ(dlg.showFolder().value, 0);
  EXPECT_EQ(dlg.folderName(), u"/home/before/");
}

struct ShellCall {
  std::int32_t hwnd = -1;
  std::string operation, file, parameters, directory;
  std::int32_t show = -1;
  int count = 0;
};
ShellCall lastCall;
std::int32_t answer = 0;

std::int32_t recordShell(std::int32_t hwnd, const char* op, const char* file, const char* params,
                         const char* dir, std::int32_t show) {
  lastCall = {hwnd, op, file, params, dir, show, lastCall.count + 1};
  return answer;
}

// What a file dialog of the system hands back: the UTF-16 name in the wide
// channel, and the record's UTF-8, in which a name that is no valid UTF-16
// (a lone surrogate, which Windows file names may hold) cannot be written.
std::u16string wideChoice;
std::int32_t wideOpenStandIn(OPENFILENAMEA* r) {
  std::strcpy(r->lpstrFile, "C:\\saves\\slot\xEF\xBF\xBD.sav");
  if (r->lpstrFileWide) *r->lpstrFileWide = wideChoice;
  return 1;
}

TEST(StandInPlatform, TheChosenFileComesBackAsTheSystemGaveIt) {
  DialogPlatform p = standIns();
  p.getOpenFileName = &wideOpenStandIn;
  CommonDialog dlg(p);
  dlg.setOwner(kOwner);
  const std::u16string lone = std::u16string(u"C:\\saves\\slot") + char16_t(0xD800) + u".sav";
  for (const auto& [name, wide, flags, wanted] :
       {std::tuple{"one name", lone, 0, lone},
        std::tuple{"several names", std::u16string(u"C:\\saves\0a.sav\0b.sav\0", 21), OFN_ALLOWMULTISELECT,
                   std::u16string(u"C:\\saves\0a.sav\0b.sav", 20)},
        // A platform that leaves the channel empty is read from its record.
        std::tuple{"record only", std::u16string(), 0, std::u16string(u"C:\\saves\\slot\uFFFD.sav")}}) {
    SCOPED_TRACE(name);
    wideChoice = wide;
    dlg.setFlags(flags);
    ASSERT_TRUE(dlg.showOpen().chosen());
    EXPECT_EQ(dlg.fileName(), wanted);
  }
}

TEST(CommonDialogShell, DefaultsAndArgumentOrderReachThePlatform) {
  DialogPlatform platform;
  platform.shellExecute = &recordShell;
  CommonDialog dlg(platform);

  lastCall = {};
  answer = 42;
  EXPECT_EQ(dlg.shell(u"notes.txt"), 42);
  EXPECT_EQ(lastCall.count, 1);
  EXPECT_EQ(lastCall.hwnd, 0);
  EXPECT_EQ(lastCall.operation, "open");
  EXPECT_EQ(lastCall.file, "notes.txt");
  EXPECT_EQ(lastCall.parameters, "");
  EXPECT_EQ(lastCall.directory, "");
  EXPECT_EQ(lastCall.show, 5);

  answer = 2;  // failures come back untouched
  EXPECT_EQ(dlg.shell(u"说明.txt", 9, 1, u"print", u"-x", u"/tmp"), 2);
  EXPECT_EQ(lastCall.hwnd, 9);
  EXPECT_EQ(lastCall.operation, "print");
  EXPECT_EQ(lastCall.file, "说明.txt");
  EXPECT_EQ(lastCall.parameters, "-x");
  EXPECT_EQ(lastCall.directory, "/tmp");
  EXPECT_EQ(lastCall.show, 1);
}

}  // namespace
}  // namespace savepane
