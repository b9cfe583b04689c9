/*
 * Opens the saves, cuts them to the size of the shortest and walks them in step. open() fixes that
 * common size and sets up one buffer a save; next() then moves the window on and fills the same
 * buffers again, so bytes got through data() last until the following call. report() draws the
 * progress from where the next window will start.
 */
#include "tools/pack/FindSaves.h"

#include <algorithm>

#include "runtime/core/AppPaths.h"

namespace savepane::pack {

std::optional<FindSaves> FindSaves::open(const std::vector<std::string>& paths, std::size_t overlap,
                                         std::ostream& notice, std::string& error) {
  FindSaves s;
  s.overlap_ = overlap;
  for (const std::string& p : paths) {
    auto f = InputFile::open(pathFromUtf8(p), error);
    if (!f) return std::nullopt;
    s.files_.push_back(std::move(*f));
    s.names_.push_back(p);
  }
  // Without paths the size is 0, and the first next() returns false.
  s.size_ = s.files_.empty() ? 0 : s.files_[0].size();
  for (const InputFile& f : s.files_) s.size_ = std::min(s.size_, f.size());
  for (std::size_t i = 0; i < s.files_.size(); ++i)
    if (s.files_[i].size() != s.size_) {
      notice << "savepane-pack find: the saves differ in size (";
      for (std::size_t j = 0; j < s.files_.size(); ++j)
        notice << (j ? ", " : "") << s.names_[j] << " " << s.files_[j].size();
      notice << " bytes); comparing the first " << s.size_ << " bytes of each\n";
      break;
    }
  const std::size_t buffer = static_cast<std::size_t>(std::min<std::uint64_t>(s.size_, kBlock + overlap));
  s.buffers_.assign(s.files_.size(), Buffer(buffer));
  return s;
}

bool FindSaves::next(std::ostream& progress, std::string& error) {
  if (nextStart_ >= size_) {
    if (size_ > kProgressFrom && shownPercent_ >= 0) {
      progress << "\n";
      shownPercent_ = -1;
    }
    return false;
  }
  start_ = nextStart_;
  length_ = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, size_ - start_));
  // With 300000 bytes and an overlap of 8, the first step has length 262144 and holds 262152; the
  // second has 37856 for both, as nothing follows it.
  held_ = static_cast<std::size_t>(std::min<std::uint64_t>(length_ + overlap_, size_ - start_));
  for (std::size_t i = 0; i < files_.size(); ++i)
    if (!files_[i].readAt(start_, {buffers_[i].data(), held_}, error)) return false;
  nextStart_ = start_ + length_;
  report(progress);
  return true;
}

void FindSaves::report(std::ostream& progress) {
  if (size_ <= kProgressFrom) return;
  // Multiplied first, as nextStart_ / size_ in whole numbers would stay 0 until the end.
  const int percent = static_cast<int>(100 * nextStart_ / size_);
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  progress << "\rsavepane-pack find: " << percent << "% of " << (size_ >> 20) << " MiB" << std::flush;
}

}  // namespace savepane::pack
