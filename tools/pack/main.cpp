/*
 * Passes the command line, the standard streams and the Qt commands to runPack, whose result is
 * the exit code.
 */
#include <iostream>

#include "tools/pack/CommandLine.h"
#include "tools/pack/PackTool.h"
#include "tools/pack/QtCommands.h"

int main(int argc, char** argv) {
  return savepane::pack::runPack(savepane::pack::commandLineTexts(argc, argv), std::cout, std::cerr,
                                 savepane::pack::qtCommands());
}
