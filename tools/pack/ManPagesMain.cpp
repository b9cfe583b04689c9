// Writes savepane.1 and savepane-pack.1 into the folder given, at build time.
#include <fstream>
#include <iostream>

#include "tools/pack/ManPage.h"
#include "tools/pack/QtCommands.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: savepane-manpages FOLDER\n";
    return 2;
  }
  using namespace savepane::pack;
  const std::pair<const char*, std::string> pages[] = {
      {"savepane.1", programManPage(savepane::programHelp())},
      {"savepane-pack.1", packManPage(qtCommands())},
  };
  for (const auto& [name, text] : pages) {
    // Binary mode keeps the line ends of the text as they are, so the pages do not differ with the
    // platform of the build.
    std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
    out << text;
    // One test covers all failures: a stream that did not open stays failed, and flushing brings
    // out write errors still held in the buffer.
    if (!out.flush()) {
      std::cerr << "savepane-manpages: cannot write " << argv[1] << "/" << name << "\n";
      return 1;
    }
  }
  return 0;
}
