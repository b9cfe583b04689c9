#pragma once
// How both start-up programs end: they print their peak memory for run.sh.
#include <sys/resource.h>

#include <cstdio>

namespace savepane::bench {

inline int reportPeak() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("peak_kib %ld\n", ru.ru_maxrss);
  return 0;
}

}  // namespace savepane::bench
