/* Times one export of Kovra.dll.
 *
 *   time_kovra read|png|rotate|lighten|jp2 FILE RUNS
 *
 * Prints the best time in milliseconds, the bytes handed out (for a save, those of the file that
 * it was handed), and the bytes by which the first call raised the peak of the process's memory.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kovra.h"

/* This header needs the types of the one above. */
#include <psapi.h>

static double Milliseconds(void) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * (double)now.QuadPart / (double)frequency.QuadPart;
}

static PROCESS_MEMORY_COUNTERS Memory(void) {
  PROCESS_MEMORY_COUNTERS counters = {0};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters;
}

static HGLOBAL ReadBlock(const char* path) {
  FILE* file = fopen(path, "rb");
  if (!file) return NULL;
  fseek(file, 0, SEEK_END);
  const size_t size = (size_t)ftell(file);
  rewind(file);
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  fread(GlobalLock(block), 1, size, file);
  GlobalUnlock(block);
  fclose(file);
  return block;
}

static int Work(const char* work, const char* path, HGLOBAL input, HGLOBAL* output) {
  static char saved[MAX_PATH];
  if (strcmp(work, "jp2") == 0) {
    *output = NULL;
    snprintf(saved, sizeof saved, "%s.jp2", path);
    return kovra4Save(input, saved);
  }
  if (strcmp(work, "png") == 0) return kovra4Dib2PNG(input, output);
  if (strcmp(work, "rotate") == 0) return kovra4Transform(input, output, 90, 0, 0);
  if (strcmp(work, "lighten") == 0) return kovra4AdjustBrightness(input, output, 0);
  return kovra4Read(path, output);
}

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const HGLOBAL input = ReadBlock(argv[2]);
  const SIZE_T before = Memory().WorkingSetSize;
  SIZE_T size = 0, peak = 0;
  double best = 1e9;
  for (int run = 0; run < atoi(argv[3]); ++run) {
    HGLOBAL output;
    const double start = Milliseconds();
    if (Work(argv[1], argv[2], input, &output) != KOVRA_OK) return 1;
    const double time = Milliseconds() - start;
    if (time < best) best = time;
    if (run == 0) peak = Memory().PeakWorkingSetSize - before;
    size = GlobalSize(output ? output : input);
    if (output) GlobalFree(output);
  }
  printf("%f %lu %lu\n", best, (unsigned long)size, (unsigned long)peak);
  return 0;
}
