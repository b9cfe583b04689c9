#pragma once
// The saves a find compares, read once, front to back, in lockstep: each
// step holds the same stretch of every save, plus a few bytes past it so that
// a value starting near the end of the stretch can still be read whole.
// Memory stays at one block per save whatever the files' sizes.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/pack/InputFile.h"

namespace savepane::pack {

class FindSaves {
 public:
  static constexpr std::size_t kBlock = 256 << 10;
  // Saves larger than this get a progress line on standard error.
  static constexpr std::uint64_t kProgressFrom = std::uint64_t{64} << 20;

  // Opens every save; nullopt with the message of the first that cannot be
  // read. Saves of different sizes are compared over their common part, and
  // notice says so. overlap: bytes past each stretch a scan needs.
  static std::optional<FindSaves> open(const std::vector<std::string>& paths, std::size_t overlap,
                                       std::ostream& notice, std::string& error);

  std::size_t count() const { return files_.size(); }
  const std::string& name(std::size_t save) const { return names_[save]; }
  std::uint64_t size() const { return size_; }  // the common part
  std::uint64_t fileSize(std::size_t save) const { return files_[save].size(); }
  const InputFile& file(std::size_t save) const { return files_[save]; }

  // Reads the next stretch; false at the end or on a read error (error is
  // then set). progress: where the progress line goes.
  bool next(std::ostream& progress, std::string& error);
  std::uint64_t start() const { return start_; }
  // Offsets start() .. start() + length() - 1 are this step's.
  std::size_t length() const { return length_; }
  // Bytes held from start(): length() plus up to the overlap.
  std::size_t held() const { return held_; }
  const std::uint8_t* data(std::size_t save) const { return buffers_[save].data(); }

  // Bytes read into, starting on a page: the system copies into a buffer
  // that starts elsewhere at a third of the speed.
  class Buffer {
   public:
    explicit Buffer(std::size_t size) : storage_(size + kPage) {}
    std::uint8_t* data() {
      const auto at = reinterpret_cast<std::uintptr_t>(storage_.data());
      return storage_.data() + ((kPage - at % kPage) % kPage);
    }
    const std::uint8_t* data() const { return const_cast<Buffer*>(this)->data(); }

   private:
    static constexpr std::size_t kPage = 4096;
    std::vector<std::uint8_t> storage_;
  };

 private:
  FindSaves() = default;
  void report(std::ostream& progress);

  std::vector<InputFile> files_;
  std::vector<std::string> names_;
  std::vector<Buffer> buffers_;
  std::uint64_t size_ = 0;
  std::size_t overlap_ = 0;
  std::uint64_t start_ = 0, nextStart_ = 0;
  std::size_t length_ = 0, held_ = 0;
  int shownPercent_ = -1;
};

}  // namespace savepane::pack
