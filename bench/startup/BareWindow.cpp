// One empty window, shown and painted once, then exit: what any Qt program pays to start.
// With --text the window shows one line of CJK text, which adds what any
// program pays that shows such text (the font database and a CJK face).
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "FirstPaint.h"
#include "PeakMemory.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.resize(676, 634);
  if (argc > 1 && QString::fromUtf8(argv[1]) == QStringLiteral("--text")) {
    auto* label = new QLabel(QStringLiteral("\u6280\u80FD\u4FEE\u6539"), &w);
    label->move(20, 20);
  }
  QuitAfterFirstPaint quit(w);
  w.show();
  app.exec();
  return savepane::bench::reportPeak();
}
