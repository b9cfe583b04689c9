/*
 * Starts the Qt application the control tests draw with, fixing platform, style and palette before
 * GoogleTest runs, so that pixel colours do not follow the user's desktop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

int main(int argc, char** argv) {
  // Test discovery runs the binary without the test's environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QApplication::setPalette(QApplication::style()->standardPalette());
  QCoreApplication::setApplicationName("controls test");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
