#pragma once
// savepane-pack: makes, inspects and ports finished editors. Exit status 0 on
// success, 1 on failure (or problems found by check), 2 on a usage error.
#include <ostream>
#include <string>
#include <vector>

#include "tools/pack/Commands.h"

namespace savepane::pack {

enum ExitStatus { kOk = 0, kFailed = 1, kUsage = 2 };

// args excludes the program name. extra: commands that live outside this
// Qt-free library (preview), offered beside the built-in ones.
int runPack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const std::vector<Command>& extra = {});

}  // namespace savepane::pack
