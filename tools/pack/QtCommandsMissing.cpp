// The build without Qt: the commands that need it stay listed, so that asking
// for one says where it lives.
#include "tools/pack/PackTool.h"
#include "tools/pack/QtCommands.h"

namespace savepane::pack {
namespace {

int previewMissing(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
  err << "savepane-pack preview: not in this build; the Linux build of savepane-pack renders previews\n";
  return kFailed;
}

int desktopMissing(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
  err << "savepane-pack desktop: not in this build; the Linux build of savepane-pack writes desktop entries\n";
  return kFailed;
}

}  // namespace

const std::vector<Command>& qtCommands() {
  static const std::vector<Command> list{
      {"preview", "render an editor's window into a PNG (Linux build only)",
       "usage: savepane-pack preview ...\n"
       "Not in this build: the Linux build of savepane-pack renders previews.\n",
       previewMissing},
      {"desktop", "write a desktop entry and icon for an editor (Linux build only)",
       "usage: savepane-pack desktop ...\n"
       "Not in this build: the Linux build of savepane-pack writes desktop entries.\n",
       desktopMissing},
  };
  return list;
}

}  // namespace savepane::pack
