/* `whole_rewrite FILE N [--sync]`: reads FILE into memory once, then N times
 * opens it, writes all of it back from that buffer, optionally fdatasync,
 * closes. Prints the median microseconds of one rewrite. With N "-", one
 * rewrite per line read from stdin, each printed as it ends. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Timing.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: whole_rewrite FILE N [--sync]\n");
    return 2;
  }
  const int n = atoi(argv[2]);
  const int sync = argc > 3 && strcmp(argv[3], "--sync") == 0;
  int fd = open(argv[1], O_RDONLY);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return 1;
  const size_t size = (size_t)st.st_size;
  unsigned char* buf = (unsigned char*)malloc(size ? size : 1);
  for (size_t done = 0; done < size;) {
    const ssize_t got = pread(fd, buf + done, size - done, (off_t)done);
    if (got <= 0) return 1;
    done += (size_t)got;
  }
  close(fd);
  const int paired = strcmp(argv[2], "-") == 0;
  double* times = (double*)malloc(sizeof(double) * (size_t)(n > 0 ? n : 1));
  for (int r = 0; paired ? nextTurn() : r < n; ++r) {
    const double t0 = nowMicros();
    fd = open(argv[1], O_WRONLY);
    if (fd < 0) return 1;
    for (size_t done = 0; done < size;) {
      const ssize_t put = pwrite(fd, buf + done, size - done, (off_t)done);
      if (put <= 0) return 1;
      done += (size_t)put;
    }
    if (sync && fdatasync(fd) != 0) return 1;
    close(fd);
    if (paired)
      reportTurn(nowMicros() - t0);
    else
      times[r] = nowMicros() - t0;
  }
  if (!paired) printf("%.2f\n", median(times, n));
  return 0;
}
