#include <iostream>

#include "tools/pack/PackTool.h"
#include "tools/pack/QtCommands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return savepane::pack::runPack(args, std::cout, std::cerr, savepane::pack::qtCommands());
}
