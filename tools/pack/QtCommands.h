#pragma once
// The commands that need Qt (they draw or decode pictures), offered beside
// the Qt-free ones.
#include <vector>

#include "tools/pack/Commands.h"

namespace savepane::pack {

const std::vector<Command>& qtCommands();

}  // namespace savepane::pack
