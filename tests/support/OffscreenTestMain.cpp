#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

// The main() of widget test programs: Qt offscreen, one fixed style and
// palette, and the program name the suite gives (SAVEPANE_TEST_APP_NAME).
int main(int argc, char** argv) {
  // Test discovery runs the binary without the test's environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QApplication::setPalette(QApplication::style()->standardPalette());
  QCoreApplication::setApplicationName(SAVEPANE_TEST_APP_NAME);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
