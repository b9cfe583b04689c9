/* `bare_pwrite LIST FILE N [--sync]`: opens FILE, makes the writes of LIST
 * (one "OFFSET HEXBYTES" a line) with one pwrite each, optionally
 * fdatasync, closes; N times. Prints the median microseconds of one round. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "Timing.h"

enum { kMaxWrites = 4096, kMaxBytes = 64 };

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: bare_pwrite LIST FILE N [--sync]\n");
    return 2;
  }
  static long long offsets[kMaxWrites];
  static unsigned char bytes[kMaxWrites][kMaxBytes];
  static size_t sizes[kMaxWrites];
  int count = 0;
  FILE* list = fopen(argv[1], "r");
  if (!list) return 1;
  char hex[2 * kMaxBytes + 1];
  while (count < kMaxWrites && fscanf(list, "%lld %128s", &offsets[count], hex) == 2) {
    sizes[count] = strlen(hex) / 2;
    for (size_t i = 0; i < sizes[count]; ++i) {
      unsigned v = 0;
      sscanf(hex + 2 * i, "%2x", &v);
      bytes[count][i] = (unsigned char)v;
    }
    ++count;
  }
  fclose(list);
  const int n = atoi(argv[3]);
  const int sync = argc > 4 && strcmp(argv[4], "--sync") == 0;
  double* times = (double*)malloc(sizeof(double) * (size_t)n);
  for (int r = 0; r < n; ++r) {
    const double t0 = nowMicros();
    const int fd = open(argv[2], O_RDWR);
    if (fd < 0) return 1;
    for (int i = 0; i < count; ++i)
      if (pwrite(fd, bytes[i], sizes[i], (off_t)offsets[i]) != (ssize_t)sizes[i]) return 1;
    if (sync && fdatasync(fd) != 0) return 1;
    close(fd);
    times[r] = nowMicros() - t0;
  }
  printf("%.2f %d\n", median(times, n), count);
  return 0;
}
