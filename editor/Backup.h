#pragma once
// The backup copy a save makes before its first write to a file: the file's
// bytes beside it as "<name>.bak". The copy is written to a temporary file
// in the same folder, flushed and then renamed over any earlier backup, so
// a ".bak" is always a whole copy. A backup killed part-way leaves nothing
// where the file system has unnamed files (O_TMPFILE); elsewhere, and on
// Windows, the next backup of the file removes what it left. On POSIX systems a reflink is used where
// the file system offers one, else copy_file_range over the file's data only
// (holes stay holes), else plain reads and writes; on Windows the system's
// own file copy.
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/core/NativePath.h"

namespace savepane {

// Files larger than this make the save ask whether to back up first.
constexpr std::int64_t kLargeBackupBytes = std::int64_t{256} << 20;

NativePath backupPathFor(const NativePath& path);

// Copies the file open as `source` to backupPathFor(path). Returns 0 or the
// errno value of the step that failed; nothing is left behind then.
int makeBackup(int source, const NativePath& path);

#ifndef _WIN32
// For the tests only: the backups that follow kill their own process
// (SIGKILL) once afterBytes of the copy are written, taking the named
// temporary file when asked, as a file system without unnamed files makes
// them do. nullopt ends it.
struct BackupInterruption {
  std::int64_t afterBytes = 0;
  bool namedTemporary = false;
};
void interruptBackupsForTest(std::optional<BackupInterruption> at);
#endif

}  // namespace savepane
