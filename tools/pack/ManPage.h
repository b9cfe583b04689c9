#pragma once
// The manual pages, rendered from the same texts the programs print, so the
// two cannot tell different stories.
#include <string>
#include <vector>

#include "app/ProgramHelp.h"
#include "tools/pack/Commands.h"

namespace savepane::pack {

// savepane-pack(1): the tool's --help, then every command's own --help text.
std::string packManPage(const std::vector<Command>& extra);

// savepane(1): the finished editor.
std::string programManPage(const ProgramHelp& help);

// Text made safe for roff: backslashes and hyphens escaped, a leading dot or
// quote neutralised on every line.
std::string roffEscape(const std::string& text);

}  // namespace savepane::pack
