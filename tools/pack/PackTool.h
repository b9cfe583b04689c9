#pragma once
// savepane-pack: makes, inspects and ports finished editors. Exit status 0 on
// success, 1 on failure (or problems found by check), 2 on a usage error.
#include <ostream>
#include <string>
#include <vector>

#include "tools/pack/Commands.h"

namespace savepane::pack {

enum ExitStatus { kOk = 0, kFailed = 1, kUsage = 2 };

inline constexpr const char* kVersion = SAVEPANE_VERSION;  // the project's version, from the build

// The tool's own --help text, listing extra beside the built-in commands.
std::string packHelpText(const std::vector<Command>& extra);

// args excludes the program name. extra: commands that live outside this
// Qt-free library (preview), offered beside the built-in ones.
int runPack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const std::vector<Command>& extra = {});

}  // namespace savepane::pack
