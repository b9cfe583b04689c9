#pragma once
// The bytes of one value on its way to the file: a save makes one per slot,
// and nearly every slot is a few bytes wide, so up to kInline of them are
// kept in place and only wider ones (long texts) go to the heap.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace savepane {

class ValueBytes {
 public:
  static constexpr std::size_t kInline = 8;

  ValueBytes() = default;
  ValueBytes(std::initializer_list<std::uint8_t> bytes) : ValueBytes(std::span<const std::uint8_t>(bytes.begin(), bytes.size())) {}
  ValueBytes(std::span<const std::uint8_t> bytes) : ValueBytes(bytes.size()) {  // NOLINT: converts as a vector's bytes do
    std::copy(bytes.begin(), bytes.end(), data());
  }
  ValueBytes(const std::vector<std::uint8_t>& bytes) : ValueBytes(std::span<const std::uint8_t>(bytes)) {}  // NOLINT
  // `size` bytes, zero.
  explicit ValueBytes(std::size_t size) : size_(size) {
    if (size > kInline) heap_.assign(size, 0);
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::uint8_t* data() { return size_ > kInline ? heap_.data() : inline_.data(); }
  const std::uint8_t* data() const { return size_ > kInline ? heap_.data() : inline_.data(); }
  std::uint8_t* begin() { return data(); }
  std::uint8_t* end() { return data() + size_; }
  const std::uint8_t* begin() const { return data(); }
  const std::uint8_t* end() const { return data() + size_; }
  std::uint8_t& operator[](std::size_t i) { return data()[i]; }
  std::uint8_t operator[](std::size_t i) const { return data()[i]; }
  operator std::span<const std::uint8_t>() const { return {data(), size_}; }  // NOLINT

 private:
  std::array<std::uint8_t, kInline> inline_{};
  std::vector<std::uint8_t> heap_;
  std::size_t size_ = 0;
};

}  // namespace savepane
