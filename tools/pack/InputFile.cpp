/*
 * Gives each open handle a single owner: a move takes the handle and leaves kNoHandle behind, so
 * the moved-from object's destructor closes nothing.
 */
#include "tools/pack/InputFile.h"

#include <utility>

namespace savepane::pack {

InputFile::InputFile(InputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)),
      path_(std::move(other.path_)),
      size_(other.size_),
      device_(other.device_),
      inode_(other.inode_) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    // The handle held until now is closed first, since overwriting it would leak it.
    if (handle_ != kNoHandle) closeHandle(handle_);
    handle_ = std::exchange(other.handle_, kNoHandle);
    path_ = std::move(other.path_);
    size_ = other.size_;
    device_ = other.device_;
    inode_ = other.inode_;
  }
  return *this;
}

InputFile::~InputFile() {
  if (handle_ != kNoHandle) closeHandle(handle_);
}

}  // namespace savepane::pack
