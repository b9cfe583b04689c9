#include "runtime/core/AppPaths.h"

#include <system_error>

namespace savepane {

std::filesystem::path ownExecutablePath() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : p;
}

std::filesystem::path appDirectory() { return ownExecutablePath().parent_path(); }

std::string appBaseName() { return ownExecutablePath().stem().string(); }

}  // namespace savepane
