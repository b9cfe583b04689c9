#pragma once
// A file the tool reads, opened only once it is known to be a regular file:
// the open does not wait (a FIFO with no writer would block it for ever) and
// the kind is checked on the open descriptor before the first read. On
// Windows the same holds for the handle: only a file on disk is taken.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace savepane::pack {

class InputFile {
 public:
  // Nullopt with "path: reason" when the file is missing, unreadable or not
  // a regular file (the reason names what it is instead).
  static std::optional<InputFile> open(const std::filesystem::path& path, std::string& error);

  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  const std::filesystem::path& path() const { return path_; }
  std::uint64_t size() const { return size_; }
  // Which file this is: device and inode, or on Windows the volume serial
  // number and the file index (the platform's ino_t is too narrow for it).
  std::uint64_t device() const { return device_; }
  std::uint64_t inode() const { return inode_; }

  // Exactly into.size() bytes from offset; a short file is an error.
  bool readAt(std::uint64_t offset, std::span<std::uint8_t> into, std::string& error) const;

 private:
#ifdef _WIN32
  using Handle = void*;  // a HANDLE
  static constexpr Handle kNoHandle = nullptr;
#else
  using Handle = int;  // a descriptor
  static constexpr Handle kNoHandle = -1;
#endif
  InputFile(Handle handle, std::filesystem::path path) : handle_(handle), path_(std::move(path)) {}
  static void closeHandle(Handle handle);

  Handle handle_ = kNoHandle;
  std::filesystem::path path_;
  std::uint64_t size_ = 0;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
};

#ifndef _WIN32
// What a file that is not a regular one is, for messages ("a FIFO").
std::string describeFileKind(mode_t mode);
#endif

}  // namespace savepane::pack
