/*
 * Keeps the backup's name in one place for both platforms' makeBackup.
 */
#include "editor/Backup.h"

namespace savepane {

NativePath backupPathFor(const NativePath& path) { return path.withSuffix(".bak"); }

}  // namespace savepane
