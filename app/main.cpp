// The editor program: a window built from the payload behind its own image.
#include <QApplication>

#include "app/AppSetup.h"
#include "window/MainWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  savepane::setUpApplication(app);
  savepane::MainWindow window;
  window.load();
  window.centreOnScreen();
  window.show();
  return QApplication::exec();
}
