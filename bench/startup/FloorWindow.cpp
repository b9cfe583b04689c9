// The editor's window on the full benchmark payload made by hand with plain Qt
// widgets (FloorWindow.h), shown and painted once, then exit: the floor the
// editor's start-up is measured against. With --grab FILE the first frame is
// also saved there.
#include <QApplication>

#include "FirstPaint.h"
#include "FloorWindow.h"
#include "PeakMemory.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  floor_window::setUpApplication();
  const QString grab = argc == 3 && QString::fromUtf8(argv[1]) == QStringLiteral("--grab") ? QString::fromLocal8Bit(argv[2])
                                                                                           : QString();
  const auto window = floor_window::makeWindow();
  QuitAfterFirstPaint quit(*window, grab);
  window->show();
  if (app.exec() != 0) return 1;
  return savepane::bench::reportPeak();
}
