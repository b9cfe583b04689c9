// The shell's open on the system's call: the file, its parameters and a
// working directory with Chinese in its name reach the opened program
// intact; what the interface refuses never reaches the system.
#include "runtime/ui/Shell.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace savepane {
namespace {

std::string utf8(const std::wstring& text) {
  std::string out(text.size() * 3 + 1, '\0');
  out.resize(static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                            out.data(), static_cast<int>(out.size()), nullptr, nullptr)));
  return out;
}

bool exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(ShellTest, OpensAProgramWithItsParametersInAChineseWorkingDirectory) {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring base =
      std::wstring(temp) + L"savepane-shell-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(::GetTickCount64());
  const std::wstring folder = base + L"\\存档 目录";
  ASSERT_TRUE(::CreateDirectoryW(base.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring marker = folder + L"\\marker.txt";

  wchar_t system[MAX_PATH] = {};
  ::GetSystemDirectoryW(system, MAX_PATH);
  const std::string cmd = utf8(std::wstring(system) + L"\\cmd.exe");
  // A relative name: the marker lands in the working directory only.
  EXPECT_GT(ShellExecuteA(0, "Open", cmd.c_str(), "/c echo done> marker.txt", utf8(folder).c_str(), 0), 32);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!exists(marker) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(exists(marker));

  // The marker may still be held open by the shell that wrote it.
  for (int tries = 0; exists(marker) && !::DeleteFileW(marker.c_str()) && tries < 100; ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ::RemoveDirectoryW(folder.c_str());
  ::RemoveDirectoryW(base.c_str());
}

TEST(ShellTest, OnlyOpeningAGivenFileInAFolderThatExistsIsTried) {
  EXPECT_EQ(ShellExecuteA(0, "print", "C:\\windows\\win.ini", nullptr, nullptr, SW_SHOW), SE_ERR_NOASSOC);
  EXPECT_EQ(ShellExecuteA(0, "open", "", nullptr, nullptr, SW_SHOW), SE_ERR_FNF);
  EXPECT_EQ(ShellExecuteA(0, nullptr, nullptr, nullptr, nullptr, SW_SHOW), SE_ERR_FNF);
  EXPECT_EQ(ShellExecuteA(0, "open", "C:\\windows\\win.ini", nullptr, "C:\\no such folder 目录", SW_SHOW), SE_ERR_PNF);
  // A file that is not there is the system's failure.
  const std::int32_t missing = ShellExecuteA(0, "open", "C:\\no such folder 目录\\nothing.txt", nullptr, nullptr, SW_SHOW);
  EXPECT_LE(missing, 32);
}

}  // namespace
}  // namespace savepane
