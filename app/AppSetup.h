#pragma once
// What every window of the program needs before it is created: one fixed
// style, so drawing is the same on every machine, and fonts that can show
// the payloads' CJK texts, with the face names payloads ask for mapped to
// installed faces, and the user's language for Qt's dialogs and the
// program's own messages. And what the command line gives the program.
#include <array>
#include <optional>
#include <string>

#include "runtime/core/NativePath.h"

class QApplication;

namespace savepane {

void setUpApplication(QApplication& app);

// The command line holds at most one thing for the program: a save file to
// open, its first argument; the rest is ignored. Nothing else on it is read,
// Qt's own options ("-platform", "-style", ...) included: the application
// object is made from qtArgc and qtArgv, which hold the program name alone.
// Keep this alive as long as the application object, which holds on to both.
struct StartupArguments {
  std::string programName;  // the file name the program was started by
  std::optional<NativePath> saveFile;
  bool help = false;  // --help: print what the program does, open no window
  int qtArgc = 1;
  std::array<char*, 2> qtArgv{};
};
StartupArguments readStartupArguments(int argc, char** argv);

}  // namespace savepane
