// Widget tests need one application object for the whole run, set up like
// the program's own.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/AppSetup.h"

int main(int argc, char** argv) {
  qunsetenv("QT_QPA_PLATFORMTHEME");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  savepane::setUpApplication(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
