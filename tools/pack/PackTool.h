#pragma once
// savepane-pack: makes, inspects and ports finished editors. Exit status 0 on
// success, 1 on failure (or problems found by check), 2 on a usage error.
#include <ostream>
#include <string>
#include <vector>

namespace savepane::pack {

enum ExitStatus { kOk = 0, kFailed = 1, kUsage = 2 };

// args excludes the program name.
int runPack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace savepane::pack
