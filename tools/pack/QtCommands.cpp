/*
 * Hands out the preview and desktop commands as one list.
 */
#include "tools/pack/QtCommands.h"

#include "tools/pack/Desktop.h"
#include "tools/pack/Preview.h"

namespace savepane::pack {

const std::vector<Command>& qtCommands() {
  // Static, so the returned reference stays valid.
  static const std::vector<Command> list{previewCommand(), desktopCommand()};
  return list;
}

}  // namespace savepane::pack
