/* `bare_pwrite LIST FILE N [--sync]`: opens FILE, makes the writes of LIST
 * (one "OFFSET HEXBYTES" a line) with one pwrite each, optionally
 * fdatasync, closes; N times. Prints the median microseconds of one round.
 * With N "-", one round per line read from stdin, each printed as it ends. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "Timing.h"

enum { kMaxWrites = 4096, kMaxBytes = 64 };

static long long offsets[kMaxWrites];
static unsigned char bytes[kMaxWrites][kMaxBytes];
static size_t sizes[kMaxWrites];
static int count = 0;

static int round_(const char* path, int sync, double* micros) {
  const double t0 = nowMicros();
  const int fd = open(path, O_RDWR);
  if (fd < 0) return 1;
  for (int i = 0; i < count; ++i)
    if (pwrite(fd, bytes[i], sizes[i], (off_t)offsets[i]) != (ssize_t)sizes[i]) return 1;
  if (sync && fdatasync(fd) != 0) return 1;
  close(fd);
  *micros = nowMicros() - t0;
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: bare_pwrite LIST FILE N|- [--sync]\n");
    return 2;
  }
  const int sync = argc > 4 && strcmp(argv[4], "--sync") == 0;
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
  double t;
  if (strcmp(argv[3], "-") == 0) {
    while (nextTurn()) {
      if (round_(argv[2], sync, &t)) return 1;
      reportTurn(t);
    }
    return 0;
  }
  const int n = atoi(argv[3]);
  double* times = (double*)malloc(sizeof(double) * (size_t)n);
  for (int r = 0; r < n; ++r)
    if (round_(argv[2], sync, &times[r])) return 1;
  printf("%.2f %d\n", median(times, n), count);
  return 0;
}
