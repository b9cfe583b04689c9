#include "tools/pack/OutputFile.h"

#include <windows.h>

#include <algorithm>
#include <random>
#include <utility>

#include "runtime/core/AppPaths.h"
#include "tools/pack/FileIo.h"
#include "tools/pack/InputFile.h"

namespace savepane::pack {

// Windows has no unnamed files, and one opened to be deleted on close cannot
// be renamed everywhere; so the bytes go to a hidden file of a fresh name
// beside the target, which commit moves over it. mode has no meaning here: a
// program is one by its .exe name.
std::optional<OutputFile> OutputFile::create(const std::filesystem::path& path, mode_t mode, std::string& error,
                                             Temporary) {
  const std::filesystem::path folder = folderOf(path);
  std::random_device random;
  DWORD code = ERROR_FILE_EXISTS;
  // CREATE_NEW makes the name ours; a taken name gets another.
  for (int attempt = 0; attempt < 16 && (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS); ++attempt) {
    static constexpr wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    std::wstring suffix;
    for (int i = 0; i < 8; ++i) suffix += kDigits[random() % 36];
    // A target name near the longest a folder takes leaves no room for the
    // marks around it: the temporary name keeps only its start.
    std::wstring name = path.filename().wstring();
    std::size_t keep = std::min<std::size_t>(name.size(), kTempNameKeeps);
    if (keep > 0 && keep < name.size() && name[keep] >= 0xDC00 && name[keep] <= 0xDFFF) --keep;  // not half a pair
    name.resize(keep);
    std::wstring temp = (folder / (L"." + name + L".tmp-" + suffix)).wstring();
    HANDLE h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h != INVALID_HANDLE_VALUE) return OutputFile(h, path, std::move(temp), mode);
    code = ::GetLastError();
  }
  error = pathToUtf8(path) + ": cannot create a file in " + pathToUtf8(folder) + ": " + systemMessage(code);
  return std::nullopt;
}

OutputFile::~OutputFile() {
  if (handle_) ::CloseHandle(handle_);
  if (!temp_.empty()) ::DeleteFileW(temp_.c_str());
}

bool OutputFile::fail(const std::string& what, std::string& error) {
  error = pathToUtf8(path_) + ": " + what + ": " + systemMessage(::GetLastError());
  return false;
}

bool OutputFile::write(std::span<const std::uint8_t> bytes, std::string& error) {
  const auto limit = killAfterBytes();
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t n = std::min<std::size_t>(bytes.size() - done, 1u << 30);
    if (limit) {
      // As abrupt as a kill from outside: no destructor, no clean-up (137 is
      // what a shell reports for a killed process).
      if (written_ >= *limit) ::TerminateProcess(::GetCurrentProcess(), 137);
      n = static_cast<std::size_t>(std::min<std::uint64_t>(n, *limit - written_));
    }
    DWORD w = 0;
    if (!::WriteFile(handle_, bytes.data() + done, static_cast<DWORD>(n), &w, nullptr) || w == 0)
      return fail("write failed", error);
    done += w;
    written_ += w;
  }
  return true;
}

bool OutputFile::prepare(std::string& error) {
  if (!::FlushFileBuffers(handle_)) return fail("cannot flush", error);
  if (!::CloseHandle(std::exchange(handle_, kNoHandle))) return fail("close failed", error);
  // The result takes the temporary file's attributes: it must not stay hidden.
  if (!::SetFileAttributesW(temp_.c_str(), FILE_ATTRIBUTE_NORMAL)) return fail("cannot set attributes", error);
  return true;
}

bool OutputFile::commit(std::string& error) {
  if (handle_ != kNoHandle && !prepare(error)) return false;
  if (!::MoveFileExW(temp_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return fail("cannot replace", error);
  temp_.clear();
  return true;
}

}  // namespace savepane::pack
