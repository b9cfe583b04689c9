// The journal file through Win32 calls: FlushFileBuffers after writing, and
// the removal written through. Windows has no folder flush for a program
// without backup rights; NTFS logs the name's creation itself.
#include <windows.h>

#include <cerrno>

#include "editor/SaveJournal.h"
#include "runtime/core/NativeFile.h"

namespace savepane {
namespace {

// This is 64 * 1,048,576 = 67,108,864 bytes. read() still accepts a file of exactly this size; a
// larger one comes back as an empty vector.
constexpr std::uint64_t kLargestJournal = std::uint64_t{64} << 20;

// The cast through intptr_t extends the sign, so -1 becomes INVALID_HANDLE_VALUE on 64-bit Windows
// too.
HANDLE handleOf(int h) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(h)); }

}  // namespace

int JournalFile::create(const NativePath& path, JournalFile& file, int /*folder: none to flush here*/) {
  file.close();
  // CREATE_NEW fails when the name exists, so a journal already there is not overwritten. Share
  // mode 0 keeps others from opening it until close().
  HANDLE h = ::CreateFileW(path.native().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nativefile::errnoOfSystemError(::GetLastError());
  // Handles are small multiples of four: they fit the int the class keeps.
  file.handle_ = static_cast<int>(reinterpret_cast<std::intptr_t>(h));
  file.path_ = path;
  return 0;
}

int JournalFile::append(std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD wrote = 0;
    // WriteFile counts in a 32-bit DWORD, so longer data goes out in pieces of at most 1 GiB.
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    if (!::WriteFile(handleOf(handle_), bytes.data() + done, chunk, &wrote, nullptr)) return nativefile::errnoOfSystemError(::GetLastError());
    // A successful write of no bytes would leave `done` unchanged and the loop endless.
    if (wrote == 0) return EIO;
    done += wrote;
  }
  return 0;
}

int JournalFile::flush() { return ::FlushFileBuffers(handleOf(handle_)) ? 0 : nativefile::errnoOfSystemError(::GetLastError()); }

JournalFile::~JournalFile() { close(); }

int JournalFile::removeFlushed() {
  // The handle shares nothing, delete access included, so it must be closed before DeleteFileW can
  // succeed.
  close();
  return remove(path_);
}

JournalFolder::~JournalFolder() = default;

int JournalFolder::forFile(const NativePath&, const FileStatus&) { return -1; }

void JournalFile::discard() {
  close();
  if (!path_.empty()) ::DeleteFileW(path_.native().c_str());
}

void JournalFile::close() {
  // The -1 test and reset make a second call harmless, as when the destructor runs after
  // removeFlushed().
  if (handle_ != -1) ::CloseHandle(handleOf(handle_));
  handle_ = -1;
}

std::optional<std::vector<std::uint8_t>> JournalFile::read(const NativePath& path) {
  HANDLE h = ::CreateFileW(path.native().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = ::GetLastError();
    // Only a missing file or folder gives nullopt; a journal that exists but cannot be opened
    // gives an empty vector.
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return std::nullopt;
    return std::vector<std::uint8_t>{};
  }
  std::vector<std::uint8_t> bytes;
  LARGE_INTEGER size{};
  if (::GetFileType(h) == FILE_TYPE_DISK && ::GetFileSizeEx(h, &size) &&
      static_cast<std::uint64_t>(size.QuadPart) <= kLargestJournal) {
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < bytes.size()) {
      DWORD got = 0;
      // An error or early end stops the loop, and the resize below keeps just the bytes read.
      if (!::ReadFile(h, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr) || got == 0) break;
      done += got;
    }
    bytes.resize(done);
  }
  ::CloseHandle(h);
  return bytes;
}

int JournalFile::remove(const NativePath& path) {
  if (::DeleteFileW(path.native().c_str())) return 0;
  const DWORD e = ::GetLastError();
  // A file already gone counts as removed.
  return e == ERROR_FILE_NOT_FOUND ? 0 : nativefile::errnoOfSystemError(e);
}

}  // namespace savepane
