// The system's open dialog behind the interface's UTF-8 record, driven by
// real keys: a helper thread waits until the dialog is up with the keyboard
// focus, then xdotool (a program of the machine around wine) types a path
// and Return into it.
#include "runtime/ui/CommonDialogs.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "runtime/core/Convert.h"

namespace savepane {
namespace {

std::wstring wide(const std::string& utf8) {
  std::wstring out(utf8.size() + 1, L'\0');
  out.resize(static_cast<std::size_t>(
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), static_cast<int>(out.size()))));
  return out;
}

// A folder of the test's own under the machine's /tmp, seen as Z:\tmp.
class TempFolder {
 public:
  // Process ids repeat from one fresh prefix to the next; the clock does not.
  TempFolder()
      : unix_("/tmp/savepane-open-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(::GetTickCount64())),
        windows_(windowsPath(unix_)) {
    ::CreateDirectoryW(wide(windows_).c_str(), nullptr);
  }
  ~TempFolder() {
    for (const std::string& f : files_) ::DeleteFileW(wide(f).c_str());
    for (auto d = folders_.rbegin(); d != folders_.rend(); ++d) ::RemoveDirectoryW(wide(*d).c_str());
    ::RemoveDirectoryW(wide(windows_).c_str());
  }
  static std::string windowsPath(std::string unixPath) {
    for (char& c : unixPath)
      if (c == '/') c = '\\';
    return "Z:" + unixPath;
  }
  // Makes a folder inside (`name` may hold a backslash) and answers its
  // Windows path (UTF-8).
  std::string folder(const std::string& name) {
    const std::string path = windows_ + "\\" + name;
    ::CreateDirectoryW(wide(path).c_str(), nullptr);
    folders_.push_back(path);
    return path;
  }
  // Makes the file and answers its Windows path (UTF-8).
  std::string file(const std::string& name, const std::string& content = "x") {
    const std::string path = windows_ + "\\" + name;
    const HANDLE h = ::CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    if (h != INVALID_HANDLE_VALUE) {
      ::WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
      ::CloseHandle(h);
    }
    files_.push_back(path);
    return path;
  }
  // A file of the folder's, by its path outside wine, to go with it.
  std::string track(const std::string& name) {
    files_.push_back(windows_ + "\\" + name);
    return unix_ + "/" + name;
  }
  const std::string& unixPath() const { return unix_; }

 private:
  std::string unix_;
  std::string windows_;
  std::vector<std::string> files_;
  std::vector<std::string> folders_;
};

std::wstring titleOf(HWND w) {
  std::wstring t(256, L'\0');
  t.resize(static_cast<std::size_t>(::GetWindowTextW(w, t.data(), 256)));
  return t;
}

// Types `keys` (UTF-8) and Return into the dialog titled `title` once it is
// the thread's active window and holds the focus. Gives up and cancels the
// dialog at a deadline, so a failure cannot hang the run.
class Typist {
  // The explorer-style dialog's file name box (a combo box).
  static constexpr int kFileNameBox = 0x047C;

