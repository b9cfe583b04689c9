#pragma once
// A scratch folder that removes itself, and small file helpers for tests.
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "runtime/core/NativePath.h"

namespace savepane::test {

class TempDir {
 public:
  TempDir() {
#ifdef _WIN32
    // No mkdtemp: a random name, taken only if creating it makes it ours.
    std::random_device random;
    std::error_code ec;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      auto p = std::filesystem::temp_directory_path(ec) / ("savepane-test-" + std::to_string(random()));
      // create_directory returns false without an error when the name already exists, so a folder
      // left by another run is not adopted and the next attempt draws a new number.
      if (!ec && std::filesystem::create_directory(p, ec)) path_ = p;
    }
#else
    std::string templ = (std::filesystem::temp_directory_path() / "savepane-test-XXXXXX").string();
    if (::mkdtemp(templ.data())) path_ = templ;
#endif
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a file that can't be deleted from throwing out of the
    // destructor.
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the same folder a second time, while the first owner still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A path as the file calls take it, with nothing lost on the way.
inline NativePath nativeOf(const std::filesystem::path& p) { return NativePath::fromNative(p.native()); }

inline void writeFile(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace savepane::test

namespace savepane {
// How a failed expectation shows a path.
inline void PrintTo(const NativePath& p, std::ostream* os) { *os << p.utf8(); }
}  // namespace savepane
