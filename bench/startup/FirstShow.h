#pragma once
// How both start-up programs end: the shown window gets one turn of the event
// loop, then the program quits and prints its peak memory for run.sh.
#include <sys/resource.h>

#include <cstdio>

#include <QApplication>
#include <QTimer>

namespace savepane::bench {

inline int quitAfterFirstShowAndReportPeak(QApplication& app) {
  QTimer::singleShot(0, &app, &QApplication::quit);
  app.exec();
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("peak_kib %ld\n", ru.ru_maxrss);
  return 0;
}

}  // namespace savepane::bench