 public:
  Typist(TempFolder& folder, std::wstring title, std::string keys)
      : thread_(::GetCurrentThreadId()), worker_([this, &folder, title = std::move(title), keys = std::move(keys)] {
          run(folder, title, keys);
        }) {}
  ~Typist() {
    if (worker_.joinable()) worker_.join();
  }
  bool typed() {
    if (worker_.joinable()) worker_.join();
    return typed_;
  }
  // Whether the dialog had to be cancelled: the keys did not close it.
  bool cancelled() {
    if (worker_.joinable()) worker_.join();
    return cancelled_;
  }
  // What the name box held then.
  std::string left() {
    if (worker_.joinable()) worker_.join();
    std::string out(left_.size() * 3 + 1, '\0');
    out.resize(static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, left_.data(), static_cast<int>(left_.size()),
                                                              out.data(), static_cast<int>(out.size()), nullptr, nullptr)));
    return out;
  }

 private:
  HWND activeDialog(const std::wstring& title) const {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!::GetGUIThreadInfo(thread_, &info) || !info.hwndActive || !info.hwndFocus) return nullptr;
    if (titleOf(info.hwndActive) != title || !::IsChild(info.hwndActive, info.hwndFocus)) return nullptr;
    return info.hwndActive;
  }

  void run(TempFolder& folder, const std::wstring& title, const std::string& keys) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    HWND dialog = nullptr;
    while (!(dialog = activeDialog(title))) {
      if (std::chrono::steady_clock::now() > deadline) {
        left_ = L"(no dialog of that title came)";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The keys go through a file: a command line would pass through the
    // code page of the machine around wine.
    const std::string keyFile = folder.track("keys.txt");
    std::ofstream(wide(TempFolder::windowsPath(keyFile)).c_str(), std::ios::binary) << keys;
    // Keys that arrive while the dialog is still setting itself up can be
    // lost, so the name is typed until the box holds it, and only then
    // comes Return.
    const std::wstring want = wide(keys);
    // Wine's keyboard can stop taking xdotool's keys after an earlier
    // dialog of the run, and a loaded machine drops some: when the typed
    // name does not arrive whole, the characters go to the box as the
    // messages they would have become, and OK is pressed the same way.
    bool byMessages = false;
    for (int attempt = 0; attempt < 3 && !typed_ && std::chrono::steady_clock::now() < deadline; ++attempt) {
      ::SetDlgItemTextW(dialog, kFileNameBox, L"");
      if (byMessages) {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        if (!::GetGUIThreadInfo(thread_, &info) || !info.hwndFocus) break;
        for (const wchar_t unit : want) ::PostMessageW(info.hwndFocus, WM_CHAR, unit, 1);
      } else if (!xdotool(folder, "type --delay 20 --file " + keyFile)) {
        break;
      }
      // Typing has ended once the text stands still for a second.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
      std::wstring seen = boxText(dialog);
      auto since = std::chrono::steady_clock::now();
      while (seen != want && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::wstring now = boxText(dialog);
        if (now != seen) {
          seen = now;
          since = std::chrono::steady_clock::now();
        } else if (!seen.empty() && std::chrono::steady_clock::now() - since > std::chrono::seconds(1)) {
          break;
        }
      }
      typed_ = seen == want;
      if (!typed_) left_ = seen;
      if (!typed_) byMessages = true;
    }
    // A Return that comes while the dialog is still busy setting itself up
    // (the font list is long) can be lost too: it is pressed again while
    // the dialog stays.
    for (int press = 0; typed_ && press < 3 && ::IsWindow(dialog); ++press) {
      if (byMessages)
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
      else
        xdotool(folder, "key Return");
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (::IsWindow(dialog) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The dialog closes on Return; one still up at the deadline is
    // cancelled, after any box it shows on top (a path it does not take).
    while (::IsWindow(dialog) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (::IsWindow(dialog)) {
      cancelled_ = true;
      left_ = boxText(dialog);
    }
    for (int tries = 0; ::IsWindow(dialog) && tries < 100; ++tries) {
      GUITHREADINFO info{};
      info.cbSize = sizeof(info);
      ::GetGUIThreadInfo(thread_, &info);
      if (info.hwndActive && info.hwndActive != dialog)
        ::PostMessageW(info.hwndActive, WM_CLOSE, 0, 0);
      else
        ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  static std::wstring boxText(HWND dialog) {
    wchar_t text[512] = {};
    ::GetDlgItemTextW(dialog, kFileNameBox, text, 512);
    return text;
  }

  // Starts xdotool on a script of steps (`type` takes every argument after
  // it as text, so steps cannot follow it on a command line). It runs
  // outside wine, where it cannot be waited for: the caller waits for its
  // effect.
  static bool xdotool(TempFolder& folder, const std::string& steps) {
    static int scripts = 0;
    const std::string script = folder.track("steps" + std::to_string(++scripts) + ".xdo");
    std::ofstream(wide(TempFolder::windowsPath(script)).c_str(), std::ios::binary) << steps << "\n";
    ::SetEnvironmentVariableW(L"LC_ALL", L"C.UTF-8");
    std::wstring command = wide(TempFolder::windowsPath(std::getenv("SAVEPANE_XDOTOOL"))) + L" " + wide(script);
    STARTUPINFOW start{};
    start.cb = sizeof(start);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
      return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
  }

  DWORD thread_;
  bool typed_ = false;
  bool cancelled_ = false;
  std::wstring left_;
  std::thread worker_;
};

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("SAVEPANE_XDOTOOL")) GTEST_SKIP() << "no xdotool to type with";
  }
  TempFolder folder;
};

// A filter list with a Chinese description, ending with an empty text.
constexpr char kFilter[] = "存档 (*.sav)\0*.sav\0所有文件\0*.*\0";

TEST_F(FileDialogTest, ATypedChinesePathComesBackInUtf8WithItsOffsets) {
  // Chinese in the folder and in the name: the record's offsets count
  // UTF-8 bytes, which differ from UTF-16 units in both; a character
  // outside the BMP takes two units and four bytes.
  folder.folder("存档夹");
  for (const std::string name : {"存档 1.sav", "存档-\U0001F600.sav"}) {
    SCOPED_TRACE(name);
    const std::string path = folder.file("存档夹\\" + name);
    char file[kMaxPath] = {};
    char title[64] = {};
    OPENFILENAMEA r;
    r.lStructSize = kFileRecordSize;
    r.lpstrFilter = kFilter;
    r.nFilterIndex = 2;
    r.lpstrFile = file;
    r.nMaxFile = sizeof(file);
    r.lpstrFileTitle = title;
    r.nMaxFileTitle = sizeof(title);
    r.lpstrTitle = "打开存档";
    r.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    std::u16string wide;
    r.lpstrFileWide = &wide;

    Typist typist(folder, L"打开存档", path);
    EXPECT_EQ(GetOpenFileNameA(&r), 1);
    ASSERT_TRUE(typist.typed()) << "the name box held " << typist.left();
    EXPECT_FALSE(typist.cancelled()) << "Return did not close the dialog; it held " << typist.left();
    EXPECT_EQ(std::string(file), path);
    EXPECT_EQ(wide, fromUtf8(path));  // and as the system gave it, for the file calls
    const std::size_t nameAt = path.rfind('\\') + 1;
    EXPECT_EQ(r.nFileOffset, static_cast<std::int16_t>(nameAt));  // bytes, not UTF-16 units
    EXPECT_EQ(r.nFileExtension, static_cast<std::int16_t>(path.size() - 3));
    EXPECT_EQ(std::string(title), name);
    EXPECT_EQ(r.nFilterIndex, 2);
  }
}

TEST_F(FileDialogTest, AChoiceTooLongForTheRecordsBufferInUtf8IsRefused) {
  const std::string path = folder.file("存档存档存档存档.sav");
  // Room for the path in UTF-16 units, not in UTF-8 bytes.
  std::string buffer(wide(path).size() + 1, '\0');
  std::strcpy(buffer.data(), "keep");
  OPENFILENAMEA r;
  r.lStructSize = kFileRecordSize;
  r.lpstrFile = buffer.data();
  r.nMaxFile = static_cast<std::int32_t>(buffer.size());
  r.lpstrTitle = "Open save";
  r.Flags = OFN_FILEMUSTEXIST;

  Typist typist(folder, L"Open save", path);
  EXPECT_EQ(GetOpenFileNameA(&r), 0);
  ASSERT_TRUE(typist.typed()) << "the name box held " << typist.left();
  EXPECT_FALSE(typist.cancelled()) << "Return did not close the dialog; it held " << typist.left();
  EXPECT_STREQ(buffer.c_str(), "keep");
}

// The colour and font dialogs, accepted with Return as they open: what the
// record offered comes back through the system's record and into ours.
using PickerDialogTest = FileDialogTest;

TEST_F(PickerDialogTest, TheColourDialogGivesBackItsColourAndTheCustomTable) {
  std::uint32_t custom[16];
  for (std::uint32_t i = 0; i < 16; ++i) custom[i] = 0x00010203u * (i + 1);
  CHOOSECOLORA r;
  r.lStructSize = kColorRecordSize;
  r.rgbResult = 0x00336699;
  r.lpCustColors = custom;
  r.Flags = CC_RGBINIT;
  Typist typist(folder, L"Color", "");
  EXPECT_EQ(ChooseColorA(&r), 1);
  EXPECT_FALSE(typist.cancelled());
  EXPECT_EQ(r.rgbResult, 0x00336699u);
  for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ(custom[i], 0x00010203u * (i + 1)) << i;
  // A record of another size is refused unshown.
  r.lStructSize = kColorRecordSize + 4;
  EXPECT_EQ(ChooseColorA(&r), 0);
}

TEST_F(PickerDialogTest, TheFontDialogGivesBackTheFontItWasOffered) {
  LOGFONTA lf;
  lf.lfHeight = -16;  // 12 points at 96 dpi
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  std::strcpy(lf.lfFaceName.data(), "DejaVu Sans");
  CHOOSEFONTA r;
  r.lStructSize = kFontRecordSize;
  r.lpLogFont = &lf;
  r.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
  Typist typist(folder, L"Font", "");
  EXPECT_EQ(ChooseFontA(&r), 1);
  EXPECT_FALSE(typist.cancelled());
  EXPECT_STREQ(lf.lfFaceName.data(), "DejaVu Sans");
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(r.iPointSize, 120);
  EXPECT_EQ(r.nFontType & (BOLD_FONTTYPE | ITALIC_FONTTYPE), BOLD_FONTTYPE | ITALIC_FONTTYPE);
}

// The folder chooser accepted with Return: the chosen item is a number of
// the interface's, its path comes back in UTF-8 until the item is freed.
TEST_F(PickerDialogTest, TheFolderChoosersItemGivesItsPathUntilFreed) {
  char display[kMaxPath] = {};
  BROWSEINFOA r;
  r.pszDisplayName = display;
  r.lpszTitle = "选择存档所在的文件夹";
  r.ulFlags = BIF_RETURNONLYFSDIRS;
  Typist typist(folder, L"Browse for Folder", "");
  const std::int32_t item = SHBrowseForFolder(&r);
  EXPECT_FALSE(typist.cancelled());
  ASSERT_GT(item, 0);
  EXPECT_STRNE(display, "");
  char path[kMaxPath] = "x";
  ASSERT_NE(SHGetPathFromIDListA(item, path), 0);
  const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
  EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) << path;
  ILFree(item);
  EXPECT_EQ(SHGetPathFromIDListA(item, path), 0);
  EXPECT_STREQ(path, "");
  ILFree(item);  // unknown now: ignored
}

}  // namespace
}  // namespace savepane
