#include <iostream>

#include "tools/pack/PackTool.h"
#ifdef SAVEPANE_PACK_PREVIEW
#include "tools/pack/Preview.h"
#endif

namespace {

#ifndef SAVEPANE_PACK_PREVIEW
// preview draws the window with Qt, which this build does not have; the
// command stays listed so that asking for it says where it lives.
int previewMissing(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
  err << "savepane-pack preview: not in this build; the Linux build of savepane-pack renders previews\n";
  return savepane::pack::kFailed;
}
#endif

savepane::pack::Command preview() {
#ifdef SAVEPANE_PACK_PREVIEW
  return savepane::pack::previewCommand();
#else
  return {"preview", "render an editor's window into a PNG (Linux build only)",
          "usage: savepane-pack preview ...\n"
          "Not in this build: the Linux build of savepane-pack renders previews.\n",
          previewMissing};
#endif
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return savepane::pack::runPack(args, std::cout, std::cerr, {preview()});
}
