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
  // All of commit but the rename, for outputs that appear together: each is
  // made ready, then all are renamed. commit() afterwards only renames.
  bool prepare(std::string& error);

  bool unnamed() const { return temp_.empty(); }
  std::uint64_t written() const { return written_; }

 private:
#ifdef _WIN32
  using Handle = void*;  // a HANDLE
  static constexpr Handle kNoHandle = nullptr;
  using TempName = std::wstring;  // the temporary file; empty once committed
#else
  using Handle = int;  // a descriptor
  static constexpr Handle kNoHandle = -1;
  using TempName = std::string;  // the named temporary file; empty while unnamed
#endif
  OutputFile(Handle handle, std::filesystem::path path, TempName temp, mode_t mode)
      : handle_(handle), path_(std::move(path)), temp_(std::move(temp)), mode_(mode) {}
  static std::filesystem::path folderOf(const std::filesystem::path& path);
  // How much of the target's name a temporary name keeps (bytes or UTF-16
  // units): with its marks it stays well inside a folder's 255.
  static constexpr std::size_t kTempNameKeeps = 200;
  // For the tests only: the process kills itself once this many bytes of an
  // output are written, so a test can see what an interrupted run leaves.
  static std::optional<std::uint64_t> killAfterBytes();
  bool fail(const std::string& what, std::string& error);
#ifndef _WIN32
  static std::string tempName(const std::filesystem::path& path, const std::string& suffix);
  bool linkUnnamed(std::string& linked, std::string& error);
#endif

  Handle handle_ = kNoHandle;
  std::filesystem::path path_;
  TempName temp_;
  mode_t mode_ = 0644;
  std::uint64_t written_ = 0;
};

}  // namespace savepane::pack
