#pragma once
// preview: renders an editor's window offscreen into a PNG, so an author sees
// the layout without a display. The only part of the tool that needs Qt.
#include <string>
#include <vector>

#include "tools/pack/Commands.h"

namespace savepane::pack {

const Command& previewCommand();
int runPreview(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace savepane::pack
