/*
 * Names a backup: "game.sav" gives "game.sav.bak", whatever the extension.
 */
#include "editor/Backup.h"

namespace savepane {

std::string backupPathFor(const std::string& path) { return path + ".bak"; }

}  // namespace savepane
