// Wall time in microseconds, the median of a run of samples, and the
// turn-taking both sides of a paired measurement use.
#pragma once
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static inline double nowMicros(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

static inline int compareDoubles(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static inline double median(double* v, int n) {
  qsort(v, (size_t)n, sizeof v[0], compareDoubles);
  return v[n / 2];
}

/* Paired mode: waits for a line on stdin; 0 at its end. */
static inline int nextTurn(void) {
  char line[16];
  return fgets(line, sizeof line, stdin) != NULL;
}

/* One round's microseconds, at once: the other side waits for it. */
static inline void reportTurn(double micros) {
  printf("%.2f\n", micros);
  fflush(stdout);
}
