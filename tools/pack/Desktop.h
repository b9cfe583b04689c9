#pragma once
// desktop: puts a finished editor on the desktop as a freedesktop entry with
// the editor's own icon in the hicolor sizes.
#include <string>
#include <vector>

#include "tools/pack/Commands.h"

namespace savepane::pack {

const Command& desktopCommand();
int runDesktop(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// A value for a desktop entry's Exec key that runs program with one file:
// the program quoted where the entry format asks for it, then %f.
std::string desktopExec(const std::string& program);

}  // namespace savepane::pack
