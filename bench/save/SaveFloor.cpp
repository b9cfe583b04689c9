/* `save_floor LIST FILE N [--sync]`: the crash-safe save's system calls made
 * by hand, with nothing else: opens FILE, writes the journal's bytes into
 * FILE.journal with one pwrite, then each range of LIST with one pwrite,
 * and removes the journal; closes. With --sync, the journal and its folder
 * are flushed before the first byte in place, the file after the last, and
 * the folder again after the removal, as the save does. LIST holds the
 * lines "journal HEXBYTES" and "range OFFSET HEXBYTES" (traced from a save).
 * N times; prints the median microseconds of one round. With N "-", one
 * round per line read from stdin, each printed as it ends. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "Timing.h"

enum { kMaxRanges = 4096, kMaxHex = 1 << 21 };

static unsigned char* journal;
static size_t journalSize;
static long long offsets[kMaxRanges];
static unsigned char* ranges[kMaxRanges];
static size_t sizes[kMaxRanges];
static int count = 0;

static size_t fromHex(const char* hex, unsigned char* out) {
  const size_t n = strlen(hex) / 2;
  for (size_t i = 0; i < n; ++i) {
    unsigned v = 0;
    sscanf(hex + 2 * i, "%2x", &v);
    out[i] = (unsigned char)v;
  }
  return n;
}

static int round_(const char* path, const char* journalPath, const char* folder, int sync, double* micros) {
  const double t0 = nowMicros();
  const int fd = open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return 1;
  const int j = open(journalPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (j < 0 || pwrite(j, journal, journalSize, 0) != (ssize_t)journalSize) return 1;
  int d = -1;
  if (sync) {
    if (fdatasync(j) != 0) return 1;
    d = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0 || fsync(d) != 0) return 1;
  }
  close(j);
  for (int i = 0; i < count; ++i)
    if (pwrite(fd, ranges[i], sizes[i], (off_t)offsets[i]) != (ssize_t)sizes[i]) return 1;
  if (sync && fdatasync(fd) != 0) return 1;
  if (unlink(journalPath) != 0) return 1;
  if (sync) {
    if (fsync(d) != 0) return 1;
    close(d);
  }
  close(fd);
  *micros = nowMicros() - t0;
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: save_floor LIST FILE N|- [--sync]\n");
    return 2;
  }
  const int sync = argc > 4 && strcmp(argv[4], "--sync") == 0;
  FILE* list = fopen(argv[1], "r");
  if (!list) return 1;
  char* hex = (char*)malloc(kMaxHex + 1);
  char kind[16];
  journal = (unsigned char*)malloc(kMaxHex / 2);
  while (count < kMaxRanges && fscanf(list, "%15s", kind) == 1) {
    if (strcmp(kind, "journal") == 0) {
      if (fscanf(list, "%2097152s", hex) != 1) return 1;
      journalSize += fromHex(hex, journal + journalSize);
    } else if (strcmp(kind, "range") == 0) {
      if (fscanf(list, "%lld %2097152s", &offsets[count], hex) != 2) return 1;
      ranges[count] = (unsigned char*)malloc(strlen(hex) / 2 + 1);
      sizes[count] = fromHex(hex, ranges[count]);
      ++count;
    } else {
      return 1;
    }
  }
  fclose(list);
  free(hex);
  if (journalSize == 0 || count == 0) {
    fprintf(stderr, "save_floor: no journal or no range in %s\n", argv[1]);
    return 1;
  }
  char journalPath[4096], folder[4096];
  snprintf(journalPath, sizeof journalPath, "%s.journal", argv[2]);
  snprintf(folder, sizeof folder, "%s", argv[2]);
  char* slash = strrchr(folder, '/');
  if (slash)
    slash[slash == folder ? 1 : 0] = '\0';
  else
    strcpy(folder, ".");
  double t;
  if (strcmp(argv[3], "-") == 0) {
    while (nextTurn()) {
      if (round_(argv[2], journalPath, folder, sync, &t)) return 1;
      reportTurn(t);
    }
    return 0;
  }
  const int n = atoi(argv[3]);
  double* times = (double*)malloc(sizeof(double) * (size_t)(n > 0 ? n : 1));
  for (int r = 0; r < n; ++r)
    if (round_(argv[2], journalPath, folder, sync, &times[r])) return 1;
  printf("%.2f %d\n", median(times, n), count);
  return 0;
}
