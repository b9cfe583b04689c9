#pragma once
// The program's arguments after its name, as UTF-8 texts, the form every
// text of the tool takes. On Windows they come from the wide command line,
// since argv holds them in the ANSI code page, and the console is told that
// the output is UTF-8.
#include <string>
#include <vector>

namespace savepane::pack {

std::vector<std::string> commandLineTexts(int argc, char** argv);

}  // namespace savepane::pack
