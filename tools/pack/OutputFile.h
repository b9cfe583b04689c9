#pragma once
// A file the tool writes, all or nothing. The bytes go to an unnamed file in
// the target's folder (O_TMPFILE), which gets a name only when every byte is
// on disk and is then renamed over the target; a run killed before that
// leaves nothing behind. Where the file system has no unnamed files, a hidden
// named one takes its place (removed on failure, not after a kill). Windows
// has no unnamed files: there it is always the hidden named one.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace savepane::pack {

class InputFile;

class OutputFile {
 public:
  enum class Temporary { Unnamed, Named };  // Unnamed falls back to Named

  // mode: permission bits of the result (0755 for an editor, 0644
  // otherwise), less the umask; Windows keeps none, so there it is unused.
  static std::optional<OutputFile> create(const std::filesystem::path& path, mode_t mode, std::string& error,
                                          Temporary temporary = Temporary::Unnamed);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // discards the bytes unless committed

  bool write(std::span<const std::uint8_t> bytes, std::string& error);
  // count bytes of the input from offset, through a small buffer.
  bool copyFrom(const InputFile& input, std::uint64_t offset, std::uint64_t count, std::string& error);
  // Flushes, names and renames the file over the target.
  bool commit(std::string& error);

  bool unnamed() const { return temp_.empty(); }
  std::uint64_t written() const { return written_; }

 private:
  bool fail(const std::string& what, std::string& error);
#ifdef _WIN32
  OutputFile(void* handle, std::filesystem::path path, std::wstring temp, mode_t mode)
      : handle_(handle), path_(std::move(path)), temp_(std::move(temp)), mode_(mode) {}

  void* handle_ = nullptr;  // a HANDLE
  std::filesystem::path path_;
  std::wstring temp_;  // the temporary file; empty once committed
#else
  OutputFile(int fd, std::filesystem::path path, std::string temp, mode_t mode)
      : fd_(fd), path_(std::move(path)), temp_(std::move(temp)), mode_(mode) {}
  bool linkUnnamed(std::string& linked, std::string& error);

  int fd_ = -1;
  std::filesystem::path path_;
  std::string temp_;  // the named temporary file; empty while unnamed
#endif
  mode_t mode_ = 0644;
  std::uint64_t written_ = 0;
};

}  // namespace savepane::pack
