// Preloaded into the save's benchmark for its figure without the flush:
// fsync and fdatasync return at once, so what is left is the save's own work
// and its other system calls.
extern "C" int fsync(int) { return 0; }
extern "C" int fdatasync(int) { return 0; }
