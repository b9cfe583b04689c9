// The editor program: a window built from the payload behind its own image.
#include <QApplication>

#include "app/AppSetup.h"
#include "window/FrmMain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  savepane::setUpApplication(app);
  savepane::FrmMain window;
  window.load();
  window.centreOnScreen();
  window.show();
  return QApplication::exec();
}
