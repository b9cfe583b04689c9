// The editor program: a window built from the payload behind its own image,
// with the save file named as its first argument opened at start-up.
#include <iostream>

#include <QApplication>

#include "app/AppSetup.h"
#include "app/ProgramHelp.h"
#include "runtime/core/Convert.h"
#include "window/MainWindow.h"

int main(int argc, char** argv) {
  savepane::StartupArguments args = savepane::readStartupArguments(argc, argv);
  if (args.help) {
    std::cout << savepane::programHelpText();
    return 0;
  }
  QApplication app(args.qtArgc, args.qtArgv.data());
  savepane::setUpApplication(app);
  savepane::MainWindow window;
  // The window stays as it is, empty without a description; the line says why.
  switch (window.load()) {
    case savepane::MainWindow::PayloadStatus::Attached: break;
    case savepane::MainWindow::PayloadStatus::Missing:
      std::cerr << args.programName
                << ": no editor description is attached to this program; `savepane-pack build` makes one\n";
      break;
    case savepane::MainWindow::PayloadStatus::Unreadable:
      std::cerr << args.programName
                << ": the editor description attached to this program cannot be read; `savepane-pack build`"
                   " makes a new one\n";
      break;
  }
  window.centreOnScreen();
  if (args.saveFile) {
    switch (window.openGiven(*args.saveFile)) {
      case savepane::GivenFileOutcome::Refused:
        // The window says it too, in its message box.
        std::cerr << args.programName << ": " << args.saveFile->utf8() << ": not opened: "
                  << savepane::toUtf8(window.lastRefusal()) << "\n";
        break;
      case savepane::GivenFileOutcome::Opened:
      case savepane::GivenFileOutcome::Kept: break;
    }
  }
  window.show();
  return QApplication::exec();
}
