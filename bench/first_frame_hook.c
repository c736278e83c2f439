/* A preloaded library for the start-up benchmark (bench/startup.py); it never
 * goes into the game. It takes the place of glfwSwapBuffers, which the program
 * calls through libglfw's dynamic symbol, so the unchanged program is measured:
 *   QB_FRAME_LOG  file that gets one line per event, "<event> <CLOCK_MONOTONIC
 *                 seconds> <resident KB>": "first" after the first swap
 *                 returns, "menu" after the first swap of a frame drawn with
 *                 the framework's loading stage at 0
 *   QB_FRAME_STOP "first" or "menu": the event after which the process ends
 *   QB_LOADER_AT  address of the loading-stage int inside the program, as an
 *                 offset from the program's load address (hex, from nm)
 * The program ends with _exit(0) right after the line is written. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef void (*SwapFn)(void*);

static long ResidentKb(void) {
  FILE* f = fopen("/proc/self/statm", "r");
  long size = 0, resident = 0;
  if (f) {
    if (fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
    fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

static void Log(const char* event) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const char* path = getenv("QB_FRAME_LOG");
  FILE* f = path ? fopen(path, "a") : NULL;
  if (f) {
    fprintf(f, "%s %.6f %ld\n", event, (double)ts.tv_sec + ts.tv_nsec / 1e9, ResidentKb());
    fclose(f);
  }
  const char* stop = getenv("QB_FRAME_STOP");
  if (stop && strcmp(stop, event) == 0) _exit(0);
}

static int ProgramBase(struct dl_phdr_info* info, size_t size, void* out) {
  (void)size;
  *(ElfW(Addr)*)out = info->dlpi_addr; /* the first object is the program */
  return 1;
}

static const volatile int* Loader(void) {
  const char* at = getenv("QB_LOADER_AT");
  if (!at) return NULL;
  ElfW(Addr) base = 0;
  dl_iterate_phdr(ProgramBase, &base);
  return (const volatile int*)(base + strtoull(at, NULL, 16));
}

void glfwSwapBuffers(void* window) {
  static SwapFn real;
  static int swaps;
  if (!real) real = (SwapFn)dlsym(RTLD_NEXT, "glfwSwapBuffers");
  const volatile int* loader = Loader();
  int atMenu = loader && *loader == 0; /* the frame being shown was drawn after loading */
  real(window);
  if (++swaps == 1) Log("first");
  if (atMenu) Log("menu");
}
