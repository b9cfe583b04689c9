/*
 * Compares files through stat, which follows links, so a symbolic or hard link to an input counts
 * as that input.
 */
#include "tools/pack/FileIo.h"

#include <sys/stat.h>

namespace savepane::pack {

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  std::error_code ea, eb;
  // Accepts a path whose last parts do not exist yet.
  const auto ca = std::filesystem::weakly_canonical(a, ea);
  const auto cb = std::filesystem::weakly_canonical(b, eb);
  return !ea && !eb && ca == cb;
}

}  // namespace savepane::pack
