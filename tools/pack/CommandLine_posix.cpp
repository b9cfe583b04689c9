/*
 * Copies the arguments after the program's name unchanged; without any, the list is empty.
 */
#include "tools/pack/CommandLine.h"

namespace savepane::pack {

std::vector<std::string> commandLineTexts(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}  // namespace savepane::pack
